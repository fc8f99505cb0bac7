#pragma once

#include "tools/tool.h"

namespace orvane {

/** BOMB: a left press sprays dots round the press point (Rad, Frag, col). */
class BombTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Bomb; }
    void activate() override;
    void press(const ToolEvent& event) override;
};

} // namespace orvane
