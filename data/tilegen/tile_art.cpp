/*
 * Paints a set of map tiles, one small function for each, into a pixel area that starts at the top
 * left corner. Render makes a transparent image of a table entry's size and passes painter, Ink
 * and size to the entry's function. The functions share a few helpers for outlined shapes and take
 * most colours through Ink, so one drawing serves both the colour and the mono picture. Later
 * shapes cover earlier ones, so the order of calls matters. StartupPicture stamps some of the
 * tiles, by their place in the table, onto a small map.
 */
#include "tile_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <cmath>

namespace tilegen {

namespace {

// The surfaces of the set.
const QColor kStone(160, 160, 160);
const QColor kDarkStone(105, 105, 105);
const QColor kWood(166, 112, 58);
const QColor kDarkWood(110, 70, 32);
const QColor kMetal(96, 100, 120);
const QColor kGold(222, 182, 44);
const QColor kWater(72, 134, 220);
const QColor kLightWater(150, 196, 240);
const QColor kLeaf(60, 150, 64);
const QColor kDarkLeaf(36, 104, 42);
const QColor kCloth(172, 38, 52);
const QColor kFlame(244, 140, 24);
const QColor kYellow(252, 224, 64);
const QColor kBone(236, 230, 206);
const QColor kHole(28, 28, 32);
const QColor kBrew(90, 190, 60);
const QColor kLinen(244, 244, 236);
const QColor kWeb(200, 200, 200);

// Pen and brush stay set on the painter afterwards, so code that wants a bare outline next has to
// clear the brush itself.
void shape(QPainter& p, const Ink& k, QColor fill)
{
    p.setPen(k.line);
    p.setBrush(fill);
}

// r is the area in pixels, outline included. A one-pixel pen makes drawRect cover one column and
// row more than its rectangle, hence the -1: {0, 0, 32, 8} paints columns 0 to 31 and rows 0 to 7.
void box(QPainter& p, const Ink& k, QRect r, QColor fill)
{
    shape(p, k, fill);
    p.drawRect(r.adjusted(0, 0, -1, -1));
}

// Takes the full pixel area as box does, so a disc of {0, 0, w, h} just fills its tile.
void disc(QPainter& p, const Ink& k, QRect r, QColor fill)
{
    shape(p, k, fill);
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
}

void poly(QPainter& p, const Ink& k, const QPolygon& points, QColor fill)
{
    shape(p, k, fill);
    p.drawPolygon(points);
}

void line(QPainter& p, QColor c, int x1, int y1, int x2, int y2, int width = 1)
{
    p.setPen(QPen(c, width, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(x1, y1, x2, y2);
}

// A filled arrow head with its tip at (x, y), pointing up (dir -1) or down (dir 1).
void arrowHead(QPainter& p, const Ink& k, int x, int y, int dir, QColor fill)
{
    // With the tip at y = 3 and dir -1 the base lies at 3 + 4 = 7, below the tip; with dir 1 it
    // lies above.
    poly(p, k, QPolygon({QPoint(x, y), QPoint(x - 4, y - 4 * dir), QPoint(x + 4, y - 4 * dir)}),
         fill);
}

// The outline is a tip over a body that is widest a third of the height above the bottom. The core
// is painted without a pen, and the painter stays so; the tiles here draw their flame last.
void flame(QPainter& p, const Ink& k, QRect r)
{
    const int cx = r.center().x();
    poly(p, k,
         QPolygon({QPoint(cx, r.top()), QPoint(r.right(), r.bottom() - r.height() / 3),
                   QPoint(cx + r.width() / 4, r.bottom()), QPoint(cx - r.width() / 4, r.bottom()),
                   QPoint(r.left(), r.bottom() - r.height() / 3)}),
         k.fill(kFlame));
    // The core takes the middle third of the width and the lower half: for {0, 0, 8, 9} it is
    // columns 2 to 5 and rows 4 to 8.
    const QRect core = r.adjusted(r.width() / 3, r.height() / 2, -r.width() / 3, 0);
    if (!core.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(k.fill(kYellow));
        p.drawEllipse(core.adjusted(0, 0, -1, -1));
    }
}

// Stairs and ladders.

void stairsUp(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    // Treads run from 1 to w - 2 to stay inside the outline; at height 32 they lie at 4, 8 and so
    // on to 28.
    for (int y = 4; y < h - 1; y += 4)
        line(p, k.line, 1, y, w - 2, y);
    line(p, k.line, w / 2, h - 5, w / 2, 6, 2);
    // Drawn after the shaft, whose upper end at row 6 disappears under the head, which spans rows
    // 3 to 7.
    arrowHead(p, k, w / 2, 3, -1, k.dark(kCloth));
}

void stairsDown(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    // Steps that narrow as they go down.
    int inset = 1;
    // Each tread loses one pixel on both sides: at 32 x 32 the first runs from 1 to 30 and the
    // seventh, at row 28, from 7 to 24.
    for (int y = 4; y < h - 1; y += 4, inset += 1)
        line(p, k.line, inset, y, w - 1 - inset, y);
    line(p, k.line, w / 2, 4, w / 2, h - 7, 2);
    arrowHead(p, k, w / 2, h - 3, 1, k.dark(kCloth));
}

void spiralStairs(QPainter& p, const Ink& k, int w, int h)
{
    disc(p, k, {0, 0, w, h}, k.fill(kStone));
    // Pixels 0 to 31 have their middle at 15.5, hence the half pixel taken off.
    const QPointF c(w / 2.0 - 0.5, h / 2.0 - 0.5);
    p.setPen(k.line);
    for (int i = 0; i < 8; ++i) {
        // Eight edges, 45 degrees apart, run from 4 pixels off the centre almost to the rim.
        const double a = i * M_PI / 4;
        p.drawLine(
            QPointF(c.x() + 4 * std::cos(a), c.y() + 4 * std::sin(a)),
            QPointF(c.x() + (w / 2.0 - 1) * std::cos(a), c.y() + (h / 2.0 - 1) * std::sin(a)));
    }
    // The post comes last and covers the inner ends of the edges.
    disc(p, k, QRect(w / 2 - 4, h / 2 - 4, 8, 8), k.fill(kDarkStone));
}

void ladder(QPainter& p, const Ink& k, int w, int h)
{
    // Rungs are 3 high with gaps of 2. They run under the rails, which are drawn after them and
    // hide their ends.
    for (int y = 3; y < h - 1; y += 5)
        box(p, k, {2, y, w - 4, 3}, k.fill(kWood));
    box(p, k, {0, 0, 4, h}, k.fill(kDarkWood));
    box(p, k, {w - 4, 0, 4, h}, k.fill(kDarkWood));
}

// Doors and openings.

void door(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWood));
    // Seams between boards 6 pixels wide; the bound w - 2 keeps a seam off the right outline.
    for (int x = 6; x < w - 2; x += 6)
        line(p, k.line, x, 1, x, h - 2);
}

void doubleDoor(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w / 2, h}, k.fill(kWood));
    // The right leaf takes what is left of the width, so an odd width leaves no gap.
    box(p, k, {w / 2, 0, w - w / 2, h}, k.fill(kWood));
    line(p, k.line, w / 2 - 1, 0, w / 2 - 1, h - 1, 2);
}

