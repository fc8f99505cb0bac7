#pragma once

#include "tools/tool.h"

namespace orvane {

/** LETTER: typed characters printed at the canvas's current point. */
class LetterTool : public Tool
{
public:
    using Tool::Tool;
    static ToolType type();
    PointerKind pointer() const override { return PointerText; }
    void keyPress(const QString& text) override;
};

} // namespace orvane
