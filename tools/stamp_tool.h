#pragma once

#include "tools/tool.h"

namespace orvane {

/** STAMP: the tool cursor shows the stamp picture; the right button pops up the Image menu. */
class StampTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }
    void activate() override;
    void windowActivated() override { activate(); }
    void press(const ToolEvent& event) override;
};

} // namespace orvane