void secretDoor(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    // An "S" across the wall.
    const int c = w / 2;
    // The stroke goes from top right to bottom left through six points; at 32 x 8 it uses columns
    // 13 to 19 and rows 1 to 6. A polyline is not filled, so the brush left by box does no harm.
    p.setPen(QPen(k.dark(kCloth), 1));
    p.drawPolyline(QPolygon({QPoint(c + 3, 1), QPoint(c - 3, 1), QPoint(c - 3, h / 2 - 1),
                             QPoint(c + 3, h / 2), QPoint(c + 3, h - 2), QPoint(c - 3, h - 2)}));
}

void lockedDoor(QPainter& p, const Ink& k, int w, int h)
{
    door(p, k, w, h);
    // The lock plate lies over the seams of the plain door.
    box(p, k, {w / 2 - 3, 1, 6, h - 2}, k.fill(kGold));
    // Two thin lines side by side form the keyhole; one line of width 2 would reach further up and
    // down because of its caps.
    line(p, k.line, w / 2 - 1, 3, w / 2 - 1, h - 4);
    line(p, k.line, w / 2, 3, w / 2, h - 4);
}

void portcullis(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, 4, h}, k.fill(kDarkStone));
    box(p, k, {w - 4, 0, 4, h}, k.fill(kDarkStone));
    // At width 32 the bars stand at 6, 10 and so on to 26, clear of the posts, which fill columns
    // 0 to 3 and 28 to 31.
    for (int x = 6; x < w - 5; x += 4)
        line(p, k.dark(kMetal), x, 0, x, h - 1, 2);
    line(p, k.dark(kMetal), 4, h / 2, w - 5, h / 2);
}

