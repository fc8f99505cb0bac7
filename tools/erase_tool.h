#pragma once

#include "tools/tool.h"

namespace orvane {

/** ERASE: whitens the tool cursor's square at a press (any button) and while dragging. */
class EraseTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerCross; }
    void activate() override;
    /** The eraser keeps its square. */
    void windowActivated() override {}
    void press(const ToolEvent& event) override;
    void move(const ToolEvent& event) override;
    /** The square follows: width x grid spacing. */
    void lineWidthChosen(int width) override;

    /** The eraser square's side at selection: grid spacing x line width + 1. */
    static int sideFor(float gridSpacing, int lineWidth);

private:
    void whiten(const QRect& area);
};

} // namespace orvane
