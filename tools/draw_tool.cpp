#include "tools/draw_tool.h"

#include "common/drawing_state.h"
#include "design/canvas.h"

namespace orvane {

void DrawTool::activate()
{
    context().hideToolCursor();
    context().applySelection(true, false, PointerArrow, PointerArrow);
}

void DrawTool::move(const ToolEvent& event)
{
    if (!event.leftHeld())
        return;
    Canvas& canvas = context().canvas();
    canvas.line(canvas.currentPoint(), event.pos, context().state().DrawColor);
    context().setModified();
}

} // namespace orvane