void archway(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, 6, h}, k.fill(kStone));
    box(p, k, {w - 6, 0, 6, h}, k.fill(kStone));
    p.setPen(QPen(k.line, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    // The arc's rectangle is about twice the tile's height, so its upper half alone fills the
    // tile. Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock; 180 * 16
    // is that upper half.
    p.drawArc(QRect(3, 2, w - 7, h * 2 - 4), 0, 180 * 16);
}

// Walls.

void bricks(QPainter& p, const Ink& k, QRect r)
{
    // Courses are 4 rows high and joints 8 pixels apart, with every second course shifted by 4.
    // For {0, 0, 32, 8} the joints are at 8, 16 and 24, then at 4, 12, 20 and 28. Only the joints
    // are drawn: the caller fills and outlines the wall first.
    for (int y = r.top(); y < r.bottom(); y += 4) {
        const bool odd = ((y - r.top()) / 4) % 2;
        if (y > r.top())
            line(p, k.line, r.left() + 1, y, r.right() - 1, y);
        // The last course is cut at bottom - 1 so that its joints stop before the outline.
        for (int x = r.left() + (odd ? 4 : 8); x < r.right(); x += 8)
            line(p, k.line, x, y + 1, x, std::min(y + 3, r.bottom() - 1));
    }
}

void wall(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    bricks(p, k, {0, 0, w, h});
}

// An L with arms 8 pixels thick. The brick pattern covers the upper arm right of the corner; the
// joints of the other arm are at fixed rows that suit a height of 32.
void wallCorner(QPainter& p, const Ink& k, int w, int h)
{
    poly(p, k,
         QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, 7), QPoint(7, 7), QPoint(7, h - 1),
                   QPoint(0, h - 1)}),
         k.fill(kStone));
    bricks(p, k, {8, 0, w - 8, 8});
    line(p, k.line, 1, 12, 6, 12);
    line(p, k.line, 1, 20, 6, 20);
    line(p, k.line, 1, 28, 6, 28);
}

void wallT(QPainter& p, const Ink& k, int w, int h)
{
    // Left edge of the stem, which is 8 wide and centred: 12 for a width of 32, so the stem spans
    // columns 12 to 19.
    const int l = w / 2 - 4;
    poly(p, k,
         QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w - 1, 7), QPoint(l + 7, 7),
                   QPoint(l + 7, h - 1), QPoint(l, h - 1), QPoint(l, 7), QPoint(0, 7)}),
         k.fill(kStone));
    bricks(p, k, {0, 0, w, 8});
    line(p, k.line, l + 1, 16, l + 6, 16);
    line(p, k.line, l + 1, 24, l + 6, 24);
}

void wallEnd(QPainter& p, const Ink& k, int w, int h)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(w - h / 2 - 1, 0);
    // Starts at the top of the arc, where the line before it ended, and turns clockwise through
    // half a circle down to row h - 1.
    path.arcTo(QRectF(w - h - 1, 0, h, h - 1), 90, -180);
    path.lineTo(0, h - 1);
    path.closeSubpath();
    p.setPen(k.line);
    p.setBrush(k.fill(kStone));
    p.drawPath(path);
    // The pattern stops at w - h, before the rounding begins.
    bricks(p, k, {0, 0, w - h, h});
}

// Pillars, statues and furniture.

void roundPillar(QPainter& p, const Ink& k, int w, int h)
{
    disc(p, k, {0, 0, w, h}, k.fill(kStone));
    p.setPen(k.line);
    p.setBrush(Qt::NoBrush);
    // From 30 to 150 degrees, so the inner line follows only the upper side.
    p.drawArc(QRect(3, 3, w - 7, h - 7), 30 * 16, 120 * 16);
}

void squarePillar(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    box(p, k, {3, 3, w - 6, h - 6}, k.fill(kDarkStone));
}

void statue(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    disc(p, k, {w / 2 - 3, 3, 7, 7}, k.fill(kBone));
    // The body starts at row 10, right below the head, which takes rows 3 to 9.
    poly(p, k, QPolygon({QPoint(w / 2, 10), QPoint(w - 6, h - 4), QPoint(5, h - 4)}),
         k.fill(kBone));
    line(p, k.line, 4, 13, w - 5, 13);
}

