#include "tools/letter_tool.h"

#include "design/canvas.h"

namespace orvane {

ToolType LetterTool::type()
{
    return {
        QStringLiteral("LETTER"), QStringLiteral("GroupPush3D5"), 2, 1, QStringLiteral("Letter"),
        MakeTool<LetterTool>};
}

void LetterTool::keyPress(const QString& text)
{
    // Backspace prints nothing and removes nothing; other control keys have no glyph to print.
    QString printable;
    for (QChar c : text) {
        if (c.isPrint())
            printable += c;
    }
    if (printable.isEmpty())
        return;
    context().canvas().print(printable);
    context().setModified();
}

} // namespace orvane
