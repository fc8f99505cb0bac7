#include "tools/tool_selection.h"

#include "common/drawing_state.h"
#include "common/wait_cursor.h"
#include "design/design_windows.h"
#include "tools/tool_host.h"

#include <optional>

namespace orvane {

namespace {

ToolKind& current()
{
    static ToolKind kind = ToolKind::Draw;
    return kind;
}

} // namespace

ToolKind CurrentTool()
{
    return current();
}

void SelectTool(ToolKind kind)
{
    current() = kind;
    std::optional<WaitCursor> wait;
    if (kind == ToolKind::Copy || kind == ToolKind::CutOut) {
        drawingState().StampSource = StampFromCapture;
        wait.emplace();
    }
    for (DesignWindow* window : openDesignWindows()) {
        if (ToolHost* host = ToolHost::of(*window))
            host->selectTool(kind);
    }
    emit toolSelectionNotifier().selected(kind);
}

void ResetToolSelection()
{
    current() = ToolKind::Draw;
}

ToolSelectionNotifier& toolSelectionNotifier()
{
    static ToolSelectionNotifier notifier;
    return notifier;
}

} // namespace orvane
