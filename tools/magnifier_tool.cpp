/*
 * A press toggles between two states: a frame overlay that follows the pointer, and an open
 * MagnifierPanel on the area the frame stood on. The overlay's painter reads m_frame and
 * m_frameShown at paint time, so moveFrame and setFrameShown change them and then ask for the
 * repaint. open() hides the frame and disables the Image menu before the panel opens; close()
 * undoes both after the panel has closed.
 */
#include "tools/magnifier_tool.h"

#include "tools/magnifier_cells.h"
#include "tools/magnifier_panel.h"
#include "tools/palette_pictures.h"

#include <QPainter>

namespace orvane {

namespace {

/** The frame lies above the rubber band, below the tool cursor. */
constexpr OverlayLayer kFrameLayer{"magnifier frame", 30};

QImage magnifierPicture(QSize size)
{
    QImage image = BlankPicture(size);
    QPainter p(&image);
    const int w = size.width();
    const int h = size.height();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(QColor(200, 230, 255));
    p.drawEllipse(QRectF(w * 0.15, h * 0.12, w * 0.5, h * 0.5));
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(w * 0.58, h * 0.56), QPointF(w * 0.85, h * 0.85));
    return image;
}

} // namespace

ToolType MagnifierTool::type()
{
    ToolType type{QStringLiteral("MAGNIFIER"), QStringLiteral("GroupPush3D18"), 3, 2,
                  QStringLiteral("Magnifier"), MakeTool<MagnifierTool>};
    type.picture = magnifierPicture;
    return type;
}

MagnifierTool::MagnifierTool(ToolContext& context)
    : Tool(context), m_panel(std::make_unique<MagnifierPanel>(context))
{
    context.setOverlay(kFrameLayer, [this](QPainter& p) {
        if (!m_frameShown)
            return;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // A one-pixel outline covers one pixel more than the rectangle's size each way, so 49
        // paints exactly the 50 x 50 pixels that frameRect() repaints.
        p.drawRect(QRect(m_frame, QSize(kMagnifierFrame - 1, kMagnifierFrame - 1)));
    });
}

MagnifierTool::~MagnifierTool() = default;

QRect MagnifierTool::frameRect() const
{
    return QRect(m_frame, QSize(kMagnifierFrame, kMagnifierFrame));
}

void MagnifierTool::activate()
{
    Tool::activate();
    setFrameShown(true);
}

void MagnifierTool::deactivate()
{
    if (m_panel->isOpen())
        close();
    // Must follow close(), which shows the frame again.
    setFrameShown(false);
}

bool MagnifierTool::pressFirst(const ToolEvent&)
{
    if (m_panel->isOpen())
        close();
    else
        open();
    return true;
}

bool MagnifierTool::holdsMoves() const
{
    return m_panel->isOpen();
}

void MagnifierTool::move(const ToolEvent& event)
{
    moveFrame(context().snapped(event.pos));
}

void MagnifierTool::drawColorChosen(const QColor& color)
{
    m_panel->setCellCursorColor(color);
}

void MagnifierTool::moveFrame(QPoint topLeft)
{
    if (topLeft == m_frame)
        return;
    const QRect before = frameRect();
    m_frame = topLeft;
    if (m_frameShown) {
        context().repaint(before);
        context().repaint(frameRect());
    }
}

void MagnifierTool::setFrameShown(bool shown)
{
    m_frameShown = shown;
    context().repaint(frameRect());
}

void MagnifierTool::open()
{
    context().setImageMenuEnabled(false);
    // Read before the frame is parked: from -100 its 50 pixels end at -51, off the canvas, and the
    // panel would open on that area.
    const QPoint source = m_frame;
    moveFrame(QPoint(-100, -100));
    setFrameShown(false);
    m_panel->open(source);
}

void MagnifierTool::close()
{
    m_panel->close();
    // The frame returns at m_frame, still (-100, -100) if no move() came since open(), so the next
    // move() brings it into view.
    setFrameShown(true);
    context().setImageMenuEnabled(true);
}

} // namespace orvane