void altar(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kStone));
    box(p, k, {3, 3, w - 6, h - 6}, k.fill(kLinen));
    disc(p, k, {1, 1, 4, 4}, k.fill(kYellow));
    disc(p, k, {w - 5, 1, 4, 4}, k.fill(kYellow));
    line(p, k.dark(kCloth), w / 2, 4, w / 2, h - 5);
    line(p, k.dark(kCloth), w / 2 - 3, 7, w / 2 + 3, 7);
}

// The parts overlap by one pixel so that neighbours share an outline rather than showing a double
// one. The seat ends two rows above the bottom, which lets the arms stand out in front.
void throne(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, 7}, k.fill(kGold));
    box(p, k, {0, 6, 5, h - 6}, k.fill(kGold));
    box(p, k, {w - 5, 6, 5, h - 6}, k.fill(kGold));
    box(p, k, {4, 6, w - 8, h - 8}, k.fill(kCloth));
}

void table(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWood));
    for (int y = 6; y < h - 2; y += 6)
        line(p, k.line, 1, y, w - 2, y);
}

void chair(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {2, 4, w - 4, h - 4}, k.fill(kWood));
    // The back covers the seat's first row. It is at the top, so an unturned chair faces down.
    box(p, k, {0, 0, w, 5}, k.fill(kDarkWood));
}

void bed(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kDarkWood));
    box(p, k, {2, 2, w - 4, h - 4}, k.fill(kLinen));
    box(p, k, {4, 3, w - 8, 7}, k.fill(kLinen));
    // The blanket ends on the same row as the sheet under it: 13 + h - 15 equals 2 + h - 4.
    box(p, k, {2, 13, w - 4, h - 15}, k.fill(kCloth));
    line(p, k.line, 3, 16, w - 4, 16);
}

void chest(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWood));
    line(p, k.dark(kMetal), 4, 1, 4, h - 2, 2);
    line(p, k.dark(kMetal), w - 5, 1, w - 5, h - 2, 2);
    line(p, k.line, 1, 5, w - 2, 5);
    // Drawn last, as the lock sits across the lid line at row 5.
    box(p, k, {w / 2 - 2, 3, 5, 5}, k.fill(kGold));
}

void barrel(QPainter& p, const Ink& k, int w, int h)
{
    disc(p, k, {0, 0, w, h}, k.fill(kWood));
    p.setPen(k.line);
    p.setBrush(Qt::NoBrush);
    // The size is w - 7 and not w - 6 because the pen adds a pixel: at 16 the ring runs from 3 to
    // 12, with 3 pixels free on each side.
    p.drawEllipse(QRect(3, 3, w - 7, h - 7));
    disc(p, k, {w / 2 - 2, h / 2 - 2, 4, 4}, k.fill(kDarkWood));
}

void crate(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWood));
    box(p, k, {2, 2, w - 4, h - 4}, k.fill(kWood));
    line(p, k.line, 2, 2, w - 3, h - 3);
    line(p, k.line, w - 3, 2, 2, h - 3);
}

void bookshelf(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kDarkWood));
    const QColor spines[] = {kCloth, kWater, kLeaf, kGold, kMetal};
    int i = 0;
    // Books are 4 wide. In each group of three the middle one starts a row lower and is a row
    // shorter, so all feet stay on row h - 4. Colours repeat after five books; a width of 48 holds
    // 11.
    for (int x = 2; x + 3 < w - 1; x += 4, ++i)
        box(p, k, {x, 2 + (i % 3 == 1 ? 1 : 0), 4, h - 5 - (i % 3 == 1 ? 1 : 0)},
            k.fill(spines[i % 5]));
}

// Water, holes and the floor.

void fountain(QPainter& p, const Ink& k, int w, int h)
{
    disc(p, k, {0, 0, w, h}, k.fill(kStone));
    disc(p, k, {5, 5, w - 10, h - 10}, k.fill(kWater));
    // The light ripple colour does not go through k.fill, so the mono case is chosen here.
    p.setPen(k.mono ? k.line : kLightWater);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(11, 11, w - 23, h - 23));
    // The column stands over the water and the ripple, and its own small basin goes on top.
    disc(p, k, {w / 2 - 6, h / 2 - 6, 12, 12}, k.fill(kStone));
    disc(p, k, {w / 2 - 2, h / 2 - 2, 4, 4}, k.fill(kWater));
}

