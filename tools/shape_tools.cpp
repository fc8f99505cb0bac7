/*
 * Gives shape previews the canvas's current line style and width, read afresh at each call, with a
 * width of at least 1.
 */
#include "tools/shape_tools.h"

#include "design/canvas.h"

namespace orvane {

void ShapeTool::useCanvasPen(QPainter& painter) const
{
    static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                               Qt::DashDotLine, Qt::DashDotDotLine};
    const Canvas& canvas = context().canvas();
    const int style = canvas.lineStyle();
    // The range check also keeps the index inside kStyles.
    useInvertingPen(painter, penWidth(), style >= 0 && style < 5 ? kStyles[style] : Qt::SolidLine);
}

int ShapeTool::penWidth() const
{
    return std::max(1, context().canvas().lineWidth());
}

} // namespace orvane
