/*
 * Chooses where a new window goes by trying a small grid of candidate positions and keeping the
 * cheapest. PlaceClearOfPalettes collects the visible tool windows as obstacles in viewport
 * coordinates, and NearestClearPlace does the geometry on plain rectangles.
 */
#include "common/window_placement.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <limits>
#include <tuple>

namespace orvane {

QPoint NearestClearPlace(const QRect& frame, const QRect& room, const QList<QRect>& obstacles)
{
    if (frame.width() > room.width() || frame.height() > room.height())
        return frame.topLeft();
    // A clear place, if there is one, touches an obstacle or the room's edge or keeps the
    // frame's own line; those are the places tried.
    QList<int> xs{frame.x(), room.left(), room.right() - frame.width() + 1};
    // bottom() is the last row inside, hence the + 1: in a room of rows 0 to 599 a frame 200 high
    // starts at 400 at the lowest.
    QList<int> ys{frame.y(), room.top(), room.bottom() - frame.height() + 1};
    for (const QRect& o : obstacles) {
        xs << o.right() + 1 << o.left() - frame.width();
        ys << o.bottom() + 1 << o.top() - frame.height();
    }
    const auto covered = [&](const QRect& r) {
        qint64 area = 0;
        for (const QRect& o : obstacles) {
            // Rectangles that do not meet give an empty one of width and height 0, which adds
            // nothing.
            const QRect both = r & o;
            area += qint64(both.width()) * both.height();
        }
        return area;
    };
    QPoint best = frame.topLeft();
    auto bestCost = std::make_tuple(std::numeric_limits<qint64>::max(), qint64(0), 0, 0);
    for (int y : ys) {
        for (int x : xs) {
            const QRect r(QPoint(x, y), frame.size());
            if (!room.contains(r))
                continue;
            const qint64 dx = x - frame.x();
            const qint64 dy = y - frame.y();
            // Tuples compare from the left: covered area first, then squared distance, then the
            // upper and finally the left place, so ties have a fixed outcome.
            const auto cost = std::make_tuple(covered(r), dx * dx + dy * dy, y, x);
            if (cost < bestCost) {
                bestCost = cost;
                best = r.topLeft();
            }
        }
    }
    return best;
}

void PlaceClearOfPalettes(QMdiSubWindow* window)
{
    QMdiArea* area = window ? window->mdiArea() : nullptr;
    if (!area)
        return;
    const QWidget* viewport = area->viewport();
    QList<QRect> palettes;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowType() == Qt::Tool) {
            const QRect at = w->frameGeometry();
            // frameGeometry is in screen coordinates, while the subwindow moves within the
            // viewport.
            palettes.append(QRect(viewport->mapFromGlobal(at.topLeft()), at.size()));
        }
    }
    window->move(NearestClearPlace(window->geometry(), viewport->rect(), palettes));
}

} // namespace orvane
