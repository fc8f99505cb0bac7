#include "tools/letter_tool.h"

#include "design/canvas.h"

namespace orvane {

void LetterTool::activate()
{
    context().hideToolCursor();
    context().applySelection(true, false, PointerText, PointerText);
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
