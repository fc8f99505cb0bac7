/*
 * Keeps the tool types in one list made on first use, in which a name occurs at most once:
 * registering it again drops the old entry and appends the new one.
 */
#include "tools/tool_registry.h"

namespace orvane {

namespace {

QList<ToolType>& tools()
{
    static QList<ToolType> list;
    return list;
}

} // namespace

void RegisterTool(ToolType type)
{
    tools().removeIf([&](const ToolType& t) { return t.name == type.name; });
    tools().append(std::move(type));
}

const QList<ToolType>& RegisteredTools()
{
    return tools();
}

const ToolType* FindTool(const QString& name)
{
    for (const ToolType& t : tools()) {
        if (t.name == name)
            return &t;
    }
    return nullptr;
}

void ResetTools()
{
    tools().clear();
}

} // namespace orvane
