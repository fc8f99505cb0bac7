#include "tools/magnifier_panel.h"

#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/twips.h"
#include "design/canvas.h"
#include "tools/magnifier_cells.h"
#include "tools/tool.h"
#include "tools/tools_palette.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace orvane {

namespace {

// The panel and the view's place inside it, in twips.
constexpr QSize kPanelSize(3975, 3945);
constexpr QPoint kViewPos(90, 90);

} // namespace

MagnifierView::MagnifierView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Picture7"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void MagnifierView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.drawImage(0, 0, image);
}

void MagnifierView::mousePressEvent(QMouseEvent* event)
{
    emit pressed(event->button());
}

void MagnifierView::mouseMoveEvent(QMouseEvent* event)
{
    emit moved(event->position(), event->buttons());
}

void MagnifierView::mouseReleaseEvent(QMouseEvent*)
{
    emit released();
}

MagnifierPanel::MagnifierPanel(ToolContext& context) : QObject(nullptr), m_context(context)
{
    QWidget& canvas = context.canvasWidget();
    m_panel = canvas.findChild<QWidget*>(kMagnifierPanelName);
    if (!m_panel) {
        m_panel = new QWidget(&canvas);
        m_panel->setObjectName(kMagnifierPanelName);
        m_panel->hide();
    }
    // The panel lies over the canvas's top left corner, whole even where the canvas shows
    // smaller than the panel (zoomed out): a child of the canvas's window, not of the canvas.
    if (QWidget* window = canvas.parentWidget(); window && m_panel->parentWidget() == &canvas)
        m_panel->setParent(window);
    m_panel->resize(TwipsToPixels(kPanelSize.width()), TwipsToPixels(kPanelSize.height()));
    m_panel->setAutoFillBackground(true);
    // Presses on the panel are its own, never the canvas's below it.
    m_panel->installEventFilter(this);

    m_view = new MagnifierView(m_panel);
    m_view->move(TwipsToPixels(kViewPos.x()), TwipsToPixels(kViewPos.y()));
    connect(m_view, &MagnifierView::moved, this, &MagnifierPanel::viewMouseMove);
    connect(m_view, &MagnifierView::pressed, this, &MagnifierPanel::viewMouseDown);
    connect(m_view, &MagnifierView::released, this, &MagnifierPanel::viewMouseUp);

    // The cell cursor lets the pointer through: its events are the view's.
    m_cellCursor = new QWidget(m_panel);
    m_cellCursor->setObjectName(QStringLiteral("Picture8"));
    m_cellCursor->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_cellCursor->setAutoFillBackground(true);
    m_cellCursor->resize(kMagnifierScale, kMagnifierScale);
    setCellCursorColor(drawingState().DrawColor);
}

MagnifierPanel::~MagnifierPanel()
{
    if (m_open)
        SetToolsPaletteEnabled(true);
}

bool MagnifierPanel::isOpen() const
{
    return m_open;
}

void MagnifierPanel::setCellCursorColor(const QColor& color)
{
    QPalette p = m_cellCursor->palette();
    p.setColor(QPalette::Window, color);
    m_cellCursor->setPalette(p);
}

void MagnifierPanel::open(QPoint source)
{
    Canvas& canvas = m_context.canvas();
    m_savedLineWidth = canvas.lineWidth();
    canvas.setLineWidth(1);

    m_source = source;
    m_context.moveToolCursor(QPoint(-100, -100));
    m_cellCursor->resize(kMagnifierScale, kMagnifierScale);
    m_cell = QPoint(0, 0);
    m_cellCursor->move(m_view->pos());
    m_savedScroll = m_context.scrollPosition();

    m_view->image = MagnifiedView(canvas.drawn(), source);
    m_view->resize(m_view->image.size());
    SetToolsPaletteEnabled(false);
    m_open = true;
    // Nothing scrolls or zooms while it is open: it stays on the corner.
    QWidget& view = m_context.canvasWidget();
    m_panel->move(view.mapTo(m_panel->parentWidget(), QPoint(0, 0)));
    m_panel->show();
    // Above the canvas, below the rulers and the scroll bars, as on the canvas itself.
    if (auto* ruler = m_panel->parentWidget()->findChild<QWidget*>(kHorizontalRulerName,
                                                                  Qt::FindDirectChildrenOnly))
        m_panel->stackUnder(ruler);
    else
        m_panel->raise();
    m_view->update();
}

void MagnifierPanel::close()
{
    SetToolsPaletteEnabled(true);
    Canvas& canvas = m_context.canvas();
    canvas.setLineWidth(m_savedLineWidth);
    // Hiding the panel repaints the canvas it covered.
    m_panel->hide();
    m_open = false;
    m_context.setScrollPosition(m_savedScroll);
}

void MagnifierPanel::viewMouseMove(QPointF pos, Qt::MouseButtons buttons)
{
    QPoint at = NearestPixel(pos);
    if (m_context.snapToGrid()) {
        const auto snap = [](double v) {
            return static_cast<int>(std::nearbyint(v / kMagnifierScale) * kMagnifierScale);
        };
        at = QPoint(snap(pos.x()), snap(pos.y()));
    }
    m_cell = at;
    m_cellCursor->move(m_view->pos() + at);
    m_cellCursor->raise();
    paint(buttons);
}

void MagnifierPanel::viewMouseDown(Qt::MouseButton button)
{
    paint(button);
}

void MagnifierPanel::viewMouseUp()
{
    RedrawGridAround(m_view->image, m_cell);
    m_view->update();
}

void MagnifierPanel::paint(Qt::MouseButtons buttons)
{
    const DrawingState& s = drawingState();
    QColor color;
    if (buttons.testFlag(Qt::LeftButton))
        color = s.DrawColor;
    else if (buttons.testFlag(Qt::RightButton))
        color = s.AltColor;
    else
        return;
    PaintCell(m_view->image, m_cell, color.rgb());
    m_context.canvas().dot(CanvasPixelOfCell(m_cell, m_source), color.rgb());
    // Magnifier edits are drawing like any other: they must not be lost without a question.
    m_context.setModified();
    m_view->update();
}

bool MagnifierPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panel) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            event->accept();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