void well(QPainter& p, const Ink& k, int w, int h)
{
    disc(p, k, {0, 0, w, h}, k.fill(kStone));
    disc(p, k, {6, 6, w - 12, h - 12}, k.dark(kWater));
    // The beam spans the whole tile and therefore has to follow both discs.
    box(p, k, {0, h / 2 - 2, w, 4}, k.fill(kWood));
}

void trapdoor(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWood));
    for (int x = 6; x < w - 2; x += 6)
        line(p, k.line, x, 1, x, h - 2);
    p.setPen(k.dark(kMetal));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRect(w / 2 - 3, h / 2 - 3, 6, 6));
}

void pit(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kDarkStone));
    box(p, k, {4, 4, w - 8, h - 8}, k.dark(kHole));
    p.setPen(k.line);
    // The four lines join the outer corners to those of the floor, 4 pixels in, which gives the
    // walls their slope.
    p.drawLine(0, 0, 4, 4);
    p.drawLine(w - 1, 0, w - 5, 4);
    p.drawLine(0, h - 1, 4, h - 5);
    p.drawLine(w - 1, h - 1, w - 5, h - 5);
}

void rubble(QPainter& p, const Ink& k, int, int)
{
    // The stones have fixed coordinates up to 30 and ignore the size passed in, so the table entry
    // must stay at least 32 x 32 to show them whole.
    const QPolygon stones[] = {
        QPolygon({QPoint(2, 4), QPoint(9, 2), QPoint(12, 8), QPoint(6, 12), QPoint(1, 9)}),
        QPolygon({QPoint(16, 3), QPoint(22, 1), QPoint(25, 6), QPoint(19, 9)}),
        QPolygon({QPoint(24, 12), QPoint(30, 14), QPoint(29, 21), QPoint(22, 19)}),
        QPolygon({QPoint(9, 16), QPoint(17, 14), QPoint(20, 22), QPoint(12, 25), QPoint(7, 21)}),
        QPolygon({QPoint(2, 24), QPoint(6, 23), QPoint(7, 29), QPoint(2, 30)}),
        QPolygon({QPoint(20, 26), QPoint(27, 25), QPoint(28, 30), QPoint(21, 30)}),
        QPolygon({QPoint(14, 9), QPoint(17, 10), QPoint(15, 12)}),
    };
    int i = 0;
    // The shades alternate, beginning with the dark one.
    for (const QPolygon& s : stones)
        poly(p, k, s, k.fill(i++ % 2 ? kStone : kDarkStone));
}

void rug(QPainter& p, const Ink& k, int w, int h)
{
    // The fringe fills the 3 rows above and below the cloth, which is why the cloth starts at row
    // 3 and is h - 6 high.
    for (int x = 4; x < w - 4; x += 3) {
        line(p, k.line, x, 0, x, 2);
        line(p, k.line, x, h - 3, x, h - 1);
    }
    box(p, k, {0, 3, w, h - 6}, k.fill(kCloth));
    p.setPen(k.mono ? k.line : kGold);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(3, 6, w - 7, h - 13));
    poly(p, k,
         QPolygon({QPoint(w / 2, 9), QPoint(w / 2 + 8, h / 2), QPoint(w / 2, h - 10),
                   QPoint(w / 2 - 8, h / 2)}),
         k.fill(kGold));
}

void water(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {0, 0, w, h}, k.fill(kWater));
    p.setPen(k.mono ? k.line : kLightWater);
    p.setBrush(Qt::NoBrush);
    for (int y = 5; y < h - 2; y += 8) {
        // Every other row of waves is shifted by 4. At 32 x 32 the rows at 5 and 21 have crests at
        // 2, 12 and 22, those at 13 and 29 at 6 and 16.
        const int shift = (y / 8) % 2 ? 4 : 0;
        for (int x = 2 + shift; x + 6 < w; x += 10)
            p.drawArc(QRect(x, y, 6, 4), 0, 180 * 16);
    }
}

