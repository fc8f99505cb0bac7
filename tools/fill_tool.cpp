/*
 * Flood-fills the canvas image in place from the pressed pixel, then reports the changed
 * rectangle.
 */
#include "tools/fill_tool.h"

#include "common/wait_cursor.h"
#include "design/canvas.h"
#include "tools/flood_fill.h"

namespace orvane {

ToolType FillTool::type()
{
    return {QStringLiteral("FILL"), QStringLiteral("GroupPush3D4"), 3, 0, QStringLiteral("Fill"),
            MakeTool<FillTool>};
}

void FillTool::press(const ToolEvent& event)
{
    if (!event.left())
        return;
    WaitCursor wait;
    Canvas& canvas = context().canvas();
    const QRect filled =
        FloodFill(canvas.drawn(), event.rounded(), canvas.fillColor().rgb(), canvas.fillStyle());
    // Empty when the pressed pixel is not white, for example; nothing is then marked or repainted.
    if (filled.isEmpty())
        return;
    canvas.markChanged(filled);
    context().repaint(filled);
}

} // namespace orvane
