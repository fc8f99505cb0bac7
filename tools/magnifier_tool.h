#pragma once

#include "tools/tool.h"

namespace orvane {

/** The magnifier: its frame follows the pointer; the design window's press opens the view. */
class MagnifierTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Magnifier; }
    void activate() override;
};

} // namespace orvane
