#include "tools/tool_host.h"

#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "common/twips.h"
#include "design/canvas.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "tools/bomb_tool.h"
#include "tools/box_tool.h"
#include "tools/circle_tool.h"
#include "tools/copy_tool.h"
#include "tools/cut_out_tool.h"
#include "tools/draw_tool.h"
#include "tools/erase_tool.h"
#include "tools/event_area_tool.h"
#include "tools/fill_tool.h"
#include "tools/image_operations.h"
#include "tools/letter_tool.h"
#include "tools/line_tool.h"
#include "tools/magnifier_cells.h"
#include "tools/magnifier_panel.h"
#include "tools/magnifier_tool.h"
#include "tools/stamp_tool.h"
#include "tools/tool_cursor.h"
#include "tools/tool_selection.h"

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {

const char* const kHostName = "ToolHost";

/** The magnifier frame Shape2: above the rubber band, below the tool cursor. */
constexpr OverlayLayer kMagnifierFrameLayer{"magnifier frame", 30};

ToolEvent toolEvent(const QMouseEvent* event)
{
    return {event->position(), event->button(), event->buttons(), event->modifiers()};
}

Qt::CursorShape shapeOf(int pointer)
{
    switch (pointer) {
    case PointerCross:
        return Qt::CrossCursor;
    case PointerText:
        return Qt::IBeamCursor;
    default:
        return Qt::ArrowCursor;
    }
}

template <typename T> std::unique_ptr<Tool> make(ToolContext& context)
{
    return std::make_unique<T>(context);
}

} // namespace

ToolHost::ToolHost(DesignWindow& window)
    : QObject(&window), m_window(window), m_current(CurrentTool())
{
    setObjectName(QLatin1String(kHostName));
    m_tools[ToolKind::Stamp] = make<StampTool>(*this);
    m_tools[ToolKind::Draw] = make<DrawTool>(*this);
    m_tools[ToolKind::LineMake] = make<LineTool>(*this);
    m_tools[ToolKind::Erase] = make<EraseTool>(*this);
    m_tools[ToolKind::Copy] = make<CopyTool>(*this);
    m_tools[ToolKind::CutOut] = make<CutOutTool>(*this);
    m_tools[ToolKind::Box] = make<BoxTool>(*this);
    m_tools[ToolKind::Letter] = make<LetterTool>(*this);
    m_tools[ToolKind::Circle] = make<CircleTool>(*this);
    m_tools[ToolKind::Fill] = make<FillTool>(*this);
    m_tools[ToolKind::Bomb] = make<BombTool>(*this);
    m_tools[ToolKind::Magnifier] = make<MagnifierTool>(*this);
    m_tools[ToolKind::EventArea] = make<EventAreaTool>(*this);
    m_magnifier = std::make_unique<MagnifierPanel>(*this);

    // The window's text and colour properties come from the program-wide values, and so do
    // line width and style: a window opened later draws what the Fill/Line window shows.
    const DrawingState& s = drawingState();
    Canvas& c = canvas();
    c.setFont(s.Font);
    c.setFillColor(s.DrawColor);
    c.setForeColor(s.ForeColor);
    c.setFillStyle(s.FillStyle);
    c.setLineWidth(s.LineWidth);
    c.setLineStyle(s.LineStyle);

    CanvasView& v = view();
    connect(&v, &CanvasView::mousePressed, this, &ToolHost::onMousePressed);
    connect(&v, &CanvasView::mouseMoved, this, &ToolHost::onMouseMoved);
    connect(&v, &CanvasView::mouseReleased, this, &ToolHost::onMouseReleased);
    connect(&v, &CanvasView::keyPressed, this, &ToolHost::onKeyPressed);
    connect(&window, &DesignWindow::activated, this, &ToolHost::onActivated);
    for (const QString& name : {kHorizontalRulerName, kVerticalRulerName}) {
        if (auto* ruler = window.findChild<QLabel*>(name)) {
            ruler->setMouseTracking(true);
            ruler->installEventFilter(this);
        }
    }
    setOverlay(kMagnifierFrameLayer, [this](QPainter& p) {
        if (!m_frameShown)
            return;
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(m_framePos, QSize(kMagnifierFrame - 1, kMagnifierFrame - 1)));
    });
    // A window opened later draws with the tool that is down.
    currentTool().activate();
}

