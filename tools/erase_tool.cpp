#include "tools/erase_tool.h"

#include "common/settings.h"
#include "design/canvas.h"

#include <cmath>

namespace orvane {

int EraseTool::sideFor(float gridSpacing, int lineWidth)
{
    const double side = std::nearbyint(double(gridSpacing) * lineWidth + 1);
    return side > 0 && side < 32768 ? static_cast<int>(side) : 1;
}

void EraseTool::activate()
{
    const int side = sideFor(settings().GRIDS, context().canvas().lineWidth());
    context().showToolCursor(QSize(side, side));
    context().applySelection(true, false, PointerArrow, PointerCross);
}

void EraseTool::press(const ToolEvent&)
{
    // Any button: the square is as high as the cursor is wide.
    const QRect cursor = context().toolCursorRect();
    context().setModified();
    context().canvas().whiteRect(QRect(cursor.topLeft(), QSize(cursor.width(), cursor.width())));
    context().refresh();
    context().showToolCursor(cursor.size());
}

void EraseTool::move(const ToolEvent& event)
{
    if (!event.leftHeld())
        return;
    const QRect cursor = context().toolCursorRect();
    context().setModified();
    context().canvas().whiteRect(
        QRect(cursor.left(), cursor.top() - 1, cursor.width() + 1, cursor.height()));
    context().refresh();
    context().showToolCursor(cursor.size());
}

} // namespace orvane
