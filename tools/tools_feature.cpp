/*
 * Hooks the tools into the rest of the program: openers that show the windows by name, the tool
 * types for the registry, and an extension that gives a design window its ToolHost. No window is
 * made here; that happens when an opener runs. The palette reads the registry once, in its
 * constructor, so the tools have to be registered before it is first shown.
 */
#include "tools/tools_feature.h"

#include "common/object_names.h"
#include "common/window_openers.h"
#include "design/design_commands.h"
#include "design/design_windows.h"
#include "tools/bomb_dialog.h"
#include "tools/bomb_tool.h"
#include "tools/box_tool.h"
#include "tools/circle_tool.h"
#include "tools/colors_window.h"
#include "tools/copy_tool.h"
#include "tools/cut_out_tool.h"
#include "tools/draw_tool.h"
#include "tools/erase_tool.h"
#include "tools/fill_line_window.h"
#include "tools/fill_tool.h"
#include "tools/letter_tool.h"
#include "tools/line_tool.h"
#include "tools/magnifier_tool.h"
#include "tools/stamp_tool.h"
#include "tools/tool_host.h"
#include "tools/tool_registry.h"
#include "tools/tools_palette.h"

#include <QMdiArea>
#include <QPointer>

namespace orvane {

namespace {

QWidget* owner()
{
    QMdiArea* area = designArea();
    return area ? area->window() : nullptr;
}

// The QPointer turns null when its window is destroyed, so the next opening makes a new one; a
// window that was only hidden is shown again as it was.
template <typename W> void showOnce(QPointer<W>& window)
{
    if (!window)
        window = new W(owner());
    window->show();
    window->raise();
}

} // namespace

void RegisterToolsPalette()
{
    RegisterWindowOpener(kToolsPaletteName, [] {
        ToolsPalette* palette = toolsPalette();
        palette->show();
        palette->raise();
    });
    RegisterWindowOpener(kColorsWindowName, [] {
        // Static, so the window is remembered from one call of the opener to the next.
        static QPointer<ColorsWindow> colors;
        showOnce(colors);
    });
    RegisterWindowOpener(kFillLineWindowName, [] {
        static QPointer<FillLineWindow> fillLine;
        showOnce(fillLine);
    });
    RegisterWindowOpener(kBombDialogName, [] { ShowBombDialog(); });

    // One line per tool; each names its own button, cell and picture.
    RegisterTool(StampTool::type());
    RegisterTool(DrawTool::type());
    RegisterTool(LineTool::type());
    RegisterTool(EraseTool::type());
    RegisterTool(CopyTool::type());
    RegisterTool(CutOutTool::type());
    RegisterTool(BoxTool::type());
    RegisterTool(LetterTool::type());
    RegisterTool(CircleTool::type());
    RegisterTool(FillTool::type());
    RegisterTool(BombTool::type());
    RegisterTool(MagnifierTool::type());
    // Makes the host that SelectTool later looks up with ToolHost::of to pass the chosen tool to
    // this window.
    RegisterDesignWindowExtension(QStringLiteral("tools"),
                                  [](DesignWindow& window) { new ToolHost(window); });
}

} // namespace orvane
