#pragma once

#include "tools/shape_tools.h"

namespace orvane {

/** BOX: the outline of the box between the press point and the release point. */
class BoxTool : public ShapeTool
{
public:
    using ShapeTool::ShapeTool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }

protected:
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    QRegion previewArea(QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
