#pragma once

#include "tools/shape_tools.h"

namespace orvane {

/** LINE MAKE: a straight line from the press point to the release point in DrawColor. */
class LineTool : public ShapeTool
{
public:
    using ShapeTool::ShapeTool;
    static ToolType type();
    PointerKind pointer() const override { return PointerUnchanged; }

protected:
    void paintPreview(QPainter& painter, QPoint from, QPointF to) const override;
    QRegion previewArea(QPoint from, QPointF to) const override;
    void finish(QPoint from, QPointF to) override;
};

} // namespace orvane
