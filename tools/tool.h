#pragma once

#include "design/canvas_view.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QRegion>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace orvane {

class Canvas;
struct DrawingState;

/** The pointer a tool gives the canvas: 0 arrow, 2 cross-hair, 3 text I-beam. */
enum PointerKind : int
{
    PointerUnchanged = -1,
    PointerArrow = 0,
    PointerCross = 2,
    PointerText = 3,
};

/** The nearest pixel to p, halves to even. */
QPoint NearestPixel(QPointF p);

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
    QPoint rounded() const { return NearestPixel(pos); }
};

/**
 * What a tool may reach of its design window: the canvas and its overlay, the program's
 * drawing state, the modified flag, snapping, the tool cursor shape1, the Image menu and the
 * scroll position. One per design window. Every tool asks here for the area it changed to be
 * shown.
 */
class ToolContext
{
public:
    virtual ~ToolContext() = default;

    virtual Canvas& canvas() = 0;
    virtual DrawingState& state() = 0;
    /** Marks the dungeon changed since it was last saved. */
    virtual void setModified() = 0;

    /** The check mark of Image > Snap To Grid. */
    virtual bool snapToGrid() const = 0;
    /** Where the tool cursor goes for the mouse at p: on the grid while snapping is on. */
    virtual QPoint snapped(QPointF p) const = 0;

    /** Sets the tool's overlay layer; it paints in canvas pixels at every zoom. What a layer
     * shows is repainted only where repaint() is asked for. */
    virtual void setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter) = 0;
    virtual void removeOverlay(const OverlayLayer& layer) = 0;
    /** Has area of the canvas (canvas pixels) repainted: what the tool changed there, in the
     * image or in its overlay. Nothing else is repainted. */
    virtual void repaint(const QRegion& area) = 0;

    /** The tool cursor shape1, in canvas pixels. */
    virtual QRect toolCursorRect() const = 0;
    /** Shows the tool cursor at size with picture (an empty picture: the eraser square). */
    virtual void showToolCursor(QSize size, const QImage& picture = {}) = 0;
    virtual void hideToolCursor() = 0;
    /** Moves the tool cursor's top left (canvas pixels). */
    virtual void moveToolCursor(QPoint topLeft) = 0;

    virtual void setImageMenuEnabled(bool enabled) = 0;
    /** Pops up the Image menu at p (canvas pixels). */
    virtual void popUpImageMenu(QPoint p) = 0;

    /** The values of the window's horizontal and vertical scroll bars. */
    virtual QPoint scrollPosition() const = 0;
    virtual void setScrollPosition(QPoint position) = 0;

    /** The widget that shows the canvas at its zoom (CanvasView maps between its pixels and
     * the canvas's): for what a tool places on it or takes from the screen around it. */
    virtual CanvasView& canvasWidget() = 0;
};

/**
 * One palette tool in one design window. The window's canvas handlers do the checks that come
 * before every tool and hand the rest to the current tool through these hooks.
 */
class Tool
{
public:
    explicit Tool(ToolContext& context) : m_context(context) {}
    virtual ~Tool() = default;
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    /** The canvas's pointer while the tool is down; PointerUnchanged keeps the one it had. */
    virtual PointerKind pointer() const = 0;
    /** Whether the Image menu is enabled while the tool is down. */
    virtual bool imageMenuEnabled() const { return true; }

    /** The tool was pressed on the palette: what it shows in the window (the tool cursor is
     * hidden unless the tool shows it). */
    virtual void activate() { context().hideToolCursor(); }
    /** Another tool was pressed: anything half done goes. */
    virtual void deactivate() {}
    /** The window became the active one: the tool cursor is hidden unless the tool shows it. */
    virtual void windowActivated() { context().hideToolCursor(); }

    /**
     * A press before the window's own steps (Shift with the left button stamps): true ends the
     * press here. The magnifier opens and closes its panel so; the event-area tool starts its
     * rectangle here and takes no right press at all.
     */
    virtual bool pressFirst(const ToolEvent&) { return false; }
    /**
     * Whether presses draw: the tool cursor goes to the press, a left press marks the dungeon
     * changed and sets the canvas's current point, and press() follows.
     */
    virtual bool drawsOnPress() const { return true; }
    virtual void press(const ToolEvent&) {}
    /** Whether canvas moves pass the tool by altogether (the magnifier's panel is open). */
    virtual bool holdsMoves() const { return false; }
    virtual void move(const ToolEvent&) {}
    virtual void release(const ToolEvent&) {}
    /** A typed character (not an arrow key). */
    virtual void keyPress(const QString&) {}

    /** The Fill/Line window set the canvas's line width to width while the tool is down. */
    virtual void lineWidthChosen(int) {}
    /** The Colors window chose a drawing colour from its fixed swatches (any tool is told). */
    virtual void drawColorChosen(const QColor&) {}

protected:
    ToolContext& context() const { return m_context; }

private:
    ToolContext& m_context;
};

/**
 * A kind of tool: what the palette shows of it and where, and how a design window makes one.
 * The palette and every design window are built from the registered tools.
 */
struct ToolType
{
    /** What SelectTool takes, and the button's lettering unless picture draws another. */
    QString name;
    /** The object name of its palette button. */
    QString button;
    int row = 0;
    int column = 0;
    QString tip;
    std::function<std::unique_ptr<Tool>(ToolContext&)> make;
    /** The button's picture at a size; empty: the name in letters. */
    std::function<QImage(QSize)> picture = {};
    /** Runs when the tool is pressed, under the busy pointer, before the windows take it. */
    std::function<void()> prepare = {};
    /** What a right press on the button does before the tool is selected. */
    std::function<void()> buttonRightPress = {};
    /** Down on the palette at its load. */
    bool downAtStart = false;
};

template <typename T> std::unique_ptr<Tool> MakeTool(ToolContext& context)
{
    return std::make_unique<T>(context);
}

} // namespace orvane