void bridge(QPainter& p, const Ink& k, int w, int h)
{
    // Only whole planks are laid: a height of 64 takes 16. The rails then cover their ends.
    for (int y = 0; y + 4 <= h; y += 4)
        box(p, k, {3, y, w - 6, 4}, k.fill(kWood));
    box(p, k, {0, 0, 4, h}, k.fill(kDarkWood));
    box(p, k, {w - 4, 0, 4, h}, k.fill(kDarkWood));
}

// Light and fire.

void torch(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {w / 2 - 2, h / 2, 4, h - h / 2}, k.fill(kDarkWood));
    // The flame reaches one row into the handle, so no gap shows between them.
    flame(p, k, {0, 0, w, h / 2 + 1});
}

void brazier(QPainter& p, const Ink& k, int w, int h)
{
    // The three legs come first, and the bowl hides their inner ends.
    line(p, k.dark(kMetal), 1, h - 2, 5, h - 6, 2);
    line(p, k.dark(kMetal), w - 2, h - 2, w - 6, h - 6, 2);
    line(p, k.dark(kMetal), w / 2, 1, w / 2, 5, 2);
    disc(p, k, {3, 3, w - 6, h - 6}, k.fill(kMetal));
    flame(p, k, {7, 6, w - 14, h - 12});
}

void campfire(QPainter& p, const Ink& k, int w, int h)
{
    const QPointF c(w / 2.0, h / 2.0);
    for (int i = 0; i < 8; ++i) {
        const double a = i * M_PI / 4;
        // Rounds a point on the ring to a pixel, then steps back 2 to centre a stone 5 wide. At 24
        // the first stone is at 12 + 9 - 2 = 19 and ends at 23, the tile's last column.
        const int x = static_cast<int>(std::lround(c.x() + (w / 2.0 - 3) * std::cos(a))) - 2;
        const int y = static_cast<int>(std::lround(c.y() + (h / 2.0 - 3) * std::sin(a))) - 2;
        disc(p, k, {x, y, 5, 5}, k.fill(kStone));
    }
    line(p, k.dark(kDarkWood), 7, 7, w - 8, h - 8, 2);
    line(p, k.dark(kDarkWood), w - 8, 7, 7, h - 8, 2);
    // Last, over the place where the logs cross.
    flame(p, k, {w / 2 - 4, h / 2 - 5, 8, 9});
}

// Things of the dead and the dark.

void coffin(QPainter& p, const Ink& k, int w, int h)
{
    poly(p, k,
         QPolygon({QPoint(4, 0), QPoint(w - 5, 0), QPoint(w - 1, 10), QPoint(w - 3, h - 1),
                   QPoint(2, h - 1), QPoint(0, 10)}),
         k.fill(kDarkWood));
    // The cross has fixed rows for a height of 40; in mono it takes the line colour, as gold is
    // not passed through k.fill.
    const QColor cross = k.mono ? k.line : kGold;
    line(p, cross, w / 2, 6, w / 2, 22);
    line(p, cross, w / 2 - 3, 11, w / 2 + 3, 11);
}

void cage(QPainter& p, const Ink& k, int w, int h)
{
    for (int x = 4; x < w - 3; x += 4)
        line(p, k.dark(kMetal), x, 1, x, h - 2);
    for (int y = 4; y < h - 3; y += 8)
        line(p, k.dark(kMetal), 1, y, w - 2, y);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(k.dark(kMetal), 2));
    // The frame is inset by one pixel because half of the 2-pixel pen falls outside the rectangle.
    p.drawRect(QRect(1, 1, w - 3, h - 3));
}

void lever(QPainter& p, const Ink& k, int w, int h)
{
    box(p, k, {2, h - 6, w - 4, 6}, k.fill(kMetal));
    line(p, k.line, w / 2, h - 5, w - 5, 4, 2);
    // The knob covers the upper end of the rod.
    disc(p, k, {w - 8, 1, 6, 6}, k.fill(kCloth));
}

void skeleton(QPainter& p, const Ink& k, int w, int h)
{
    const QColor bone = k.mono ? QColor(Qt::black) : QColor(150, 140, 110);
    const int c = w / 2;
    line(p, bone, c, 8, c, 20);
    // Three ribs, at rows 10, 13 and 16.
    for (int y = 10; y <= 16; y += 3)
        line(p, bone, c - 5, y, c + 5, y);
    line(p, bone, c - 2, 9, c - 9, 17);
    line(p, bone, c + 2, 9, c + 9, 17);
    line(p, bone, c, 20, c - 6, h - 2);
    line(p, bone, c, 20, c + 6, h - 2);
    // The skull hides the top of the spine; the eyes have to follow it.
    disc(p, k, {c - 4, 0, 9, 9}, k.fill(kBone));
    p.setPen(k.line);
    p.drawPoint(c - 2, 4);
    p.drawPoint(c + 2, 4);
}

