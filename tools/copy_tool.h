#pragma once

#include "tools/rubber_band_tool.h"

namespace orvane {

/**
 * COPY: a drag with any button outlines a rectangle; at the release the rectangle becomes the
 * stamp picture (StampSource 1 from the selection on).
 */
class CopyTool : public RubberBandTool
{
public:
    using RubberBandTool::RubberBandTool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }
    void press(const ToolEvent& event) override;

    /** The stamp picture is a captured area from the selection of COPY or CUT OUT on. */
    static void takeStampFromCapture();
    /** The rectangle spanned by two corners, in either order. */
    static QRect spanned(QPoint a, QPoint b);
    /** What the screen shows at area of the canvas: the canvas pixels inside it, the screen
     * (or the window) outside. */
    static QImage grabArea(ToolContext& context, const QRect& area);

protected:
    bool takes(Qt::MouseButton button) const override { return button != Qt::NoButton; }
    bool dragsWith(Qt::MouseButtons) const override { return true; }
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    QRegion previewArea(QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
