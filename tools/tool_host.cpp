/*
 * Connects one design window to its tools. Mouse and key signals from the canvas view become
 * ToolEvents or key values, pass the window's own checks and then reach the current tool; the
 * tools act back on the window through the ToolContext methods. The host owns one instance of
 * every registered tool, and m_current points at one of them, in a list that is filled only in the
 * constructor. A LinkGuard of 1 in the shared drawing state makes the host swallow one press or
 * release.
 */
#include "tools/tool_host.h"

#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "common/twips.h"
#include "design/canvas.h"
#include "design/design_window.h"
#include "tools/image_operations.h"
#include "tools/tool_cursor.h"
#include "tools/tool_registry.h"
#include "tools/tool_selection.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>

namespace orvane {

namespace {

const char* const kHostName = "ToolHost";

ToolEvent toolEvent(const QMouseEvent* event)
{
    return {event->position(), event->button(), event->buttons(), event->modifiers()};
}

// PointerUnchanged would come out as an arrow here, so take() tests for it before calling.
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

/** Stands in when no tool is registered: the canvas does only the window's own steps. */
class NoTool : public Tool
{
public:
    using Tool::Tool;
    PointerKind pointer() const override { return PointerUnchanged; }
};

} // namespace

ToolHost::ToolHost(DesignWindow& window) : QObject(&window), m_window(window)
{
    // of() finds the host by this name among the window's direct children.
    setObjectName(QLatin1String(kHostName));
    // The tools are made while m_current is still null and before the canvas gets its settings
    // below, so a tool's constructor can't rely on either.
    for (const ToolType& type : RegisteredTools())
        m_tools.push_back({type.name, type.make(*this)});
    // The list must hold at least one tool, because the handlers use m_current without a null
    // check.
    if (m_tools.empty())
        m_tools.push_back({QString(), std::make_unique<NoTool>(*this)});
    // The tool that is down program-wide; if this window has none of that name, the first one
    // registered is used.
    m_current = tool(CurrentTool());
    if (!m_current)
        m_current = m_tools.front().tool.get();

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
    // m_current is read when the signal arrives, so this follows later tool changes.
    connect(&window, &DesignWindow::activated, this, [this] { m_current->windowActivated(); });
    for (const QString& name : {kHorizontalRulerName, kVerticalRulerName}) {
        if (auto* ruler = window.findChild<QWidget*>(name)) {
            // Without tracking, a widget gets mouse moves only while a button is held.
            ruler->setMouseTracking(true);
            ruler->installEventFilter(this);
        }
    }
    // A window opened later draws with the tool that is down.
    take(*m_current);
}

ToolHost::~ToolHost() = default;

ToolHost* ToolHost::of(const DesignWindow& window)
{
    return window.findChild<ToolHost*>(QLatin1String(kHostName), Qt::FindDirectChildrenOnly);
}

// If two entries share a name, the first one registered is found.
Tool* ToolHost::tool(const QString& name) const
{
    for (const Entry& e : m_tools) {
        if (e.name == name)
            return e.tool.get();
    }
    return nullptr;
}

void ToolHost::selectTool(const QString& name)
{
    Tool* next = tool(name);
    // An unknown name leaves the current tool as it is.
    if (!next)
        return;
    // The old tool cleans up before the new one activates, so its clean-up can't remove what the
    // new one shows. Selecting the tool that is already down runs both steps on it, which resets
    // it.
    m_current->deactivate();
    m_current = next;
    take(*m_current);
}

// Activation comes first, then the Image menu and pointer are set from the tool's answers, so
// these override any change activate() made to them.
void ToolHost::take(Tool& tool)
{
    tool.activate();
    setImageMenuEnabled(tool.imageMenuEnabled());
    // The tool cursor lies in the canvas's overlay: the canvas's pointer is the one seen.
    if (tool.pointer() != PointerUnchanged)
        view().setCursor(shapeOf(tool.pointer()));
}

void ToolHost::lineWidthChosen(int width)
{
    m_current->lineWidthChosen(width);
}

void ToolHost::drawColorChosen(const QColor& color)
{
    for (const Entry& e : m_tools)
        e.tool->drawColorChosen(color);
}

// ---- Press, move, release ------------------------------------------------------------------

void ToolHost::canvasMouseDown(const ToolEvent& event)
{
    DrawingState& s = state();
    // The guard swallows this one press and is cleared, so the next press acts. The release that
    // follows a swallowed press can still reach the tool, as it can after a Shift stamp, so a
    // tool's release() must cope with having seen no press().
    if (s.LinkGuard == 1) {
        s.LinkGuard = 0;
        return;
    }
    Tool& tool = *m_current;
    if (tool.pressFirst(event))
        return;
    if (event.left() && event.modifiers.testFlag(Qt::ShiftModifier)) {
        Stamp(m_window); // Image > Stamp
        return;
    }
    if (!tool.drawsOnPress())
        return;
    // The pointer is where the press is, with or without a move before it.
    moveToolCursor(snapped(event.pos));
    // A right press moves the tool cursor and reaches the tool too, but it neither marks the
    // dungeon changed nor moves the current point. That point is the unsnapped position, unlike
    // the tool cursor's.
    if (event.left()) {
        setModified();
        canvas().setCurrentPoint(event.pos);
    }
    tool.press(event);
}

void ToolHost::canvasMouseMove(const ToolEvent& event)
{
    DrawingState& s = state();
    // Unlike a press or release, a move clears the guard and is still handled.
    if (s.LinkGuard == 1)
        s.LinkGuard = 0;
    if (m_current->holdsMoves())
        return;
    // The tool hears of the move before the tool cursor follows, so toolCursorRect() inside move()
    // still gives the previous place. In press() the cursor has already moved.
    m_current->move(event);
    // Kept rounded but not snapped: the arrow keys step from here, and from a snapped point a
    // one-pixel step could be lost.
    m_lastMouse = event.rounded();
    moveToolCursor(snapped(event.pos));
}

void ToolHost::canvasMouseUp(const ToolEvent& event)
{
    DrawingState& s = state();
    if (s.LinkGuard == 1) {
        s.LinkGuard = 0;
        return;
    }
    m_current->release(event);
}

void ToolHost::canvasKeyDown(int key)
{
    // m_lastMouse is not changed here; canvasMouseMove() updates it when the pointer's move
    // arrives.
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
    // Zoomed out, a step of one canvas pixel may not reach the next screen pixel: the step is
    // one screen pixel then.
    const CanvasView& v = view();
    // At zoom 50 the factor is 2 and at zoom 25 it is 4, each one screen pixel.
    if (v.zoom() < 100)
        to = m_lastMouse + (to - m_lastMouse) * (100 / v.zoom());
    // The move that follows drives the tools as usual.
    QCursor::setPos(v.mapToGlobal(v.toWidget(to)));
}

void ToolHost::canvasKeyPress(const QString& text)
{
    m_current->keyPress(text);
}

void ToolHost::rulerMouseMove(bool horizontal, QPoint pos)
{
    // Both rulers measure from the horizontal ruler's place; the cursor is kept in canvas pixels,
    // so the ruler's pixels and the offsets from it are taken at the canvas's zoom, and the
    // position is snapped as over the canvas.
    const QPoint ruler(TwipsToPixels(m_window.horizontalRulerPosTwips().x()),
                       TwipsToPixels(m_window.horizontalRulerPosTwips().y()));
    // With the ruler at (30, 20) and the view at (0, 0), the horizontal offset is (20, 0). At zoom
    // 200 and without snapping, a move at (64, 8) gives (32, 4) + (10, 0) = (42, 4).
    const QPoint offset = ruler - QPoint(horizontal ? 10 : 20, 20) - view().pos();
    const double scale = view().zoom() / 100.0;
    moveToolCursor(snapped(QPointF(pos) / scale) + NearestPixel(QPointF(offset) / scale));
}

// ---- The tools' context ----------------------------------------------------------------------

CanvasView& ToolHost::view() const
{
    return *m_window.canvasView();
}

Canvas& ToolHost::canvas()
{
    return m_window.canvas();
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

QPoint ToolHost::snapped(QPointF p) const
{
    // A GRIDS of 0 or less gives plain rounding even while snapping is on, because Place() needs a
    // spacing above 0.
    return ToolCursor::Place(p, snapToGrid(), settings().GRIDS);
}

void ToolHost::setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter)
{
    view().setOverlayLayer(layer, std::move(painter));
}

void ToolHost::removeOverlay(const OverlayLayer& layer)
{
    view().removeOverlayLayer(layer);
}

void ToolHost::repaint(const QRegion& area)
{
    view().showChanged(area);
}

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
    // The same steps as ShowToolCursor(), except that the pointer is left alone: take() sets it
    // from the tool. Showing comes last, so a hidden cursor is repainted once, with its new
    // picture and size.
    cursor.setPicture(picture);
    cursor.resize(size);
    cursor.setShown(true);
}

