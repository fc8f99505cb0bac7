#pragma once

#include "tools/tool.h"

namespace orvane {

/** ERASE: whitens the tool cursor's square at a press (any button) and while dragging. */
class EraseTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Erase; }
    void activate() override;
    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;

    /** The eraser square's side at selection: grid spacing x line width + 1. */
    static int sideFor(float gridSpacing, int lineWidth);
};

} // namespace orvane
