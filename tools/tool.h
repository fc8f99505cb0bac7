#pragma once

#include "design/canvas_view.h"
#include "tools/tool_kind.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

namespace orvane {

class Canvas;
class DesignWindow;
struct DrawingState;

/** The pointer a tool gives the canvas: 0 arrow, 2 cross-hair, 3 text I-beam. */
enum PointerKind : int
{
    PointerUnchanged = -1,
    PointerArrow = 0,
    PointerCross = 2,
    PointerText = 3,
};

/** A mouse event on the canvas, in canvas pixels. */
struct ToolEvent
{
    QPointF pos;
    Qt::MouseButton button = Qt::NoButton;   ///< the button pressed or released; none for moves
    Qt::MouseButtons buttons = Qt::NoButton; ///< the buttons held
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;

    bool left() const { return button == Qt::LeftButton; }
    bool right() const { return button == Qt::RightButton; }
    bool leftHeld() const { return buttons.testFlag(Qt::LeftButton); }
    QPoint rounded() const;
};

/**
 * What a tool may reach of its design window: the canvas, the program's drawing state, the
 * modified flag, the overlay and the tool cursor shape1. One per design window.
 */
class ToolContext
{
public:
    virtual ~ToolContext() = default;

    virtual DesignWindow& window() = 0;
    virtual Canvas& canvas() = 0;
    virtual CanvasView& view() = 0;
    virtual DrawingState& state() = 0;
    virtual void setModified() = 0;
    virtual bool snapToGrid() const = 0;

    virtual void setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter) = 0;
    virtual void removeOverlay(const OverlayLayer& layer) = 0;
    /** Repaints the canvas at once. */
    virtual void refresh() = 0;

    /** The tool cursor shape1, in canvas pixels. */
    virtual QRect toolCursorRect() const = 0;
    /** Shows the tool cursor at size with picture (an empty picture: the eraser square). */
    virtual void showToolCursor(QSize size, const QImage& picture = {}) = 0;
    virtual void hideToolCursor() = 0;
    /** What the window shows while the tool is down: Image menu, magnifier frame and pointers
     * (the cursor's pointer is the canvas's here, since the cursor lies in the canvas's overlay). */
    virtual void applySelection(bool imageMenu, bool magnifierFrame, int cursorPointer,
                                int canvasPointer) = 0;
};

/**
 * One palette tool in one design window. The window's canvas handlers do the checks that come
 * before every tool and then hand the event to the current tool.
 */
class Tool
{
public:
    explicit Tool(ToolContext& context) : m_context(context) {}
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    virtual ToolKind kind() const = 0;

    /** The tool was pressed on the palette: the window's Image menu, frame, cursor and pointers. */
    virtual void activate() = 0;
    /** Another tool was pressed: anything half done goes. */
    virtual void deactivate() {}

    virtual void press(const ToolEvent&) {}
    virtual void move(const ToolEvent&) {}
    virtual void release(const ToolEvent&) {}
    /** A typed character (not an arrow key). */
    virtual void keyPress(const QString&) {}

protected:
    ToolContext& context() const { return m_context; }

private:
    ToolContext& m_context;
};

} // namespace orvane
