/*
 * Extends a freehand line on the canvas with each pointer move while the left button is held.
 */
#include "tools/draw_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"

namespace orvane {

ToolType DrawTool::type()
{
    ToolType type{
        QStringLiteral("DRAW"), QStringLiteral("GroupPush3D1"), 0, 3, QStringLiteral("Draw"),
        MakeTool<DrawTool>};
    type.downAtStart = true;
    return type;
}

void DrawTool::move(const ToolEvent& event)
{
    // Moves without the left button draw nothing and leave the modified mark alone.
    if (!event.leftHeld())
        return;
    Canvas& canvas = context().canvas();
    canvas.line(canvas.currentPoint(), event.pos, context().state().DrawColor);
    context().setModified();
}

} // namespace orvane
