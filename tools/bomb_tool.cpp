/*
 * Turns a left press into a burst of dots, with size, spread and colouring read from the settings
 * at that moment. BombSpray supplies the dots and FirstVisibleDot the index to start painting
 * from.
 */
#include "tools/bomb_tool.h"

#include "common/object_names.h"
#include "common/settings.h"
#include "common/std_color.h"
#include "common/wait_cursor.h"
#include "common/window_openers.h"
#include "design/canvas.h"
#include "tools/bomb_spray.h"

namespace orvane {

ToolType BombTool::type()
{
    ToolType type{
        QStringLiteral("BOMB"), QStringLiteral("GroupPush3D11"), 3, 1, QStringLiteral("Bomb"),
        MakeTool<BombTool>};
    type.buttonRightPress = [] {
        ShowNamedWindow(kBombDialogName);
    };
    return type;
}

void BombTool::press(const ToolEvent& event)
{
    if (!event.left())
        return;
    WaitCursor wait;
    Canvas& canvas = context().canvas();
    const Settings& s = settings();
    // The fragment size temporarily replaces the canvas's line width; the old width goes back
    // after the last dot, so later drawing keeps its own.
    const int savedWidth = canvas.lineWidth();
    canvas.setLineWidth(s.Frag);
    const QColor fill = canvas.fillColor();
    const QList<BombDot> dots = BombSpray(event.rounded(), s.Rad, s.col == -1, BombRandom());
    // A huge fragment size makes each dot cover the canvas: only the last such dot shows.
    for (qsizetype i = FirstVisibleDot(dots, s.Frag, canvas.size()); i < dots.size(); ++i) {
        const BombDot& dot = dots[i];
        // The range test keeps -1 from being used as an index into StdColor and selects the fill
        // colour instead.
        const bool standard = dot.colorIndex >= 0 && dot.colorIndex < 16;
        canvas.wideDot(dot.pos, standard ? QColor::fromRgb(StdColor[dot.colorIndex]) : fill);
    }
    canvas.setLineWidth(savedWidth);
}

} // namespace orvane
