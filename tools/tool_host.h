#pragma once

#include "tools/tool.h"

#include <QObject>
#include <QPointer>

#include <map>
#include <memory>

class QMouseEvent;
class QKeyEvent;

namespace orvane {

class MagnifierPanel;
class ToolCursor;

/**
 * The tools' part of one design window: its canvas handlers (press, move, release, keys, the
 * rulers), the tool cursor shape1, the magnifier frame Shape2 and panel, and one instance of
 * every tool. Made by the tools feature at the end of every design window's load.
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
    /** Typed text for the current tool (LETTER). */
    void canvasKeyPress(const QString& text);
    /** A move over a ruler (Picture5 when horizontal, else Picture6) at pos in ruler pixels. */
    void rulerMouseMove(bool horizontal, QPoint pos);

    /** The palette's tool changed: the old tool's leftovers go, the new tool's row applies. */
    void selectTool(ToolKind kind);
    Tool& tool(ToolKind kind) const;
    Tool& currentTool() const;

    /** The tool cursor shows the stamp picture at its size (activation under STAMP). */
    void showStampCursor();
    /** The window's tool cursor shape1, shared with the image commands. */
    ToolCursor& toolCursor() const;
    bool toolCursorShown() const;
    QImage toolCursorPicture() const;
    /** Moves the tool cursor's top left (canvas pixels). */
    void moveToolCursor(QPoint topLeft);

    QRect magnifierFrameRect() const;
    bool magnifierFrameShown() const { return m_frameShown; }
    void moveMagnifierFrame(QPoint topLeft);
    void setMagnifierFrameShown(bool shown);
    MagnifierPanel& magnifier() const { return *m_magnifier; }

    QPoint lastMousePosition() const { return m_lastMouse; }

    // ToolContext.
    DesignWindow& window() override { return m_window; }
    Canvas& canvas() override;
    CanvasView& view() override;
    DrawingState& state() override;
    void setModified() override;
    bool snapToGrid() const override;
    void setOverlay(const OverlayLayer& layer, CanvasView::OverlayPainter painter) override;
    void removeOverlay(const OverlayLayer& layer) override;
    void refresh() override;
    QRect toolCursorRect() const override;
    void showToolCursor(QSize size, const QImage& picture = {}) override;
    void hideToolCursor() override;
    void applySelection(bool imageMenu, bool magnifierFrame, int cursorPointer,
                        int canvasPointer) override;

    /** Enables or disables the Image menu of the window. */
    void setImageMenuEnabled(bool enabled);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onMousePressed(QMouseEvent* event);
    void onMouseMoved(QMouseEvent* event);
    void onMouseReleased(QMouseEvent* event);
    void onKeyPressed(QKeyEvent* event);
    void onActivated();
    QPoint snapped(QPointF p) const;

    DesignWindow& m_window;
    std::map<ToolKind, std::unique_ptr<Tool>> m_tools;
    ToolKind m_current;
    std::unique_ptr<MagnifierPanel> m_magnifier;

    QPoint m_framePos;
    bool m_frameShown = false;
    QPoint m_lastMouse;
};

} // namespace orvane
