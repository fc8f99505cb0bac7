#include "tools/magnifier_tool.h"

namespace orvane {

void MagnifierTool::activate()
{
    context().hideToolCursor();
    context().applySelection(false, true, PointerUnchanged, PointerCross);
}

} // namespace orvane
