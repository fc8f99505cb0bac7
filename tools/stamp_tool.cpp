#include "tools/stamp_tool.h"

#include "common/drawing_state.h"
#include "common/object_names.h"

namespace orvane {

ToolType StampTool::type()
{
    // The graphics library's Use presses this button by its name.
    return {QStringLiteral("STAMP"), kStampToolButtonName, 0, 2,
            QStringLiteral("Stamp"), MakeTool<StampTool>};
}

void StampTool::activate()
{
    const QImage& stamp = context().state().StampPicture;
    context().showToolCursor(stamp.size(), stamp);
}

void StampTool::press(const ToolEvent& event)
{
    if (event.right())
        context().popUpImageMenu(event.rounded());
}

} // namespace orvane
