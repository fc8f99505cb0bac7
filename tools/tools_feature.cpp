#include "tools/tools_feature.h"

#include "common/object_names.h"
#include "common/window_openers.h"
#include "design/design_commands.h"
#include "design/design_windows.h"
#include "tools/bomb_dialog.h"
#include "tools/colors_window.h"
#include "tools/fill_line_window.h"
#include "tools/tool_host.h"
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
        static QPointer<ColorsWindow> colors;
        showOnce(colors);
    });
    RegisterWindowOpener(kFillLineWindowName, [] {
        static QPointer<FillLineWindow> fillLine;
        showOnce(fillLine);
    });
    RegisterWindowOpener(kBombDialogName, [] { ShowBombDialog(); });
    RegisterDesignWindowExtension(QStringLiteral("tools"),
                                  [](DesignWindow& window) { new ToolHost(window); });
}

} // namespace orvane
