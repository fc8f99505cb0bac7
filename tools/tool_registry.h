#pragma once

#include "tools/tool.h"

#include <QList>

namespace orvane {

/**
 * Adds a tool to the palette and to every design window made from now on; a second one of its
 * name replaces it. A feature registers each of its tools with one line.
 */
void RegisterTool(ToolType type);
/** The registered tools, in the order they came. */
const QList<ToolType>& RegisteredTools();
/** The tool of that name, or nullptr. */
const ToolType* FindTool(const QString& name);
/** Forgets every tool, as before the first registration. */
void ResetTools();

} // namespace orvane
