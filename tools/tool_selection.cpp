/*
 * Holds the name of the pressed tool and passes a change on to the open design windows' hosts and
 * then to the notifier's listeners. An empty name stands for the start tool.
 */
#include "tools/tool_selection.h"

#include "common/wait_cursor.h"
#include "design/design_windows.h"
#include "tools/tool_host.h"
#include "tools/tool_registry.h"

#include <optional>

namespace orvane {

namespace {

QString& current()
{
    static QString name;
    return name;
}

} // namespace

QString StartTool()
{
    for (const ToolType& t : RegisteredTools()) {
        if (t.downAtStart)
            return t.name;
    }
    return {};
}

QString CurrentTool()
{
    return current().isEmpty() ? StartTool() : current();
}

void SelectTool(const QString& name)
{
    const ToolType* type = FindTool(name);
    if (!type)
        return;
    // Set before prepare and the hosts run, so that a call of CurrentTool from them already gives
    // the new tool.
    current() = name;
    // Lives until the function returns, so it spans the windows' update too.
    std::optional<WaitCursor> wait;
    if (type->prepare) {
        wait.emplace();
        type->prepare();
    }
    for (DesignWindow* window : openDesignWindows()) {
        if (ToolHost* host = ToolHost::of(*window))
            host->selectTool(name);
    }
    emit toolSelectionNotifier().selected(name);
}

void ResetToolSelection()
{
    current().clear();
}

ToolSelectionNotifier& toolSelectionNotifier()
{
    static ToolSelectionNotifier notifier;
    return notifier;
}

} // namespace orvane