ToolHost::~ToolHost() = default;

ToolHost* ToolHost::of(const DesignWindow& window)
{
    return window.findChild<ToolHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly);
}

Tool& ToolHost::tool(ToolKind kind) const
{
    return *m_tools.at(kind);
}

Tool& ToolHost::currentTool() const
{
    return tool(m_current);
}

Canvas& ToolHost::canvas()
{
    return m_window.canvas();
}

CanvasView& ToolHost::view()
{
    return *m_window.canvasView();
}

DrawingState& ToolHost::state()
{
    return drawingState();
}

void ToolHost::setModified()
{
    m_window.setModified();
}

bool ToolHost::snapToGrid() const
{
    return m_window.snapToGrid();
}

void ToolHost::setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter)
{
    view().setOverlayLayer(layer, std::move(painter));
}

void ToolHost::removeOverlay(const OverlayLayer& layer)
{
    view().removeOverlayLayer(layer);
}

void ToolHost::refresh()
{
    view().refresh();
}

void ToolHost::selectTool(ToolKind kind)
{
    currentTool().deactivate();
    m_current = kind;
    currentTool().activate();
}

// ---- Press, move, release ------------------------------------------------------------------

void ToolHost::canvasMouseDown(const ToolEvent& event)
{
    DrawingState& s = state();
    if (s.LinkGuard == 1) {
        s.LinkGuard = 0;
        return;
    }
    if (m_current == ToolKind::EventArea) {
        if (event.right())
            return;
        currentTool().press(event);
    }
    if (m_magnifier->isOpen()) {
        m_magnifier->close();
        return;
    }
    if (m_current == ToolKind::Magnifier) {
        m_magnifier->open(m_framePos);
        return;
    }
    if (event.left() && event.modifiers.testFlag(Qt::ShiftModifier)) {
        Stamp(m_window); // Image > Stamp
        return;
    }
    if (m_current == ToolKind::EventArea)
        return; // making events leaves the dungeon as it is
    // The pointer is where the press is, with or without a move before it.
    moveToolCursor(snapped(event.pos));
    if (event.left()) {
        setModified();
        canvas().setCurrentPoint(event.pos);
    }
    currentTool().press(event);
}

void ToolHost::canvasMouseMove(const ToolEvent& event)
{
    DrawingState& s = state();
    if (s.LinkGuard == 1)
        s.LinkGuard = 0;
    if (m_magnifier->isOpen())
        return;
    currentTool().move(event);
    m_lastMouse = event.rounded();
    const QPoint at = snapped(event.pos);
    moveToolCursor(at);
    if (m_current == ToolKind::Magnifier)
        moveMagnifierFrame(at);
}

void ToolHost::canvasMouseUp(const ToolEvent& event)
{
    DrawingState& s = state();
    if (s.LinkGuard == 1) {
        s.LinkGuard = 0;
        return;
    }
    currentTool().release(event);
}

void ToolHost::canvasKeyDown(int key)
{
    QPoint to = m_lastMouse;
    switch (key) {
    case Qt::Key_Left:
        to.rx() -= 1;
        break;
    case Qt::Key_Right:
        to.rx() += 1;
        break;
    case Qt::Key_Up:
        to.ry() -= 1;
        break;
    case Qt::Key_Down:
        to.ry() += 1;
        break;
    default:
        return;
    }
    // The move that follows drives the tools as usual.
    QCursor::setPos(view().mapToGlobal(to));
}

void ToolHost::canvasKeyPress(const QString& text)
{
    currentTool().keyPress(text);
}

