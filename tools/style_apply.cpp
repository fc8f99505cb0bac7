#include "tools/style_apply.h"

#include "common/drawing_state.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "tools/magnifier_panel.h"
#include "tools/tool_host.h"
#include "tools/tool_selection.h"

#include <cmath>

namespace orvane {

void ApplyDrawColor(const QColor& color, bool cellCursor)
{
    for (DesignWindow* w : openDesignWindows()) {
        w->canvas().setFillColor(color);
        if (ToolHost* host = ToolHost::of(*w); host && cellCursor)
            host->magnifier().setCellCursorColor(color);
    }
    DrawingState& s = drawingState();
    s.DrawColor = color;
    s.FillColor = color;
}

void ApplyAltColor(const QColor& color)
{
    drawingState().AltColor = color;
}

void ApplyFillStyle(int style)
{
    drawingState().FillStyle = style;
    for (DesignWindow* w : openDesignWindows())
        w->canvas().setFillStyle(style);
}

void ApplyLineWidth(int element)
{
    const int width = element + 1;
    drawingState().LineWidth = width;
    const double side = std::nearbyint(double(width) * settings().GRIDS);
    for (DesignWindow* w : openDesignWindows()) {
        w->canvas().setLineWidth(width);
        ToolHost* host = ToolHost::of(*w);
        if (host && CurrentTool() == ToolKind::Erase && side > 0 && side < 32768)
            host->showToolCursor(QSize(int(side), int(side)));
    }
}

void ApplyDrawStyle(int element)
{
    drawingState().LineStyle = element;
    for (DesignWindow* w : openDesignWindows())
        w->canvas().setLineStyle(element);
}

void ApplyFont(const QFont& font, const QColor& color)
{
    DrawingState& s = drawingState();
    s.Font = font;
    s.ForeColor = color;
    for (DesignWindow* w : openDesignWindows()) {
        w->canvas().setFont(font);
        w->canvas().setForeColor(color);
    }
}

} // namespace orvane
