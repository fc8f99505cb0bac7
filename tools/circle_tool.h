#pragma once

#include "tools/shape_tools.h"

namespace orvane {

/** CIRCLE: a circle round the press point through the release point. */
class CircleTool : public ShapeTool
{
public:
    using ShapeTool::ShapeTool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }

    /** The distance from the press point to p. */
    static double radius(QPoint centre, QPointF p);

protected:
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    QRegion previewArea(QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
