#pragma once

#include "tools/tool.h"

namespace orvane {

/** FILL: flood fill of the white area under a left press in the canvas fill colour and style. */
class FillTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }
    void press(const ToolEvent& event) override;
};

} // namespace orvane
