#pragma once

#include "tools/tool.h"

namespace orvane {

/**
 * BOMB: a left press sprays dots round the press point (Rad, Frag, col). A right press on its
 * palette button shows the bomb dialog first.
 */
class BombTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }
    void press(const ToolEvent& event) override;
};

} // namespace orvane
