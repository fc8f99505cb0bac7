#pragma once

#include "tools/tool.h"

namespace orvane {

/** DRAW: freehand lines in DrawColor while the left button is held. */
class DrawTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Draw; }
    void activate() override;
    void move(const ToolEvent& event) override;
};

} // namespace orvane
