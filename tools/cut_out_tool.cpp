/*
 * Adds whitening to the inherited copy gesture.
 */
#include "tools/cut_out_tool.h"

#include "design/canvas.h"

namespace orvane {

ToolType CutOutTool::type()
{
    ToolType type{
        QStringLiteral("CUT OUT"), QStringLiteral("GroupPush3D3"), 1, 3, QStringLiteral("Cut out"),
        MakeTool<CutOutTool>};
    type.prepare = takeStampFromCapture;
    return type;
}

void CutOutTool::finish(QPoint from, QPointF to)
{
    // Runs before whiteRect, since the stamp picture has to be taken while the rectangle still
    // holds its content.
    CopyTool::finish(from, to);
    const QRect area = spanned(from, NearestPixel(to));
    context().canvas().whiteRect(area);
}

} // namespace orvane
