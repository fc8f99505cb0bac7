/*
 * Describes the line tool and draws its line: paintPreview on the given painter, finish on the
 * canvas in DrawColor.
 */
#include "tools/line_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"
#include "tools/overlay_area.h"

#include <QPainter>

namespace orvane {

ToolType LineTool::type()
{
    return {
        QStringLiteral("LINE MAKE"), QStringLiteral("GroupPush3D7"), 1, 0, QStringLiteral("Line"),
        MakeTool<LineTool>};
}

void LineTool::paintPreview(QPainter& painter, QPoint from, QPointF to) const
{
    useCanvasPen(painter);
    painter.drawLine(QPointF(from), to);
}

QRegion LineTool::previewArea(QPoint from, QPointF to) const
{
    // Takes the pen width into account, as a thick line covers more than its geometric path.
    return LineArea(from, to, penWidth());
}

void LineTool::finish(QPoint from, QPointF to)
{
    context().canvas().line(from, to, context().state().DrawColor);
}

} // namespace orvane
