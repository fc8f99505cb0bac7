/*
 * Holds one drawing state for the whole run; a reset restores the struct's own defaults, while the
 * start values overwrite five fields and leave the rest alone.
 */
#include "common/drawing_state.h"

namespace orvane {

DrawingState& drawingState()
{
    static DrawingState state;
    return state;
}

void ResetDrawingState()
{
    drawingState() = DrawingState{};
}

void StartDrawingState(const QColor& paletteFillColor, const QFont& paletteFont,
                       const QColor& paletteForeColor)
{
    DrawingState& s = drawingState();
    s.StampSource = StampFromTile;
    s.FillStyle = 0;
    s.DrawColor = paletteFillColor;
    s.Font = paletteFont;
    s.ForeColor = paletteForeColor;
}

} // namespace orvane
