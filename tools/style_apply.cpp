/*
 * Stores each palette choice in the shared drawing state and, for all but the alternate colour,
 * pushes it to the canvas of every open design window. The stored copy serves windows opened
 * later, because ToolHost's constructor sets up its canvas from it.
 */
#include "tools/style_apply.h"

#include "common/drawing_state.h"
#include "design/canvas.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "tools/tool_host.h"

namespace orvane {

void ApplyDrawColor(const QColor& color, bool cellCursor)
{
    for (DesignWindow* w : openDesignWindows()) {
        w->canvas().setFillColor(color);
        // A window without a host still gets the canvas colour; only the message to its tools is
        // skipped.
        if (ToolHost* host = ToolHost::of(*w); host && cellCursor)
            host->drawColorChosen(color);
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
    // Options count from 0 and widths from 1: element 0 gives width 1, element 4 gives 5.
    const int width = element + 1;
    drawingState().LineWidth = width;
    for (DesignWindow* w : openDesignWindows()) {
        w->canvas().setLineWidth(width);
        if (ToolHost* host = ToolHost::of(*w))
            host->lineWidthChosen(width);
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
