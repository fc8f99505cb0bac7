#pragma once

#include <QColor>
#include <QFont>

namespace orvane {

// Palette choices, kept program-wide and applied at once to every open design window.

/** A left press on a swatch: DrawColor and every canvas's fill colour; with cellCursor also
 * every magnifier cell cursor. */
void ApplyDrawColor(const QColor& color, bool cellCursor);
/** A right press on a swatch: AltColor. */
void ApplyAltColor(const QColor& color);
/** The remembered fill style and every canvas's fill style. */
void ApplyFillStyle(int style);
/** Line width option element k: every canvas's line width k + 1; under ERASE every eraser
 * square (k + 1) x GRIDS. */
void ApplyLineWidth(int element);
/** Draw style option element k: every canvas's line style k. */
void ApplyDrawStyle(int element);
/** The font chooser's choice: the current font and fore colour, and every canvas's. */
void ApplyFont(const QFont& font, const QColor& color);

} // namespace orvane
