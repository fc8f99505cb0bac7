#pragma once

#include "tools/tool.h"

namespace orvane {

/** STAMP: the tool cursor shows the stamp picture; the right button pops up the Image menu. */
class StampTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Stamp; }
    void activate() override;
    void press(const ToolEvent& event) override;
};

} // namespace orvane