void ToolHost::hideToolCursor()
{
    if (toolCursorShown())
        toolCursor().setShown(false);
}

void ToolHost::setImageMenuEnabled(bool enabled)
{
    if (QMenu* image = m_window.menu(kImageMenu)) {
        image->setEnabled(enabled);
        image->menuAction()->setEnabled(enabled);
    }
}

void ToolHost::popUpImageMenu(QPoint p)
{
    if (QMenu* image = m_window.menu(kImageMenu))
        image->popup(view().mapToGlobal(p));
}

QPoint ToolHost::scrollPosition() const
{
    const auto* h = m_window.findChild<QScrollBar*>(kHorizontalScrollName);
    const auto* v = m_window.findChild<QScrollBar*>(kVerticalScrollName);
    // A scroll bar that isn't found counts as 0, and setScrollPosition() skips it.
    return {h ? h->value() : 0, v ? v->value() : 0};
}

void ToolHost::setScrollPosition(QPoint position)
{
    if (auto* h = m_window.findChild<QScrollBar*>(kHorizontalScrollName))
        h->setValue(position.x());
    if (auto* v = m_window.findChild<QScrollBar*>(kVerticalScrollName))
        v->setValue(position.y());
}

CanvasView& ToolHost::canvasWidget()
{
    return view();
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
        // Keys such as Shift carry no text, so a tool's keyPress() can be handed an empty string.
        canvasKeyPress(event->text());
    }
}

bool ToolHost::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        // The filter is installed on the two rulers only, so a watched object that isn't the
        // horizontal one is the vertical one.
        const bool horizontal = watched->objectName() == kHorizontalRulerName;
        rulerMouseMove(horizontal, static_cast<QMouseEvent*>(event)->position().toPoint());
    }
    // The move is passed on rather than consumed, so the ruler still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace orvane