void ToolHost::rulerMouseMove(bool horizontal, QPoint pos)
{
    // Snapped as over the canvas.
    pos = snapped(pos);
    // Both rulers measure from the horizontal ruler's place; the cursor is kept in canvas pixels.
    const QPoint ruler(TwipsToPixels(m_window.horizontalRulerPosTwips().x()),
                       TwipsToPixels(m_window.horizontalRulerPosTwips().y()));
    const QPoint canvasAt = m_window.canvasView()->pos();
    const QPoint topLeft(pos.x() + ruler.x() - (horizontal ? 10 : 20), pos.y() + ruler.y() - 20);
    moveToolCursor(topLeft - canvasAt);
}

QPoint ToolHost::snapped(QPointF p) const
{
    return ToolCursor::Place(p, snapToGrid(), settings().GRIDS);
}

// ---- Tool cursor, magnifier frame, pointers ------------------------------------------------

ToolCursor& ToolHost::toolCursor() const
{
    return ToolCursor::of(m_window);
}

QRect ToolHost::toolCursorRect() const
{
    return toolCursor().rect();
}

bool ToolHost::toolCursorShown() const
{
    return toolCursor().isShown();
}

QImage ToolHost::toolCursorPicture() const
{
    return toolCursor().picture();
}

void ToolHost::moveToolCursor(QPoint topLeft)
{
    toolCursor().moveTo(topLeft);
}

void ToolHost::showToolCursor(QSize size, const QImage& picture)
{
    ToolCursor& cursor = toolCursor();
    cursor.setPicture(picture);
    cursor.resize(size);
    cursor.setShown(true);
}

void ToolHost::hideToolCursor()
{
    if (toolCursorShown())
        toolCursor().setShown(false);
}

void ToolHost::showStampCursor()
{
    const QImage& stamp = state().StampPicture;
    showToolCursor(stamp.size(), stamp);
}

QRect ToolHost::magnifierFrameRect() const
{
    return QRect(m_framePos, QSize(kMagnifierFrame, kMagnifierFrame));
}

void ToolHost::moveMagnifierFrame(QPoint topLeft)
{
    m_framePos = topLeft;
    if (m_frameShown)
        view().update();
}

void ToolHost::setMagnifierFrameShown(bool shown)
{
    m_frameShown = shown;
    view().update();
}

void ToolHost::setImageMenuEnabled(bool enabled)
{
    if (QMenu* image = m_window.menu(kImageMenu)) {
        image->setEnabled(enabled);
        image->menuAction()->setEnabled(enabled);
    }
}

void ToolHost::applySelection(bool imageMenu, bool magnifierFrame, int, int canvasPointer)
{
    setImageMenuEnabled(imageMenu);
    setMagnifierFrameShown(magnifierFrame);
    // The tool cursor lies in the canvas's overlay: the canvas's pointer is the one seen.
    if (canvasPointer != PointerUnchanged)
        view().setCursor(shapeOf(canvasPointer));
}

// ---- Events ----------------------------------------------------------------------------------

void ToolHost::onMousePressed(QMouseEvent* event)
{
    canvasMouseDown(toolEvent(event));
}

void ToolHost::onMouseMoved(QMouseEvent* event)
{
    canvasMouseMove(toolEvent(event));
}

void ToolHost::onMouseReleased(QMouseEvent* event)
{
    canvasMouseUp(toolEvent(event));
}

void ToolHost::onKeyPressed(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        canvasKeyDown(event->key());
        return;
    default:
        canvasKeyPress(event->text());
    }
}

void ToolHost::onActivated()
{
    if (m_current == ToolKind::Stamp)
        showStampCursor();
    else if (m_current != ToolKind::Erase)
        hideToolCursor(); // the eraser keeps its square
}

bool ToolHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        const bool horizontal = watched->objectName() == kHorizontalRulerName;
        rulerMouseMove(horizontal, static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
