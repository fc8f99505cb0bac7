#include "tools/stamp_tool.h"

#include "common/drawing_state.h"
#include "design/design_commands.h"
#include "design/design_window.h"

#include <QMenu>

namespace orvane {

void StampTool::activate()
{
    const QImage& stamp = context().state().StampPicture;
    context().showToolCursor(stamp.size(), stamp);
    context().applySelection(true, false, PointerCross, PointerCross);
}

void StampTool::press(const ToolEvent& event)
{
    if (!event.right())
        return;
    if (QMenu* image = context().window().menu(kImageMenu))
        image->popup(context().view().mapToGlobal(event.rounded()));
}

} // namespace orvane
