#include "tools/fill_tool.h"

#include "common/wait_cursor.h"
#include "design/canvas.h"
#include "tools/flood_fill.h"

namespace orvane {

void FillTool::activate()
{
    context().hideToolCursor();
    context().applySelection(true, false, PointerCross, PointerCross);
}

void FillTool::press(const ToolEvent& event)
{
    if (!event.left())
        return;
    WaitCursor wait;
    Canvas& canvas = context().canvas();
    const QRect filled =
        FloodFill(canvas.drawn(), event.rounded(), canvas.fillColor().rgb(), canvas.fillStyle());
    if (!filled.isEmpty())
        canvas.markChanged(filled);
    context().refresh();
}

} // namespace orvane
