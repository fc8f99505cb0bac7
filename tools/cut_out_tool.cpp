#include "tools/cut_out_tool.h"

#include "design/canvas.h"

namespace orvane {

void CutOutTool::finish(QPoint from, QPointF to)
{
    CopyTool::finish(from, to);
    context().canvas().whiteRect(spanned(from, rounded(to)));
    context().refresh();
}

} // namespace orvane