void web(QPainter& p, const Ink& k, int w, int h)
{
    const QColor thread = k.mono ? QColor(Qt::black) : kWeb;
    p.setPen(thread);
    p.setBrush(Qt::NoBrush);
    // Five threads fan out from the top left corner in steps of 22.5 degrees, from the upper edge
    // to the left one.
    for (int i = 0; i <= 4; ++i) {
        const double a = i * M_PI / 8;
        p.drawLine(QPointF(0, 0), QPointF((w - 1) * std::cos(a), (h - 1) * std::sin(a)));
    }
    // The circles are centred on that corner. 270 to 360 degrees is their lower right quarter, the
    // only part within the tile.
    for (int r = 8; r < w; r += 8)
        p.drawArc(QRect(-r, -r, 2 * r, 2 * r), 270 * 16, 90 * 16);
}

void cauldron(QPainter& p, const Ink& k, int w, int h)
{
    line(p, k.line, 1, h / 2, 4, h / 2, 2);
    line(p, k.line, w - 5, h / 2, w - 2, h / 2, 2);
    // The pot covers the inner ends of the two handles.
    disc(p, k, {3, 2, w - 6, h - 4}, k.dark(QColor(52, 52, 58)));
    disc(p, k, {6, 5, w - 12, h - 10}, k.fill(kBrew));
}

// Outdoors.

void tree(QPainter& p, const Ink& k, int w, int h)
{
    const QRect lobes[] = {{4, 8, 20, 20},  {16, 2, 22, 22},  {24, 14, 22, 22},
                           {8, 22, 22, 22}, {18, 24, 22, 22}, {12, 12, 24, 24}};
    // Overlapping outlined discs make the crown. Their places are fixed for a tile of 48 x 48;
    // only the trunk follows the size.
    for (const QRect& r : lobes)
        disc(p, k, r, k.fill(kLeaf));
    p.setPen(k.mono ? k.line : kDarkLeaf);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRect(14, 14, 20, 20), 200 * 16, 120 * 16);
    disc(p, k, {w / 2 - 3, h / 2 - 3, 6, 6}, k.fill(kDarkWood));
}

// Fixed coordinates from 0 to 31, whatever size is passed; the two open lines are cracks.
void boulder(QPainter& p, const Ink& k, int, int)
{
    poly(p, k,
         QPolygon({QPoint(6, 2), QPoint(20, 0), QPoint(29, 7), QPoint(31, 19), QPoint(24, 30),
                   QPoint(10, 31), QPoint(1, 23), QPoint(0, 10)}),
         k.fill(kStone));
    p.setPen(k.line);
    p.drawPolyline(QPolygon({QPoint(10, 6), QPoint(14, 13), QPoint(12, 20)}));
    p.drawPolyline(QPolygon({QPoint(22, 14), QPoint(19, 22), QPoint(23, 27)}));
}

} // namespace

