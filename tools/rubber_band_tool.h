#pragma once

#include "tools/tool.h"

class QPainter;

namespace orvane {

/** The preview of a shape being dragged: above the event markers, below the tool cursor. */
inline constexpr OverlayLayer kRubberBandLayer{"rubber band", 20};

/**
 * Tools that drag a shape from the press point: the preview lives in the overlay and leaves no
 * trace; only finish() draws into the canvas, at the release. Each move repaints only where the
 * preview was and where it is now.
 */
class RubberBandTool : public Tool
{
public:
    using Tool::Tool;

    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;
    void release(const ToolEvent& event) override;
    void deactivate() override;

protected:
    /** Whether a press or release of button drives the band (the left button unless told). */
    virtual bool takes(Qt::MouseButton button) const { return button == Qt::LeftButton; }
    /** Whether a move with these buttons held drags the band. */
    virtual bool dragsWith(Qt::MouseButtons buttons) const
    {
        return buttons.testFlag(Qt::LeftButton);
    }
    /** Paints the preview between the press point and `to` (canvas pixels). */
    virtual void paintPreview(QPainter& painter, QPoint from, QPointF to) const = 0;
    /** The canvas pixels that preview may touch: all that is repainted when it moves. */
    virtual QRegion previewArea(QPoint from, QPointF to) const = 0;
    /** The shape is done: from the press point to the release point. */
    virtual void finish(QPoint from, QPointF to) = 0;
    /** Whether dragging the band marks the dungeon changed. */
    virtual bool marksModified() const { return true; }
    /** Whether starting the band may go ahead (the event-area tool may refuse). */
    virtual bool begin(QPoint) { return true; }

    /** Whether the preview shows the picture below it inverted (its layer inverts). */
    virtual bool previewInverts() const { return true; }
    /** The pen of an inverted preview: what it paints shows inverted, as the exclusive-or
     * rubber bands of the canvas do. */
    static void useInvertingPen(QPainter& painter, int width, Qt::PenStyle style);

private:
    QRegion shownArea() const { return previewArea(m_press, m_current); }

    bool m_dragging = false;
    QPoint m_press;
    QPointF m_current;
};

} // namespace orvane
