#pragma once

#include "tools/tool.h"

namespace orvane {

/** LETTER: typed characters printed at the canvas's current point. */
class LetterTool : public Tool
{
public:
    using Tool::Tool;
    ToolKind kind() const override { return ToolKind::Letter; }
    void activate() override;
    void keyPress(const QString& text) override;
};

} // namespace orvane
