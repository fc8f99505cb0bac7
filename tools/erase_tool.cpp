/*
 * Erases by whitening canvas rectangles taken from the tool cursor, whose size is therefore the
 * eraser's size. Selection and line width choices set that size; presses and drags read it back
 * and go through whiten().
 */
#include "tools/erase_tool.h"

#include "common/settings.h"
#include "design/canvas.h"

#include <cmath>

namespace orvane {

ToolType EraseTool::type()
{
    return {QStringLiteral("ERASE"), QStringLiteral("GroupPush3D2"), 1, 1, QStringLiteral("Erase"),
            MakeTool<EraseTool>};
}

// Spacing 10 and width 2 give 21. A result outside 1 to 32767 becomes 1.
int EraseTool::sideFor(float gridSpacing, int lineWidth)
{
    const double side = std::nearbyint(double(gridSpacing) * lineWidth + 1);
    return side > 0 && side < 32768 ? static_cast<int>(side) : 1;
}

void EraseTool::activate()
{
    const int side = sideFor(settings().GRIDS, context().canvas().lineWidth());
    context().showToolCursor(QSize(side, side));
}

void EraseTool::press(const ToolEvent&)
{
    // Any button: the square is as high as the cursor is wide.
    const QRect cursor = context().toolCursorRect();
    whiten(QRect(cursor.topLeft(), QSize(cursor.width(), cursor.width())));
}

void EraseTool::move(const ToolEvent& event)
{
    if (!event.leftHeld())
        return;
    const QRect cursor = context().toolCursorRect();
    // Reaches one row higher and one column further right than the cursor itself.
    whiten(QRect(cursor.left(), cursor.top() - 1, cursor.width() + 1, cursor.height()));
}

void EraseTool::whiten(const QRect& area)
{
    // Read before painting, so the cursor is shown again at the same size.
    const QSize cursor = context().toolCursorRect().size();
    context().setModified();
    context().canvas().whiteRect(area);
    context().repaint(area);
    context().showToolCursor(cursor);
}

void EraseTool::lineWidthChosen(int width)
{
    // No + 1 here, unlike sideFor(): spacing 10 and width 2 give 20. Out of range, the cursor
    // stays unchanged.
    const double side = std::nearbyint(double(width) * settings().GRIDS);
    if (side > 0 && side < 32768)
        context().showToolCursor(QSize(int(side), int(side)));
}

} // namespace orvane
