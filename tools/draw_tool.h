#pragma once

#include "tools/tool.h"

namespace orvane {

/** DRAW: freehand lines in DrawColor while the left button is held; down at the start. */
class DrawTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerArrow; }
    void move(const ToolEvent& event) override;
};

} // namespace orvane