// The list is built on the first call and shared from then on. An entry's place matters:
// StartupPicture asks for tiles by number counted from 1, so a new entry anywhere but at the end
// shifts the numbers after it.
const QList<TileArt>& TileSet()
{
    static const QList<TileArt> set = {
        {"STAIRSUP", "Stairs", {32, 32}, stairsUp},
        {"STAIRSDN", "Stairs Down", {32, 32}, stairsDown},
        {"SPIRAL", "Spiral Stairs", {32, 32}, spiralStairs},
        {"LADDER", "Ladder", {16, 32}, ladder},
        {"DOOR", "Door", {32, 8}, door},
        {"DOOR2", "Double Door", {48, 8}, doubleDoor},
        {"SECRET", "Secret Door", {32, 8}, secretDoor},
        {"LOCKED", "Locked Door", {32, 8}, lockedDoor},
        {"PORTC", "Portcullis", {32, 8}, portcullis},
        {"ARCH", "Archway", {32, 16}, archway},
        {"WALL", "Wall", {32, 8}, wall},
        {"WALLL", "Wall Corner", {32, 32}, wallCorner},
        {"WALLT", "Wall T", {32, 32}, wallT},
        {"WALLEND", "Wall End", {32, 8}, wallEnd},
        {"PILLARR", "Round Pillar", {16, 16}, roundPillar},
        {"PILLARS", "Square Pillar", {16, 16}, squarePillar},
        {"STATUE", "Statue", {24, 24}, statue},
        {"ALTAR", "Altar", {32, 16}, altar},
        {"THRONE", "Throne", {24, 24}, throne},
        {"TABLE", "Table", {40, 24}, table},
        {"CHAIR", "Chair", {16, 16}, chair},
        {"BED", "Bed", {24, 40}, bed},
        {"CHEST", "Chest", {24, 16}, chest},
        {"BARREL", "Barrel", {16, 16}, barrel},
        {"CRATE", "Crate", {16, 16}, crate},
        {"BOOKS", "Bookshelf", {48, 16}, bookshelf},
        {"FOUNTAIN", "Fountain", {48, 48}, fountain},
        {"WELL", "Well", {32, 32}, well},
        {"TRAPDOOR", "Trapdoor", {24, 24}, trapdoor},
        {"PIT", "Pit", {32, 32}, pit},
        {"RUBBLE", "Rubble", {32, 32}, rubble},
        {"TORCH", "Torch", {8, 16}, torch},
        {"BRAZIER", "Brazier", {24, 24}, brazier},
        {"RUG", "Rug", {48, 32}, rug},
        {"COFFIN", "Coffin", {16, 40}, coffin},
        {"CAGE", "Cage", {32, 32}, cage},
        {"LEVER", "Lever", {16, 16}, lever},
        {"TREE", "Tree", {48, 48}, tree},
        {"BOULDER", "Boulder", {32, 32}, boulder},
        {"CAMPFIRE", "Campfire", {24, 24}, campfire},
        {"BRIDGE", "Bridge", {32, 64}, bridge},
        {"WATER", "Water", {32, 32}, water},
        {"SKELETON", "Skeleton", {24, 32}, skeleton},
        {"WEB", "Web", {32, 32}, web},
        {"CAULDRON", "Cauldron", {24, 24}, cauldron},
    };
    return set;
}

QImage Render(const TileArt& art, bool mono)
{
    QImage image(art.size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    // Without antialiasing, edges get no half-transparent pixels against the clear ground.
    p.setRenderHint(QPainter::Antialiasing, false);
    Ink ink;
    ink.mono = mono;
    art.draw(p, ink, art.size.width(), art.size.height());
    return image;
}

QImage StartupPicture()
{
    constexpr int kSide = 144;
    QImage image(kSide, kSide, QImage::Format_RGB32);
    image.fill(QColor(192, 192, 192));
    QPainter p(&image);
    // A sheet of map paper with a few rooms.
    const QRect sheet(8, 8, kSide - 16, kSide - 16);
    p.fillRect(sheet, QColor(250, 246, 232));
    p.setPen(QColor(214, 208, 190));
    // One dot every 8 pixels from 8 to 128, the same step as the grid of the rooms' corners.
    for (int x = sheet.left(); x <= sheet.right(); x += 8)
        for (int y = sheet.top(); y <= sheet.bottom(); y += 8)
            p.drawPoint(x, y);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(16, 16, 48, 40));
    p.drawRect(QRect(80, 24, 48, 56));
    p.drawRect(QRect(24, 80, 56, 48));
    // The two passages start and end exactly on room walls: the first room ends at x = 64 and y =
    // 56, its neighbours begin at x = 80 and y = 80.
    p.drawLine(64, 36, 80, 36);
    p.drawLine(40, 56, 40, 80);
    auto stamp = [&p](int item, QPoint at) {
        const QList<TileArt>& set = TileSet();
        // Item numbers count from 1, list positions from 0: item 5 is set[4], the door. There is
        // no range check, so each number used must exist in TileSet.
        p.drawImage(at, Render(set[item - 1], false));
    };
    stamp(1, {24, 20});
    stamp(27, {82, 30});
    stamp(20, {32, 96});
    stamp(23, {52, 84});
    stamp(5, {48, 52});
    stamp(32, {116, 64});
    p.setPen(QPen(QColor(120, 90, 40), 2));
    p.drawRect(sheet.adjusted(0, 0, -1, -1));
    return image;
}

} // namespace tilegen
