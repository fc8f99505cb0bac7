#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

class QMdiSubWindow;

namespace orvane {

/**
 * Where a window with frame goes in room so that it lies over none of the obstacles: where it
 * is when that is clear, else the clear place nearest to it, always inside room. Where no
 * place is clear, the one covering the least of them (the nearest of those). A frame larger
 * than room stays where it is.
 */
QPoint NearestClearPlace(const QRect& frame, const QRect& room, const QList<QRect>& obstacles);

/**
 * Moves a window just opened in the main window's area, where no place of its own is given,
 * clear of the palettes (the tool windows shown above the area), which would hide its buttons.
 */
void PlaceClearOfPalettes(QMdiSubWindow* window);

} // namespace orvane
