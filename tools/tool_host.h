#pragma once

#include "tools/tool.h"

#include <QObject>

#include <memory>
#include <vector>

class QMouseEvent;
class QKeyEvent;

namespace orvane {

class DesignWindow;
class ToolCursor;

/**
 * The tools' part of one design window: its canvas handlers (press, move, release, keys, the
 * rulers), the tool cursor shape1, and one of every registered tool, which it hands the events
 * the window's own steps leave. Made by the tools feature at the end of every design window's
 * load; it is the context of the window's tools.
 */
class ToolHost : public QObject, public ToolContext
{
    Q_OBJECT
public:
    explicit ToolHost(DesignWindow& window);
    ~ToolHost() override;

    static ToolHost* of(const DesignWindow& window);

    // The canvas handlers, in canvas pixels.
    void canvasMouseDown(const ToolEvent& event);
    void canvasMouseMove(const ToolEvent& event);
    void canvasMouseUp(const ToolEvent& event);
    /** Arrow keys move the pointer one canvas pixel; other keys do nothing here. */
    void canvasKeyDown(int key);
    /** Typed text for the current tool. */
    void canvasKeyPress(const QString& text);
    /** A move over a ruler (the horizontal one, or else the vertical) at pos in ruler pixels. */
    void rulerMouseMove(bool horizontal, QPoint pos);

    /** The palette's tool changed: the old tool's leftovers go, the window takes the new one. */
    void selectTool(const QString& name);
    /** The window's tool of that name, or nullptr. */
    Tool* tool(const QString& name) const;
    Tool& currentTool() const { return *m_current; }

    /** The current tool hears of a line width the Fill/Line window chose. */
    void lineWidthChosen(int width);
    /** Every tool hears of a drawing colour chosen from the Colors window's fixed swatches. */
    void drawColorChosen(const QColor& color);

    /** The window's tool cursor shape1, shared with the image commands. */
    ToolCursor& toolCursor() const;
    bool toolCursorShown() const;
    QImage toolCursorPicture() const;

    QPoint lastMousePosition() const { return m_lastMouse; }

    // ToolContext.
    Canvas& canvas() override;
    DrawingState& state() override;
    void setModified() override;
    bool snapToGrid() const override;
    QPoint snapped(QPointF p) const override;
    void setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter) override;
    void removeOverlay(const OverlayLayer& layer) override;
    void repaint(const QRegion& area) override;
    QRect toolCursorRect() const override;
    void showToolCursor(QSize size, const QImage& picture = {}) override;
    void hideToolCursor() override;
    void moveToolCursor(QPoint topLeft) override;
    void setImageMenuEnabled(bool enabled) override;
    void popUpImageMenu(QPoint p) override;
    QPoint scrollPosition() const override;
    void setScrollPosition(QPoint position) override;
    CanvasView& canvasWidget() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CanvasView& view() const;
    /** What the window shows while tool is down: its own part, the Image menu, the pointer. */
    void take(Tool& tool);
    void onMousePressed(QMouseEvent* event);
    void onMouseMoved(QMouseEvent* event);
    void onMouseReleased(QMouseEvent* event);
    void onKeyPressed(QKeyEvent* event);

    struct Entry
    {
        QString name;
        std::unique_ptr<Tool> tool;
    };

    DesignWindow& m_window;
    std::vector<Entry> m_tools;
    Tool* m_current = nullptr;
    QPoint m_lastMouse;
};

} // namespace orvane
