/*
 * Checks the drawing tools from the bottom up: first the raster routines on bare images, then
 * Canvas, then whole tools on a design window, and last the palette, colour, fill and bomb
 * windows. The window tests hand mouse and key events straight to a ToolHost, which passes them to
 * the selected tool, and then read the canvas image back pixel by pixel. Settings, drawing state,
 * the design registry and the selected tool are shared by the whole process, so ToolsTest puts
 * them into a known state before a test and back afterwards.
 */
#include "common/design_registry.h"
#include "common/drawing_state.h"
#include "common/profile.h"
#include "common/settings.h"
#include "common/std_color.h"
#include "common/window_openers.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "links/link_events.h"
#include "opener_override.h"
#include "scripted_prompter.h"
#include "tools/bomb_dialog.h"
#include "tools/bomb_spray.h"
#include "tools/colors_window.h"
#include "tools/fill_line_window.h"
#include "tools/fill_pattern.h"
#include "tools/flood_fill.h"
#include "tools/font_chooser.h"
#include "tools/magnifier_cells.h"
#include "tools/magnifier_panel.h"
#include "tools/magnifier_tool.h"
#include "tools/rubber_band_tool.h"
#include "tools/tool_host.h"
#include "tools/tool_registry.h"
#include "tools/tool_selection.h"
#include "tools/tools_palette.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace orvane;

namespace {

// The alpha byte is ff because QImage::pixel() reports opaque pixels that way; a constant without
// it would never equal a pixel of an RGB32 image.
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kBlue = 0xff0000ffu;

QImage whiteImage(int w, int h)
{
    // A new QImage holds uninitialised memory, so the fill is what makes the starting picture
    // defined.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Counts the pixels that differ from color in any of the 32 bits, alpha included. A result of 0
// therefore means the whole image has that one colour, which is how many tests below say that
// nothing was drawn.
int countNot(const QImage& image, QRgb color)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) != color;
    }
    return n;
}

// A black box outline from (x1, y1) to (x2, y2), both included.
void blackBox(QImage& image, int x1, int y1, int x2, int y2)
{
    // The corners belong to both loops and are simply set twice. The coordinates must lie inside
    // the image, since setPixel() does not clip, and the inside of the box is left as it was.
    for (int x = x1; x <= x2; ++x) {
        image.setPixel(x, y1, kBlack);
        image.setPixel(x, y2, kBlack);
    }
    for (int y = y1; y <= y2; ++y) {
        image.setPixel(x1, y, kBlack);
        image.setPixel(x2, y, kBlack);
    }
}

} // namespace

// ---- Raster work --------------------------------------------------------------------------

TEST(FloodFill, FillsOnlyTheWhiteRegionClosedByBlackLines)
{
    // With walls at x 10 and 30 and y 10 and 25, the white inside runs from (11, 11) to (29, 24).
    // The two-point QRect includes both corners, so the returned box must match the painted pixels
    // exactly.
    QImage image = whiteImage(60, 40);
    blackBox(image, 10, 10, 30, 25);
    const QRect filled = FloodFill(image, QPoint(20, 15), kRed, FillSolid);
    EXPECT_EQ(filled, QRect(QPoint(11, 11), QPoint(29, 24)));
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 60; ++x) {
            const bool edge = ((x == 10 || x == 30) && y >= 10 && y <= 25) ||
                              ((y == 10 || y == 25) && x >= 10 && x <= 30);
            // The whole image is compared, not samples, so a leak through the wall, a painted wall
            // pixel or an unfilled corner fails at its own position.
            const bool inside = x > 10 && x < 30 && y > 10 && y < 25;
            const QRgb want = edge ? kBlack : inside ? kRed : kWhite;
            ASSERT_EQ(image.pixel(x, y), want) << x << "," << y;
        }
    }
}

// Five ways to paint nothing: a seed on the wall at (5, 10), one on an almost white pixel, one
// left of the image, one in row 30 of an image whose last row is 29, and a good white seed with
// the transparent style. The answer is an empty rectangle each time, and one comparison at the end
// shows that no call touched the image.
TEST(FloodFill, PaintsNothingOnANonWhitePixelOrOutside)
{
    QImage image = whiteImage(30, 30);
    blackBox(image, 5, 5, 20, 20);
    image.setPixel(12, 12, 0xfffefefeu); // almost white is not white
    const QImage before = image.copy();
    EXPECT_TRUE(FloodFill(image, QPoint(5, 10), kRed, FillSolid).isEmpty());
    EXPECT_TRUE(FloodFill(image, QPoint(12, 12), kRed, FillSolid).isEmpty());
    EXPECT_TRUE(FloodFill(image, QPoint(-1, 3), kRed, FillSolid).isEmpty());
    EXPECT_TRUE(FloodFill(image, QPoint(3, 30), kRed, FillSolid).isEmpty());
    EXPECT_TRUE(FloodFill(image, QPoint(3, 3), kRed, FillTransparent).isEmpty());
    EXPECT_EQ(image, before);
}

TEST(FloodFill, DiagonalGapsDoNotLeak)
{
    // A diagonal line of single pixels closes the corner: the fill is 4-connected.
    QImage image = whiteImage(20, 20);
    // The line holds the pixels with x + y = 19. A step to one of the four neighbours changes that
    // sum by one, so a fill starting at sum 0 cannot get from 18 to 20 without landing on black.
    // That is why (10, 8) turns red while (10, 10) stays white.
    for (int i = 0; i < 20; ++i)
        image.setPixel(i, 19 - i, kBlack);
    FloodFill(image, QPoint(0, 0), kRed, FillSolid);
    EXPECT_EQ(image.pixel(0, 0), kRed);
    EXPECT_EQ(image.pixel(18, 18), kWhite);
    EXPECT_EQ(image.pixel(10, 8), kRed);
    EXPECT_EQ(image.pixel(10, 10), kWhite);
}

TEST(FloodFill, HatchStylesPaintTheirPatternAndLeaveTheRestWhite)
{
    // The expected pattern is asked for with image coordinates, so the hatch is anchored to the
    // image and not to the seed or the region. Gaps in the pattern stay white, yet the fill must
    // still travel through them to reach the lines beyond.
    for (int style : {FillHorizontal, FillVertical, FillUpwardDiagonal, FillDownwardDiagonal,
                      FillCross, FillDiagonalCross}) {
        SCOPED_TRACE(style);
        QImage image = whiteImage(40, 40);
        blackBox(image, 0, 0, 39, 39);
        FloodFill(image, QPoint(20, 20), kBlue, style);
        for (int y = 1; y < 39; ++y) {
            for (int x = 1; x < 39; ++x)
                ASSERT_EQ(image.pixel(x, y), FillStyleCovers(style, x, y) ? kBlue : kWhite);
        }
    }
}

TEST(FloodFill, AWhiteFillAndAMazeEnd)
{
    // A white fill changes nothing and must still end.
    QImage image = whiteImage(50, 50);
    // The region's box is returned even though no pixel changes its value. A fill that told
    // visited pixels from new ones by their colour would go round for ever here.
    EXPECT_EQ(FloodFill(image, QPoint(25, 25), kWhite, FillSolid), image.rect());
    EXPECT_EQ(countNot(image, kWhite), 0);

    // A serpentine one pixel wide: every row of the path is reached through its ends.
    const int side = 401;
    QImage maze = whiteImage(side, side);
    // Odd rows are walls with a single opening, which alternates between the ends: row 1 opens at
    // x = 400, row 3 at x = 0, row 5 at x = 400 again. The one way through therefore runs the full
    // length of each even row.
    for (int y = 1; y < side; y += 2) {
        for (int x = 0; x < side; ++x)
            maze.setPixel(x, y, kBlack);
        maze.setPixel((y / 2) % 2 ? 0 : side - 1, y, kWhite); // the turn
    }
    FloodFill(maze, QPoint(0, 0), kRed, FillSolid);
    EXPECT_EQ(maze.pixel(side - 1, side - 1), kRed);
    EXPECT_EQ(maze.pixel(side / 2, side - 1), kRed);
    // The path has 201 open rows of 401 pixels and 200 turns, 80801 red pixels in all. The walls
    // keep 200 x 400 = 80000 black ones, and the two add up to 401 x 401, so no white pixel can be
    // left over.
    EXPECT_EQ(countNot(maze, kBlack), side * (side / 2 + 1) + side / 2);
    EXPECT_EQ(countNot(maze, kRed), (side / 2) * (side - 1));
}

// The fill one pixel at a time, as the span fill must give it: every white pixel 4-connected to
// the seed gets the colour where the style paints it; returns the region's bounding box.
QRect plainFloodFill(QImage& image, QPoint seed, QRgb color, int style)
{
    // The bounds are tested first because pixel() must not be asked for a point outside the image.
    // The mask drops alpha, so 0x80ffffff counts as white while 0xfffefefe does not.
    const auto white = [&](QPoint p) {
        return image.rect().contains(p) && (image.pixel(p) & 0xffffffu) == 0xffffffu;
    };
    if (style == FillTransparent || !white(seed))
        return {};
    // One flag per pixel, stored row by row. The index is computed in size_t so that the product
    // of width and row is not formed in int.
    std::vector<bool> seen(size_t(image.width()) * image.height(), false);
    std::vector<QPoint> todo = {seed};
    // A pixel is marked when it is put on the list, not when it is taken off, so it enters the
    // list at most once even if several neighbours reach it.
    seen[size_t(seed.y()) * image.width() + seed.x()] = true;
    QRect box;
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        // Uniting with the null rectangle gives the other one, so the first pixel alone starts the
        // box.
        box |= QRect(p, QSize(1, 1));
        for (const QPoint q :
             {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)}) {
            if (white(q) && !seen[size_t(q.y()) * image.width() + q.x()]) {
                seen[size_t(q.y()) * image.width() + q.x()] = true;
                todo.push_back(q);
            }
        }
    }
    // Painting waits until the search is over, so white() judges the original pixels throughout.
    // The style decides only what is painted; the returned box still spans the whole region,
    // including pixels in the gaps of a pattern.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            if (seen[size_t(y) * image.width() + x] && FillStyleCovers(style, x, y))
                image.setPixel(x, y, color | 0xff000000u);
        }
    }
    return box;
}

TEST(FloodFill, PaintsWhatAPixelByPixelFillPaints)
{
    // Widths around the runs filled at once, walls from none to many, nearly white and
    // translucent white pixels, patterns and a white fill.
    struct Case
    {
        int width, height;
        // Walls in a thousand pixels. With 50, draws 0 to 49 give black, 50 to 54 nearly white, 55
        // to 59 translucent white in an ARGB32 image, and the rest plain white. A count of 0 still
        // leaves about five nearly white pixels in a thousand as obstacles.
        int wallsPerMille;
        int style;
        QRgb color;
        QImage::Format format;
    };
    const Case cases[] = {
        {1, 1, 0, FillSolid, kRed, QImage::Format_RGB32},
        {15, 4, 50, FillSolid, kRed, QImage::Format_RGB32},
        {16, 5, 0, FillSolid, kRed, QImage::Format_RGB32},
        {17, 6, 100, FillSolid, kRed, QImage::Format_RGB32},
        {33, 20, 20, FillSolid, kRed, QImage::Format_ARGB32},
        {64, 30, 5, FillSolid, kBlue, QImage::Format_RGB32},
        {100, 40, 300, FillSolid, kBlue, QImage::Format_RGB32},
        {131, 17, 2, FillCross, kBlue, QImage::Format_ARGB32},
        {70, 50, 40, FillSolid, kWhite, QImage::Format_RGB32},
        {2016, 5, 1, FillSolid, kRed, QImage::Format_RGB32},
    };
    // A fixed seed repeats the same pictures from run to run, so a failure can be reproduced from
    // the width, wall count and round in its trace.
    std::mt19937 rng(2016);
    for (const Case& c : cases) {
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " walls "
                                            << c.wallsPerMille << " round " << round);
            QImage image(c.width, c.height, c.format);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    const int r = int(rng() % 1000);
                    image.setPixel(x, y,
                                   r < c.wallsPerMille       ? kBlack
                                   : r < c.wallsPerMille + 5 ? 0xfffefefeu // nearly white
                                   : r < c.wallsPerMille + 10 && c.format == QImage::Format_ARGB32
                                       ? 0x80ffffffu // translucent white is white
                                       : kWhite);
                }
            }
            // The seed may fall on a wall or a nearly white pixel. Then both fills must return an
            // empty box and leave the picture alone, which the same two checks cover.
            const QPoint seed(int(rng() % unsigned(c.width)), int(rng() % unsigned(c.height)));
            QImage expected = image.copy();
            const QRect box = plainFloodFill(expected, seed, c.color, c.style);
            // Both row codes start from their own copy of the same picture and must agree with the
            // plain fill in the returned box as well as in the pixels.
            for (const FillRowCode code : {FillRowCode::Best, FillRowCode::Plain}) {
                QImage filled = image.copy();
                EXPECT_EQ(FloodFill(filled, seed, c.color, c.style, nullptr, code), box);
                ASSERT_EQ(filled, expected) << "row code " << int(code);
            }
        }
    }
}

TEST(FloodFill, RunsStopAtTheirWallsWhereverTheyFallInTheVectors)
{
    // One row between two walls, seeded at either end or in the middle: a run reaches each wall
    // at every place of the 16-pixel groups the rows are filled in, leftwards and rightwards,
    // and at the row's ends.
    for (const int width : {1, 15, 16, 17, 40, 71}) {
        // A wall1 of -1 and a wall2 equal to width stand for no wall, so the run ends at the edge
        // of the image instead. Starting wall2 at wall1 + 2 leaves at least one white pixel
        // between them; for width 1 that gives the single case -1 and 1.
        for (int wall1 = -1; wall1 < width; ++wall1) {
            for (int wall2 = wall1 + 2; wall2 <= width; ++wall2) {
                QImage image = whiteImage(width, 1);
                if (wall1 >= 0)
                    image.setPixel(wall1, 0, kBlack);
                if (wall2 < width)
                    image.setPixel(wall2, 0, kBlack);
                // The first, middle and last white pixel of the gap. For walls at 4 and 10 the
                // seeds are 5, 7 and 9; for a gap one pixel wide the three coincide.
                for (const int x : {wall1 + 1, (wall1 + wall2) / 2, wall2 - 1}) {
                    QImage expected = image.copy();
                    const QRect box = plainFloodFill(expected, QPoint(x, 0), kRed, FillSolid);
                    for (const FillRowCode code : {FillRowCode::Best, FillRowCode::Plain}) {
                        SCOPED_TRACE(testing::Message() << "width " << width << " walls " << wall1
                                                        << ", " << wall2 << " seed " << x
                                                        << " row code " << int(code));
                        QImage filled = image.copy();
                        ASSERT_EQ(FloodFill(filled, QPoint(x, 0), kRed, FillSolid, nullptr, code),
                                  box);
                        ASSERT_EQ(filled, expected);
                    }
                }
            }
        }
    }
}

TEST(FillPattern, EachStyleHasItsLines)
{
    struct Case
    {
        // A style with one point it must paint and one it must leave. An off point of (-1, -1)
        // means there is none to test, as with the solid style, which has no gaps.
        int style;
        QPoint on;
        QPoint off;
    };
    const Case cases[] = {
        {FillSolid, {3, 5}, {-1, -1}},
        {FillHorizontal, {3, 8}, {3, 5}},
        {FillVertical, {16, 3}, {3, 16}},
        {FillUpwardDiagonal, {5, 5}, {5, 3}},   // "\"
        {FillDownwardDiagonal, {5, 3}, {5, 5}}, // "/"
        {FillCross, {8, 3}, {3, 5}},
        {FillDiagonalCross, {2, 6}, {2, 5}},
    };
    // The points fit lines eight pixels apart: rows or columns 8 and 16 for the straight styles, x
    // - y of 0 for the falling diagonal and x + y of 8 for the rising one. The diagonal cross is
    // tested on its rising line, 2 + 6 = 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        EXPECT_TRUE(FillStyleCovers(c.style, c.on.x(), c.on.y()));
        if (c.off.x() >= 0) {
            EXPECT_FALSE(FillStyleCovers(c.style, c.off.x(), c.off.y()));
        }
    }
    EXPECT_FALSE(FillStyleCovers(FillTransparent, 0, 0));
    // Rising to the right: one step right is one step up.
    EXPECT_TRUE(FillStyleCovers(FillDownwardDiagonal, 9, 7));
    // The sum stays at 16 from (9, 7) to (10, 6), so both points lie on one rising line. The next
    // check takes a falling line that does not pass through the origin, with 10 - 2 = 8.
    EXPECT_TRUE(FillStyleCovers(FillDownwardDiagonal, 10, 6));
    EXPECT_TRUE(FillStyleCovers(FillUpwardDiagonal, 10, 2));
}

TEST(BombSpray, RadiusZeroGivesOneDotTwice)
{
    // Radius 0 turns whatever distance is drawn into 0, so both dots of the pair land on the
    // centre. With random colours off the index is -1 and no colour is drawn. A negative radius
    // gives an empty list rather than an error.
    int draws = 0;
    const auto uniform = [&draws] {
        ++draws;
        return 0.7;
    };
    const QList<BombDot> dots = BombSpray(QPoint(30, 40), 0, false, uniform);
    ASSERT_EQ(dots.size(), 2);
    EXPECT_EQ(dots[0], (BombDot{QPoint(30, 40), -1}));
    EXPECT_EQ(dots[1], (BombDot{QPoint(30, 40), -1}));
    EXPECT_EQ(draws, 1); // the distance only: the first angle is fixed
    EXPECT_TRUE(BombSpray(QPoint(0, 0), -3, true, uniform).isEmpty());
}

TEST(BombSpray, DotsFollowTheDrawsInOrder)
{
    // The draws are used up in a fixed order: distance and colour for the first pair, then angle,
    // distance and colour for the second. That makes exactly five for radius 1, and takeFirst() on
    // an emptied list would be an error, so the list also limits how many may be taken.
    QList<double> draws = {0.5, 0.75, 0.25, 0.5, 0.999};
    const auto uniform = [&draws] {
        return draws.takeFirst();
    };
    const QList<BombDot> dots = BombSpray(QPoint(100, 100), 1, true, uniform);
    ASSERT_EQ(dots.size(), 4);
    // k = 0: angle pi/2, distance round(0.5) = 0, colour round(0.75 * 14 + 1) = 12 (red).
    EXPECT_EQ(dots[0], (BombDot{QPoint(100, 100), 12}));
    // k = 1: angle 0.25, distance round(0.5) = 0 (halves to even), colour 15.
    EXPECT_EQ(dots[2], (BombDot{QPoint(100, 100), 15}));

    // A distance draw of 0.9 at radius 10 gives 9, and a colour draw of 0.3 gives round(0.3 x 14 +
    // 1) = round(5.2) = 5. The third value is the angle of the next pair; after it the lambda
    // answers 0.0, so the many remaining dots need no list of their own.
    QList<double> far = {0.9, 0.3, 1.0 / 14 * 0.4};
    const auto next = [&far] {
        return far.takeFirst();
    };
    const QList<BombDot> one =
        BombSpray(QPoint(50, 50), 10, true, [&] { return far.isEmpty() ? 0.0 : next(); });
    // k = 0: r = 9, angle pi/2 + 16.
    const int dx = int(std::nearbyint(9 * std::cos(M_PI / 2 + 16)));
    // The offset is rounded once and then negated for the partner dot, so the two lie exactly
    // opposite each other. Here dx is 3 and dy is -9, which puts the dots at (53, 41) and (47,
    // 59).
    const int dy = int(std::nearbyint(9 * std::sin(M_PI / 2 + 16)));
    EXPECT_EQ(one[0].pos, QPoint(50 + dx, 50 + dy));
    EXPECT_EQ(one[1].pos, QPoint(50 - dx, 50 - dy));
    EXPECT_EQ(one[0].colorIndex, 5);
    // Index 0 is never a random colour: a draw of 0.0 gives round(0 + 1) = 1, and a draw just
    // below 1 gives 15.
    for (const BombDot& d : one)
        EXPECT_TRUE(d.colorIndex >= 1 && d.colorIndex <= 15);
}

TEST(BombSpray, OnlyDotsNotHiddenByACoveringDotArePainted)
{
    const QList<BombDot> dots = {
        {QPoint(5, 5), 1}, {QPoint(50, 50), 2}, {QPoint(8, 9), 3}, {QPoint(300, 300), 4}};
    // The result is the index of the last dot that covers the whole canvas, since it hides all
    // those painted before it. Dots one pixel wide cover nothing, so painting starts at 0.
    EXPECT_EQ(FirstVisibleDot(dots, 1, QSize(100, 100)), 0);
    // Diameter 300 around (50, 50) covers a 100 x 100 canvas; the dot at (8, 9) does as well.
    EXPECT_EQ(FirstVisibleDot(dots, 300, QSize(100, 100)), 2);
    // From (300, 300) the far corner (0, 0) is about 424 away. A radius of 150 falls short of it,
    // which is why the last dot did not count above, but a radius of 500 reaches it.
    EXPECT_EQ(FirstVisibleDot(dots, 1000, QSize(100, 100)), 3);
    EXPECT_EQ(FirstVisibleDot({}, 1000, QSize(100, 100)), 0);
}

TEST(MagnifierCells, ViewIsFiveTimesWithAGreyGrid)
{
    // The view of 250 pixels shows 50 canvas pixels a side. With the origin at (10, 10), canvas
    // pixel (12, 13) begins at ((12 - 10) x 5, (13 - 10) x 5) = (10, 15).
    QImage canvas = whiteImage(100, 100);
    canvas.setPixel(12, 13, kRed);
    const QImage view = MagnifiedView(canvas, QPoint(10, 10));
    ASSERT_EQ(view.size(), QSize(250, 250));
    const QRgb grey = StdColor[8];
    // Canvas pixel (12, 13) is the cell at (10, 15): its inside red, its edges grey.
    EXPECT_EQ(view.pixel(12, 17), kRed);
    // The grid takes the first row and column of a cell, which leaves four by four pixels for the
    // colour. For this cell they run from (11, 16) to (14, 19), so this is the last red one.
    EXPECT_EQ(view.pixel(14, 19), kRed);
    EXPECT_EQ(view.pixel(10, 17), grey);
    EXPECT_EQ(view.pixel(12, 15), grey);
    EXPECT_EQ(view.pixel(17, 17), kWhite);
    EXPECT_EQ(view.pixel(249, 3), kWhite);
    EXPECT_EQ(view.pixel(245, 3), grey);
    // Beyond the canvas the view is white.
    const QImage edge = MagnifiedView(canvas, QPoint(90, 90));
    // From (90, 90) only ten canvas pixels remain, 50 pixels of the view, so (102, 102) lies well
    // past the edge. It is in the inside of a cell, where no grid line would hide the result.
    EXPECT_EQ(edge.pixel(100 + 2, 100 + 2), kWhite);
}

TEST(MagnifierCells, PaintingACellAndRedrawingAroundIt)
{
    QImage view = whiteImage(250, 250);
    DrawCellGrid(view);
    // The cell is named by its corner in the view, not by a cell number. Painting keeps clear of
    // the grid: column 20 on the left and column 25, where the next cell begins, stay grey.
    PaintCell(view, QPoint(20, 30), kBlue);
    EXPECT_EQ(view.pixel(22, 32), kBlue);
    EXPECT_EQ(view.pixel(24, 34), kBlue);
    EXPECT_EQ(view.pixel(20, 32), StdColor[8]);
    EXPECT_EQ(view.pixel(25, 32), StdColor[8]);
    // View corner (20, 30) is cell (4, 6) at five pixels a cell, and adding the origin (7, 9)
    // gives (11, 15).
    EXPECT_EQ(CanvasPixelOfCell(QPoint(20, 30), QPoint(7, 9)), QPointF(11, 15));
    view.fill(Qt::white);
    // The view is cleared first so that only the redrawn lines show. They reach one cell beyond
    // the cell at (20, 30), from x = 15 to x = 30 and down to y = 40; the checks one pixel further
    // find white.
    RedrawGridAround(view, QPoint(20, 30));
    EXPECT_EQ(view.pixel(15, 27), StdColor[8]);
    EXPECT_EQ(view.pixel(30, 40), StdColor[8]);
    EXPECT_EQ(view.pixel(31, 40), kWhite);
    EXPECT_EQ(view.pixel(30, 41), kWhite);
    EXPECT_EQ(view.pixel(17, 27), kWhite);
}

// ---- Canvas drawing -----------------------------------------------------------------------

TEST(CanvasDrawing, BoxCircleAndDotUseTheCanvasPen)
{
    Canvas canvas(QSize(100, 100));
    // The first corner is the lower right one, so the box must not depend on the order of its
    // corners. Both corners belong to the outline, and column 61 shows that it does not spill
    // over.
    canvas.box(QPointF(60, 50), QPointF(20, 30), QColor(Qt::black));
    EXPECT_EQ(canvas.drawn().pixel(20, 30), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(60, 50), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(40, 30), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(40, 40), kWhite);
    EXPECT_EQ(canvas.drawn().pixel(61, 50), kWhite);

    canvas.clear();
    // A dot of width 5 reaches about 2.5 pixels from its centre: (51, 51) is inside, while (54,
    // 54) is more than five pixels away.
    canvas.setLineWidth(5);
    canvas.wideDot(QPointF(50, 50), QColor(Qt::red));
    EXPECT_EQ(canvas.drawn().pixel(50, 50), kRed);
    EXPECT_EQ(canvas.drawn().pixel(51, 51), kRed);
    EXPECT_EQ(canvas.drawn().pixel(54, 54), kWhite);

    canvas.clear();
    // A line of width 3 along row 20 covers rows 19 to 21. The line also leaves the current point
    // at its end, which printing and later drawing can start from.
    canvas.setLineWidth(3);
    canvas.line(QPointF(10, 20), QPointF(80, 20), QColor(Qt::black));
    EXPECT_EQ(canvas.drawn().pixel(40, 19), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(40, 21), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(40, 23), kWhite);
    EXPECT_EQ(canvas.currentPoint(), QPointF(80, 20));
}

TEST(CanvasDrawing, DashedLinesLeaveGaps)
{
    Canvas canvas(QSize(100, 10));
    canvas.setLineStyle(1);
    canvas.line(QPointF(0, 5), QPointF(99, 5), QColor(Qt::black));
    int black = 0;
    for (int x = 0; x < 99; ++x)
        black += canvas.drawn().pixel(x, 5) == kBlack;
    // The bounds are loose because the exact dash lengths do not matter here. A solid line would
    // give 99 black pixels and a missing one 0, and both fall outside.
    EXPECT_GT(black, 30);
    EXPECT_LT(black, 90);
}

// ---- The tools on a design window ---------------------------------------------------------

namespace {

// Gives each test one design window in its own QMdiArea, with DRAW selected and known settings.
// The helpers below talk to the window's ToolHost directly, so no real pointer or keyboard focus
// is needed, and coordinates are canvas pixels.
class ToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are saved before anything is changed, because TearDown copies them back for
        // whatever test runs next.
        m_saved = settings();
        Settings& s = settings();
        s.WID = 3;
        s.HEI = 3;
        // Many expected positions below follow from this spacing. Points snap to the nearest
        // multiple of eight, so 13 goes to 16 and 11 to 8.
        s.GRIDS = 8;
        s.Rad = 30;
        s.Frag = 1;
        s.col = 0;
        drawingState() = DrawingState{};
        designRegistry().reset();
        area = new QMdiArea;
        area->resize(900, 700);
        area->show();
        // The area has to be set before the window is created, and the tool is selected last so
        // that the new window is there to take it.
        SetDesignArea(area);
        window = CreateDesignWindow(1, kFirstDesignCaption);
        SelectTool("DRAW");
    }

    void TearDown() override
    {
        SelectTool("DRAW");
        // The shared pointer to the area is cleared before the area is deleted, so nothing can
        // find a dangling one in between.
        SetDesignArea(nullptr);
        delete area;
        designRegistry().clear();
        settings() = m_saved;
        drawingState() = DrawingState{};
    }

    ToolHost& host() const { return *ToolHost::of(*window); }
    // Takes the window as an argument because each window has its own tool objects. The cast to a
    // reference throws if another kind of tool is registered under this name, so a test stops
    // instead of reading a wrong object.
    static MagnifierTool& magnifier(const DesignWindow* w)
    {
        return dynamic_cast<MagnifierTool&>(*ToolHost::of(*w)->tool("MAGNIFIER"));
    }
    MagnifierTool& magnifier() const { return magnifier(window); }
    // The finished picture alone. Rubber bands are kept on an overlay layer of the view and do not
    // show up here.
    const QImage& image() const { return window->canvas().drawn(); }
    QRgb pixel(int x, int y) const { return image().pixel(x, y); }
    bool modified() const { return designRegistry().document(window->slot()).Modified; }

    // The button is passed twice, as the one that changed and as the one now held. A release
    // passes NoButton for the held part, since nothing is down any more.
    void press(QPointF p, Qt::MouseButton b = Qt::LeftButton,
               Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        host().canvasMouseDown({p, b, b, m});
    }
    // Counts as a drag unless told otherwise: the left button is held by default. A plain hover
    // has to pass Qt::NoButton, or a drawing tool may take it for part of a stroke.
    void move(QPointF p, Qt::MouseButtons held = Qt::LeftButton)
    {
        host().canvasMouseMove({p, Qt::NoButton, held});
    }
    void release(QPointF p, Qt::MouseButton b = Qt::LeftButton)
    {
        host().canvasMouseUp({p, b, Qt::NoButton});
    }
    void drag(QPointF from, const QList<QPointF>& through, QPointF to)
    {
        // A hover to the start comes before the press, as with a real mouse, so that anything
        // following the pointer is in place. The last move goes to the very point of the release.
        move(from, Qt::NoButton);
        press(from);
        for (QPointF p : through)
            move(p);
        move(to);
        release(to);
    }

    QMdiArea* area = nullptr;
    DesignWindow* window = nullptr;

private:
    Settings m_saved;
};

// The pixels a one-pixel line from a to b sets, drawn alone on a white canvas.
QImage lineAlone(QSize size, QPointF a, QPointF b, QRgb color)
{
    // The reference uses the same Canvas code as the tool, so comparing the images tests which
    // line is drawn and that nothing else is, not how a line is rasterised.
    Canvas reference(size);
    reference.line(a, b, QColor::fromRgb(color));
    return reference.drawn();
}

} // namespace

TEST_F(ToolsTest, LineMakeLeavesOneLineAfterSeveralMoves)
{
    drawingState().DrawColor = QColor(Qt::red);
    SelectTool("LINE MAKE");
    move(QPointF(10, 10), Qt::NoButton);
    press(QPointF(10, 10));
    // This point is only passed on the way. The band to it must show on the overlay, and the
    // finished image must hold the line from the press to the release and no trace of this one.
    move(QPointF(50, 20));
    EXPECT_TRUE(window->canvasView()->hasOverlayLayer(kRubberBandLayer));
    EXPECT_EQ(countNot(image(), kWhite), 0) << "the rubber band is no part of the image";
    move(QPointF(60, 40));
    release(QPointF(60, 40));
    EXPECT_FALSE(window->canvasView()->hasOverlayLayer(kRubberBandLayer));
    EXPECT_EQ(image(), lineAlone(image().size(), QPointF(10, 10), QPointF(60, 40), kRed));
    EXPECT_EQ(pixel(10, 10), kRed);
    EXPECT_EQ(pixel(30, 15), kWhite); // on the way to (50, 20)
    EXPECT_TRUE(modified());
}

TEST_F(ToolsTest, BoxFromADragUpAndToTheLeft)
{
    SelectTool("BOX");
    // The drag first goes down and right past its start, then back across it. The result must
    // equal a box drawn from the upper left corner, and (70, 60) is where a leftover from the
    // first move would show.
    drag(QPointF(60, 50), {QPointF(70, 70), QPointF(40, 40)}, QPointF(20, 30));
    Canvas reference(image().size());
    reference.box(QPointF(20, 30), QPointF(60, 50), QColor(Qt::black));
    EXPECT_EQ(image(), reference.drawn());
    EXPECT_EQ(pixel(20, 30), kBlack);
    EXPECT_EQ(pixel(60, 50), kBlack);
    EXPECT_EQ(pixel(40, 40), kWhite);
    EXPECT_EQ(pixel(70, 60), kWhite);
}

TEST_F(ToolsTest, CircleRadiusIsTheDistanceToTheRelease)
{
    SelectTool("CIRCLE");
    // The radius comes from the release offset (24, 32), whose length is 40. The move to (130,
    // 100) would have made a circle of radius 30, so that point must be white, as must the centre.
    drag(QPointF(100, 100), {QPointF(130, 100)}, QPointF(124, 132));
    // Radius 40 from (100, 100) to (124, 132).
    EXPECT_EQ(pixel(140, 100), kBlack);
    EXPECT_EQ(pixel(100, 60), kBlack);
    EXPECT_EQ(pixel(60, 100), kBlack);
    EXPECT_EQ(pixel(130, 100), kWhite);
    EXPECT_EQ(pixel(100, 100), kWhite);
    EXPECT_EQ(window->canvas().currentPoint(), QPointF(124, 132));
}

TEST_F(ToolsTest, DrawWithAPressAndNoMoveDrawsNothing)
{
    // A press only sets where the stroke begins; the moves draw it, each from the point before.
    // The second stroke therefore bends at (60, 40), and (50, 55), halfway on the straight way
    // from start to end, stays white.
    press(QPointF(40, 40));
    release(QPointF(40, 40));
    EXPECT_EQ(countNot(image(), kWhite), 0);
    press(QPointF(40, 40));
    move(QPointF(60, 40));
    move(QPointF(60, 70));
    release(QPointF(60, 70));
    EXPECT_EQ(pixel(50, 40), kBlack);
    EXPECT_EQ(pixel(60, 55), kBlack);
    EXPECT_EQ(pixel(50, 55), kWhite);
    // Moves without the button draw nothing.
    const QImage before = image().copy();
    move(QPointF(10, 10), Qt::NoButton);
    move(QPointF(100, 100), Qt::NoButton);
    EXPECT_EQ(image(), before);
}

TEST_F(ToolsTest, EraserWhitensItsSquareAtAPressWithEitherButton)
{
    // A black canvas makes the white that the eraser leaves countable. The square starts at the
    // snapped point (40, 40) and is nine pixels wide, so it ends at (48, 48) and whitens 9 x 9 =
    // 81 pixels.
    window->canvas().drawn().fill(Qt::black);
    SelectTool("ERASE");
    EXPECT_TRUE(host().toolCursorShown());
    EXPECT_EQ(host().toolCursorRect().size(), QSize(9, 9)); // GRIDS x width 1 + 1
    move(QPointF(41, 39), Qt::NoButton);                    // snaps to (40, 40)
    press(QPointF(41, 39), Qt::RightButton);
    release(QPointF(41, 39), Qt::RightButton);
    EXPECT_EQ(countNot(image(), kBlack), 81);
    EXPECT_EQ(pixel(40, 40), kWhite);
    EXPECT_EQ(pixel(48, 48), kWhite);
    EXPECT_EQ(pixel(49, 48), kBlack);
    EXPECT_EQ(pixel(39, 40), kBlack);
    EXPECT_TRUE(modified());
}

TEST_F(ToolsTest, EraserSizeFollowsTheLineWidth)
{
    FillLineWindow fillLine;
    SelectTool("ERASE");
    fillLine.lineWidthOption(3)->click();
    EXPECT_EQ(window->canvas().lineWidth(), 4);
    // A width chosen while ERASE is already selected gives GRIDS x width, 8 x 4 = 32. Selecting
    // ERASE afresh adds one pixel, so width 2 gives 8 x 2 + 1 = 17 further down.
    EXPECT_EQ(host().toolCursorRect().size(), QSize(32, 32));
    SelectTool("DRAW");
    fillLine.lineWidthOption(1)->click();
    EXPECT_FALSE(host().toolCursorShown());
    SelectTool("ERASE");
    EXPECT_EQ(host().toolCursorRect().size(), QSize(17, 17));
}

TEST_F(ToolsTest, FillPaintsOnlyInsideAndNothingOnBlack)
{
    // The box and the fill colour are set on the canvas directly, so the test does not depend on
    // the colour or style windows. The seed (50.4, 40.2) has to be turned into whole pixels, and
    // the fill must then reach both inner corners, (21, 21) and (79, 59).
    Canvas& canvas = window->canvas();
    canvas.box(QPointF(20, 20), QPointF(80, 60), QColor(Qt::black));
    canvas.setFillColor(QColor(Qt::red));
    SelectTool("FILL");
    const QImage before = image().copy();
    press(QPointF(20, 40)); // on the black line
    release(QPointF(20, 40));
    EXPECT_EQ(image(), before);
    press(QPointF(50.4, 40.2));
    release(QPointF(50, 40));
    EXPECT_EQ(pixel(21, 21), kRed);
    EXPECT_EQ(pixel(79, 59), kRed);
    EXPECT_EQ(pixel(20, 21), kBlack);
    EXPECT_EQ(pixel(10, 10), kWhite);
    EXPECT_EQ(pixel(81, 40), kWhite);
}

TEST_F(ToolsTest, FillUsesTheCanvasHatchStyle)
{
    FillLineWindow fillLine;
    fillLine.fillStyleButton(QStringLiteral("GroupPush3D16"))->click(); // horizontal lines
    EXPECT_EQ(window->canvas().fillStyle(), FillHorizontal);
    window->canvas().box(QPointF(10, 10), QPointF(50, 50), QColor(Qt::black));
    SelectTool("FILL");
    press(QPointF(30, 30));
    // Rows 16 and 24 lie on the hatch and row 20 between two of its lines. The pixel in row 60 is
    // outside the box, which ends at 50. No release was sent, so the press alone fills.
    EXPECT_EQ(pixel(30, 16), kBlack);
    EXPECT_EQ(pixel(30, 24), kBlack);
    EXPECT_EQ(pixel(30, 20), kWhite);
    EXPECT_EQ(pixel(30, 60), kWhite);
}

TEST_F(ToolsTest, LetterPrintsTypedTextAtThePressPoint)
{
    Canvas& canvas = window->canvas();
    SelectTool("LETTER");
    press(QPointF(100, 100));
    release(QPointF(100, 100));
    // The backspace draws nothing and takes nothing back, so these four keys must leave the same
    // picture as printing abc in one go. The reference canvas needs the same font and start point
    // for that comparison.
    for (const char* key : {"a", "b", "\b", "c"})
        host().canvasKeyPress(QLatin1String(key));
    Canvas reference(canvas.size());
    reference.setFont(canvas.font());
    reference.setCurrentPoint(QPointF(100, 100));
    reference.print(QStringLiteral("abc"));
    EXPECT_EQ(image(), reference.drawn());
    EXPECT_GT(countNot(image(), kWhite), 10);
    EXPECT_EQ(canvas.currentPoint(), reference.currentPoint());
    // Nothing lies left of or above the press point.
    for (int y = 0; y < image().height(); ++y) {
        for (int x = 0; x < image().width(); ++x) {
            if (pixel(x, y) != kWhite) {
                ASSERT_TRUE(x >= 100 && y >= 100) << x << "," << y;
            }
        }
    }
    const QImage before = image().copy();
    host().canvasKeyPress(QStringLiteral("\b"));
    EXPECT_EQ(image(), before);
    SelectTool("DRAW");
    // Keys go to the selected tool, so once DRAW has replaced LETTER a typed letter leaves no
    // mark.
    host().canvasKeyPress(QStringLiteral("x"));
    EXPECT_EQ(image(), before);
}

TEST_F(ToolsTest, BombRadiusZeroGivesOneDot)
{
    // Radius 0 yields two dots on the same spot, and with a fragment size of 1 they make one
    // pixel. The press at (70.4, 80.6) rounds to (70, 81). The line width must read 1 again after
    // the bomb.
    settings().Rad = 0;
    window->canvas().setFillColor(QColor(Qt::blue));
    SelectTool("BOMB");
    press(QPointF(70.4, 80.6));
    release(QPointF(70, 81));
    EXPECT_EQ(countNot(image(), kWhite), 1);
    EXPECT_EQ(pixel(70, 81), kBlue);
    EXPECT_EQ(window->canvas().lineWidth(), 1);
}

TEST_F(ToolsTest, BombDotsStayWithinTheRadiusInStandardColours)
{
    settings().Rad = 20;
    settings().Frag = 3;
    settings().col = -1;
    window->canvas().setLineWidth(2);
    SelectTool("BOMB");
    press(QPointF(100, 100));
    EXPECT_EQ(window->canvas().lineWidth(), 2);
    EXPECT_GT(countNot(image(), kWhite), 0);
    for (int y = 0; y < image().height(); ++y) {
        for (int x = 0; x < image().width(); ++x) {
            const QRgb p = pixel(x, y);
            if (p == kWhite)
                continue;
            // Dot centres lie within the radius of 20, and a dot three pixels wide sticks out a
            // little further, which the extra 3 allows for.
            ASSERT_LE(std::hypot(x - 100, y - 100), 20 + 3);
            // The search starts at entry 1 because random colours use indices 1 to 15. Reaching
            // the end means that the pixel has a colour outside the table, for example one blended
            // at the edge of a dot.
            ASSERT_NE(std::find(std::begin(StdColor) + 1, std::end(StdColor), p),
                      std::end(StdColor));
        }
    }
}

TEST_F(ToolsTest, AHugeFragmentSizeEndsAtOnceWithTheLastCoveringDot)
{
    // The largest values that fit sixteen signed bits. A dot this wide near the press hides the
    // whole canvas, so no pixel may keep another colour, and the spray must not take noticeable
    // time over the dots beneath it.
    settings().Rad = 32767;
    settings().Frag = 32767;
    settings().col = 0;
    window->canvas().setFillColor(QColor(Qt::blue));
    SelectTool("BOMB");
    press(QPointF(100, 100));
    EXPECT_EQ(countNot(image(), kBlue), 0);
}

TEST_F(ToolsTest, MagnifierPaintsACanvasPixelWithEachButton)
{
    drawingState().DrawColor = QColor(Qt::red);
    drawingState().AltColor = QColor(Qt::blue);
    SelectTool("MAGNIFIER");
    EXPECT_TRUE(magnifier().frameShown());
    EXPECT_FALSE(window->menu(kImageMenu)->isEnabled());
    // The nearest grid point to (21, 18) is (24, 16), as 21 / 8 is about 2.6 and 18 / 8 about 2.3.
    // The frame is 50 pixels wide because the view shows 50 pixels at five times their size.
    move(QPointF(21, 18), Qt::NoButton); // the frame snaps to (24, 16)
    EXPECT_EQ(magnifier().frameRect(), QRect(24, 16, 50, 50));
    press(QPointF(21, 18));
    MagnifierPanel& m = magnifier().panel();
    ASSERT_TRUE(m.isOpen());
    EXPECT_EQ(m.source(), QPoint(24, 16));
    EXPECT_EQ(m.view()->size(), QSize(250, 250));
    EXPECT_EQ(m.panel()->size(), QSize(265, 263));
    EXPECT_FALSE(magnifier().frameShown());
    EXPECT_EQ(countNot(image(), kWhite), 0);

    // A move with the button held paints. The pointer snaps to the nearest cell corner, not to the
    // cell it is in: 11 goes to 10 but 14 goes to 15. That is cell (2, 3), so the canvas pixel is
    // the source plus (2, 3).
    m.viewMouseMove(QPointF(11, 14), Qt::LeftButton); // snaps to cell (10, 15)
    EXPECT_EQ(m.cell(), QPoint(10, 15));
    EXPECT_EQ(pixel(24 + 2, 16 + 3), kRed);
    // The press carries no position and paints the cell of the last move, so this hover decides
    // where. From (30, 30) that is cell (6, 6), and the pixel must change on the canvas and in the
    // magnified view alike.
    m.viewMouseMove(QPointF(30, 30), Qt::NoButton);
    m.viewMouseDown(Qt::RightButton);
    m.viewMouseUp();
    EXPECT_EQ(pixel(24 + 6, 16 + 6), kBlue);
    EXPECT_EQ(m.view()->image.pixel(32, 32), kBlue);
    EXPECT_EQ(countNot(image(), kWhite), 2);
    EXPECT_TRUE(modified());

    // Moves on the canvas do nothing while it is open; the next press closes it.
    move(QPointF(60, 60));
    EXPECT_EQ(countNot(image(), kWhite), 2);
    press(QPointF(60, 60));
    EXPECT_FALSE(m.isOpen());
    EXPECT_TRUE(magnifier().frameShown());
    EXPECT_TRUE(window->menu(kImageMenu)->isEnabled());
}

TEST_F(ToolsTest, MagnifierKeepsTheLineWidthAndDisablesThePalette)
{
    ToolsPalette* palette = toolsPalette();
    // The magnifier sets the width to 1 while it is open, so a width other than 1 is needed to see
    // that it comes back when the second press closes it.
    window->canvas().setLineWidth(4);
    SelectTool("MAGNIFIER");
    press(QPointF(10, 10));
    EXPECT_EQ(window->canvas().lineWidth(), 1);
    EXPECT_FALSE(palette->isEnabled());
    press(QPointF(10, 10));
    EXPECT_EQ(window->canvas().lineWidth(), 4);
    EXPECT_TRUE(palette->isEnabled());

    // A window closed with its magnifier open gives the palette back.
    press(QPointF(10, 10));
    EXPECT_FALSE(palette->isEnabled());
    window->setUnloadConfirmed(true);
    window->closeWindow();
    // Carries out pending deleteLater() calls at once, since no event loop runs between these
    // statements. The window may be gone after this line, so the checks ask the registry's slot 1
    // and the palette instead.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(designRegistry().document(1).Free);
    EXPECT_TRUE(palette->isEnabled());
    delete palette;
}

TEST_F(ToolsTest, CopyAndCutOutTakeTheSameRectangleEitherWay)
{
    Canvas& canvas = window->canvas();
    // One red dot in each column, at heights that jump by seven, makes a pattern that looks
    // different after a shift. A copied rectangle that is off by a pixel would then not compare
    // equal.
    for (int x = 0; x < canvas.width(); ++x)
        canvas.dot(QPointF(x, (x * 7) % canvas.height()), kRed);
    const QImage drawn = image().copy();
    SelectTool("COPY");
    EXPECT_EQ(drawingState().StampSource, StampFromCapture);
    drag(QPointF(10, 12), {QPointF(20, 20)}, QPointF(40, 30));
    // The right and bottom edges of the drag are left out: from (10, 12) to (40, 30) the picture
    // is 30 by 18 pixels.
    EXPECT_EQ(drawingState().StampPicture, drawn.copy(10, 12, 30, 18));
    EXPECT_EQ(image(), drawn);
    EXPECT_TRUE(modified());

    // The picture is emptied so that the check after CUT OUT cannot pass on what COPY left behind.
    // The drag runs the other way, from the lower right corner, and must take the same pixels.
    drawingState().StampPicture = QImage();
    SelectTool("CUT OUT");
    drag(QPointF(40, 30), {QPointF(5, 5)}, QPointF(10, 12));
    EXPECT_EQ(drawingState().StampPicture, drawn.copy(10, 12, 30, 18));
    QImage cut = drawn.copy();
    for (int y = 12; y < 30; ++y) {
        for (int x = 10; x < 40; ++x)
            cut.setPixel(x, y, kWhite);
    }
    EXPECT_EQ(image(), cut);

    // A rectangle without width gives an empty stamp picture.
    SelectTool("COPY");
    // Start and end share the same x, so the width is 0. The earlier picture must be replaced by a
    // null one, not kept.
    drag(QPointF(50, 50), {}, QPointF(50, 70));
    EXPECT_TRUE(drawingState().StampPicture.isNull());
}

TEST_F(ToolsTest, StampShowsItsPictureAndShiftLeftCarriesOutStamp)
{
    drawingState().StampPicture = QImage(24, 40, QImage::Format_RGB32);
    drawingState().StampPicture.fill(Qt::red);
    drawingState().StampSource = StampFromCapture;
    SelectTool("STAMP");
    EXPECT_TRUE(host().toolCursorShown());
    EXPECT_EQ(host().toolCursorRect().size(), QSize(24, 40));
    EXPECT_EQ(host().toolCursorPicture().size(), QSize(24, 40));

    // The right button pops up the Image menu at the pointer.
    window->show();
    // The right button opens the menu and stamps nothing, which the count after closing the menu
    // confirms.
    press(QPointF(30, 30), Qt::RightButton);
    QMenu* imageMenu = window->menu(kImageMenu);
    EXPECT_TRUE(imageMenu->isVisible());
    imageMenu->close();
    EXPECT_EQ(countNot(image(), kWhite), 0);

    // Shift with the left button stamps at the tool cursor, in the window pressed, as Image >
    // Stamp does; without Shift the left button stamps nothing.
    DesignWindow* second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    ToolHost& other = *ToolHost::of(*second);
    const QImage& drawn = second->canvas().drawn();
    other.canvasMouseMove({QPointF(17, 9), Qt::NoButton, Qt::NoButton}); // snaps to (16, 8)
    // The press is at (5, 5) but the stamp goes to the tool cursor, which the move before it
    // placed at (16, 8). At 24 by 40 pixels it covers (16, 8) to (39, 47), so the pixel at (15, 8)
    // must stay white.
    other.canvasMouseDown({QPointF(5, 5), Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier});
    EXPECT_EQ(countNot(drawn, kWhite), 24 * 40);
    EXPECT_EQ(drawn.pixel(16, 8), kRed);
    EXPECT_EQ(drawn.pixel(39, 47), kRed);
    EXPECT_EQ(drawn.pixel(15, 8), kWhite);
    EXPECT_TRUE(second->isModified());
    other.canvasMouseDown({QPointF(60, 60), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier});
    EXPECT_EQ(countNot(drawn, kWhite), 24 * 40);
    EXPECT_EQ(countNot(image(), kWhite), 0) << "the other window stays as it was";
    // The new window draws with the tool that is down.
    EXPECT_TRUE(other.toolCursorShown());
}

TEST_F(ToolsTest, EveryOpenWindowTakesTheSelectedTool)
{
    struct Row
    {
        // What a window must show once the tool is selected: whether its Image menu is enabled,
        // whether the magnifier's frame and the tool cursor are visible, and the pointer shape
        // over the canvas.
        const char* tool;
        bool imageMenu;
        bool frame;
        bool cursor;
        Qt::CursorShape canvasPointer;
    };
    // The order of the rows matters. LINE MAKE keeps the pointer of the tool before it, so DRAW is
    // selected a second time to make that an arrow; after BOX it would be a cross.
    const Row rows[] = {
        {"DRAW", true, false, false, Qt::ArrowCursor},
        {"ERASE", true, false, true, Qt::CrossCursor},
        {"CUT OUT", true, false, false, Qt::CrossCursor},
        {"FILL", true, false, false, Qt::CrossCursor},
        {"LETTER", true, false, false, Qt::IBeamCursor},
        {"STAMP", true, false, true, Qt::CrossCursor},
        {"BOX", true, false, false, Qt::CrossCursor},
        {"DRAW", true, false, false, Qt::ArrowCursor},
        {"LINE MAKE", true, false, false, Qt::ArrowCursor}, // pointers unchanged
        {"CIRCLE", true, false, false, Qt::CrossCursor},
        {"COPY", true, false, false, Qt::CrossCursor},
        {"BOMB", true, false, false, Qt::CrossCursor},
        {"MAGNIFIER", false, true, false, Qt::CrossCursor},
        {"EVENT AREA", false, false, false, Qt::CrossCursor},
    };
    DesignWindow* second = OpenDesignWindow();
    for (const Row& row : rows) {
        SelectTool(row.tool);
        for (DesignWindow* w : {window, second}) {
            SCOPED_TRACE(row.tool);
            ToolHost& h = *ToolHost::of(*w);
            EXPECT_EQ(w->menu(kImageMenu)->isEnabled(), row.imageMenu);
            EXPECT_EQ(magnifier(w).frameShown(), row.frame);
            EXPECT_EQ(h.toolCursorShown(), row.cursor);
            EXPECT_EQ(w->canvasView()->cursor().shape(), row.canvasPointer);
        }
    }
}

TEST_F(ToolsTest, CursorSnapsToTheGridOnlyWithASpacing)
{
    SelectTool("ERASE");
    move(QPointF(13, 11), Qt::NoButton);
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(16, 8));
    // Triggering the action turns snapping off, and triggering it again turns it back on. In
    // between the cursor goes to the pointer's own position, (13, 11) instead of (16, 8).
    window->findChild<QAction*>("STGRID")->trigger();
    move(QPointF(13, 11), Qt::NoButton);
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(13, 11));
    window->findChild<QAction*>("STGRID")->trigger();
    settings().GRIDS = 0; // a hand-edited profile: no division by it
    // With a spacing of 0 the position is just rounded, 13.4 to 13 and 11.6 to 12, although
    // snapping is switched on again.
    move(QPointF(13.4, 11.6), Qt::NoButton);
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(13, 12));
    EXPECT_EQ(host().lastMousePosition(), QPoint(13, 12));
}

TEST_F(ToolsTest, RulersMoveTheToolCursor)
{
    SelectTool("ERASE");
    window->findChild<QAction*>("STGRID")->trigger(); // no snapping
    // The horizontal ruler lies at (-12, -2) pixels, the canvas at (12, 10).
    host().rulerMouseMove(true, QPoint(100, 5));
    // Written out term by term, this is (66, -27). Negative positions are allowed: over a ruler
    // the pointer lies outside the canvas, and the cursor follows it there.
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(100 - 12 - 10 - 12, 5 - 2 - 20 - 10));
    host().rulerMouseMove(false, QPoint(3, 200));
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(3 - 12 - 20 - 12, 200 - 2 - 20 - 10));
    window->findChild<QAction*>("STGRID")->trigger();
    // Snapping comes before the offsets are taken off: (101, 5) goes to (104, 8) and then to (70,
    // -24). Snapping last would turn 101 - 34 = 67 into 64, so the order shows in the result.
    host().rulerMouseMove(true, QPoint(101, 5)); // to (104, 8)
    EXPECT_EQ(host().toolCursorRect().topLeft(), QPoint(104 - 34, 8 - 32));
}

TEST_F(ToolsTest, EventAreaToolHandsItsRectangleToTheWindowsEvents)
{
    LinkEvents* events = LinkEvents::of(*window);
    ASSERT_NE(events, nullptr);
    SelectTool("EVENT AREA");
    // A right press must leave no event pending; the slot stays at -1 until the left press takes
    // slot 0.
    press(QPointF(30, 40), Qt::RightButton);
    EXPECT_EQ(events->table().pendingSlot(), -1) << "no right press begins an event";
    move(QPointF(30, 40), Qt::NoButton);
    press(QPointF(30, 40));
    EXPECT_EQ(events->table().pendingSlot(), 0);
    move(QPointF(50, 50));
    move(QPointF(10.4, 20.6));
    release(QPointF(10.4, 20.6));
    // The release rounds to (10, 21), and the drag ran up and to the left, so it becomes the upper
    // left corner. The press point (30, 40) is left out, which makes (29, 39) the last pixel of
    // the area.
    EXPECT_EQ(events->table().marker(0), QRect(QPoint(10, 21), QPoint(29, 39)));
    EXPECT_EQ(events->table().CreationCount, 1);
    EXPECT_EQ(countNot(image(), kWhite), 0);
    EXPECT_FALSE(modified());
    EXPECT_FALSE(window->canvasView()->hasOverlayLayer(kRubberBandLayer));
}

TEST_F(ToolsTest, LinkGuardSwallowsOnePress)
{
    // A guard of 1 uses up the next press: it drops to 0 and neither the tool nor the modified
    // mark sees that press. BOMB is chosen because an unguarded press would leave a mark at once.
    drawingState().LinkGuard = 1;
    SelectTool("BOMB");
    press(QPointF(50, 50));
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_EQ(countNot(image(), kWhite), 0);
    EXPECT_FALSE(modified());
}

TEST_F(ToolsTest, ArrowKeysMoveThePointerOnePixel)
{
    move(QPointF(0, 30), Qt::NoButton);
    host().canvasKeyDown(Qt::Key_Left);
    // The pointer may leave the canvas; it is not held at column 0.
    EXPECT_EQ(QCursor::pos(), window->canvasView()->mapToGlobal(QPoint(-1, 30)));
    host().canvasKeyDown(Qt::Key_Down);
    // The step counts from the last move the host was told of, (0, 30), and not from where the
    // previous key put the pointer. Down therefore gives (0, 31) and not (-1, 31).
    EXPECT_EQ(QCursor::pos(), window->canvasView()->mapToGlobal(QPoint(0, 31)));
}

TEST_F(ToolsTest, ANewWindowTakesTheDrawingStateOnLoad)
{
    // The state is changed before the window is opened, because the test is about what a window
    // picks up when it loads. DrawColor becomes the canvas's fill colour, while ForeColor is taken
    // separately.
    drawingState().DrawColor = QColor(Qt::green);
    drawingState().FillStyle = FillCross;
    drawingState().ForeColor = QColor(Qt::blue);
    DesignWindow* second = OpenDesignWindow();
    EXPECT_EQ(second->canvas().fillColor(), QColor(Qt::green));
    EXPECT_EQ(second->canvas().fillStyle(), FillCross);
    EXPECT_EQ(second->canvas().foreColor(), QColor(Qt::blue));
    EXPECT_EQ(second->canvas().lineWidth(), 1);
}

// ---- Palette and style windows ------------------------------------------------------------

namespace {

// A tool that notes what reaches it.
class ProbeTool : public Tool
{
public:
    using Tool::Tool;
    // One list for the whole class, since the factory makes the tool objects and the test has no
    // pointer to them. It outlives the tools, so a test has to clear it before use.
    static QStringList& calls()
    {
        static QStringList list;
        return list;
    }
    PointerKind pointer() const override { return PointerText; }
    bool imageMenuEnabled() const override { return false; }
    void activate() override { calls() << "activate"; }
    void deactivate() override { calls() << "deactivate"; }
    // Records the position as it arrives, which lets the test see whether the host passes the raw
    // or the snapped point.
    void press(const ToolEvent& e) override
    {
        calls() << QStringLiteral("press %1,%2").arg(e.pos.x()).arg(e.pos.y());
    }
    void keyPress(const QString& text) override { calls() << "key " + text; }
};

} // namespace

TEST_F(ToolsTest, ARegisteredToolGetsItsButtonAndServesTheWindowsMadeAfter)
{
    // One registration replaces LETTER: its own button, cell, tip and behaviour.
    ProbeTool::calls().clear();
    // Row 2 and column 1 of the palette give the button at (28, 56), as the cells are 28 pixels
    // wide. The palette and the second window are made after this call and so pick up the new
    // entry.
    RegisterTool({"LETTER", "GroupPush3D5", 2, 1, "Probe", MakeTool<ProbeTool>});
    ToolsPalette palette;
    QToolButton* button = palette.button("GroupPush3D5");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(palette.toolButton("LETTER"), button);
    EXPECT_EQ(button->geometry(), QRect(28, 56, 28, 28));
    EXPECT_EQ(button->toolTip(), "Probe");
    EXPECT_TRUE(button->isCheckable());

    DesignWindow* second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    button->click();
    EXPECT_EQ(CurrentTool(), "LETTER");
    // A single activation proves that only the second window holds the probe. The first one was
    // made in SetUp, before the registration, and keeps its former tool.
    EXPECT_EQ(ProbeTool::calls(), QStringList{"activate"})
        << "the window made before keeps its own";
    EXPECT_FALSE(second->menu(kImageMenu)->isEnabled());
    EXPECT_EQ(second->canvasView()->cursor().shape(), Qt::IBeamCursor);
    EXPECT_TRUE(window->menu(kImageMenu)->isEnabled());

    // The window's own steps come first: the cursor goes to the press and the dungeon changes.
    ToolHost& other = *ToolHost::of(*second);
    other.canvasMouseDown({QPointF(5, 6), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier});
    EXPECT_TRUE(second->isModified());
    // The cursor snaps from (5, 6) to (8, 8), but the recorded press still reads 5,6: snapping is
    // for the cursor, and the tool gets the point as it came.
    EXPECT_EQ(other.toolCursorRect().topLeft(), QPoint(8, 8));
    other.canvasKeyPress("x");
    SelectTool("DRAW");
    EXPECT_EQ(ProbeTool::calls(), (QStringList{"activate", "press 5,6", "key x", "deactivate"}));
    EXPECT_TRUE(second->menu(kImageMenu)->isEnabled());
    EXPECT_EQ(countNot(image(), kWhite), 0);
}

TEST_F(ToolsTest, PaletteHasItsGridCaptionAndOneGroup)
{
    ToolsPalette palette;
    EXPECT_EQ(palette.objectName(), "Form1");
    EXPECT_EQ(palette.windowTitle(), "Tools");
    EXPECT_EQ(palette.size(), QSize(112, 140));
    // Button names by palette row and column. Four columns and five rows of 28 pixels make up the
    // size of 112 by 140.
    const char* cells[5][4] = {
        {"Command3D1", "Command3D2", "GroupPush3D6", "GroupPush3D1"},
        {"GroupPush3D7", "GroupPush3D2", "GroupPush3D10", "GroupPush3D3"},
        {"GroupPush3D8", "GroupPush3D5", "Command3D14", "GroupPush3D9"},
        {"GroupPush3D4", "GroupPush3D11", "GroupPush3D18", "Command3D3"},
        {"GroupPush3D12", "Command3D4", "Command3D5", "Command3D6"},
    };
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            QToolButton* b = palette.button(QLatin1String(cells[row][col]));
            ASSERT_NE(b, nullptr) << cells[row][col];
            EXPECT_EQ(b->geometry(), QRect(col * 28, row * 28, 28, 28)) << cells[row][col];
            // In this table the names tell the kinds apart: the Group buttons stay down and select
            // a tool, the Command ones do their work at a click.
            EXPECT_EQ(b->isCheckable(), QByteArray(cells[row][col]).startsWith("Group"));
        }
    }
    EXPECT_EQ(palette.button("Command3D5")->text(), "AM");
    EXPECT_TRUE(palette.toolButton("DRAW")->isChecked());
    EXPECT_EQ(CurrentTool(), "DRAW");

    palette.button("GroupPush3D7")->click();
    EXPECT_EQ(CurrentTool(), "LINE MAKE");
    EXPECT_FALSE(palette.toolButton("DRAW")->isChecked());
    SelectTool("FILL"); // as the graphics library's Use selects STAMP
    EXPECT_TRUE(palette.toolButton("FILL")->isChecked());
    EXPECT_FALSE(palette.button("GroupPush3D7")->isChecked());
}

TEST_F(ToolsTest, PaletteButtonsOpenTheirWindowsByName)
{
    ToolsPalette palette;
    QStringList opened;
    const char* names[] = {"Form3", "Form10", "Form12", "FileViewer", "Form8"};
    // The overrides last until the end of the test and write into opened, which is declared first
    // so that it is destroyed after them. Holding them by pointer lets the vector grow without
    // moving an override.
    std::vector<std::unique_ptr<OpenerOverride>> overrides;
    for (const char* name : names)
        overrides.push_back(std::make_unique<OpenerOverride>(
            QLatin1String(name), [&opened, name] { opened << name; }));
    for (const char* b : {"Command3D2", "Command3D3", "Command3D4", "Command3D5"})
        palette.button(QLatin1String(b))->click();
    EXPECT_EQ(opened, (QStringList{"Form3", "Form10", "Form12", "FileViewer"}));

    // A right press on BOMB shows the bomb dialog first, then selects the bomb.
    QTest::mousePress(palette.button("GroupPush3D11"), Qt::RightButton);
    EXPECT_EQ(opened.last(), "Form8");
    EXPECT_EQ(CurrentTool(), "BOMB");
    EXPECT_TRUE(palette.button("GroupPush3D11")->isChecked());
}

TEST_F(ToolsTest, NewRefusesASixthWindow)
{
    // The fixture already has one window, so four clicks bring the number to five, the most
    // allowed. The prompter is set up afterwards and thus records the message of the sixth attempt
    // alone.
    ToolsPalette palette;
    for (int i = 0; i < 4; ++i)
        palette.button("Command3D1")->click();
    EXPECT_EQ(openDesignWindows().size(), 5);
    ScriptedPrompter prompter;
    palette.button("Command3D1")->click();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, "Can Not Open Another Design Window");
    EXPECT_EQ(prompter.boxes[0].type, 64);
    EXPECT_EQ(prompter.boxes[0].title, "QUENTARO");
}

TEST_F(ToolsTest, FontChoiceReachesEveryCanvasAndCancelChangesNothing)
{
    ToolsPalette palette;
    const QFont before = window->canvas().font();
    // The click below does not return until the modal chooser closes, so the answer has to be
    // scheduled first. The timer fires inside the chooser's own event loop, where it is the active
    // modal widget.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<FontChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        QFont f = chooser->chosenFont();
        f.setPointSize(31);
        f.setUnderline(true);
        chooser->fontDialog()->setCurrentFont(f);
        chooser->reject();
    });
    palette.button("Command3D14")->click();
    EXPECT_EQ(window->canvas().font(), before);

    // The same steps, but accepted this time and with a colour as well. Both must reach the open
    // canvas and the drawing state, from which windows opened later take theirs.
    QTimer::singleShot(0, [] {
        auto* chooser = qobject_cast<FontChooser*>(QApplication::activeModalWidget());
        ASSERT_NE(chooser, nullptr);
        QFont f = chooser->chosenFont();
        f.setPointSize(31);
        f.setStrikeOut(true);
        chooser->fontDialog()->setCurrentFont(f);
        chooser->setChosenColor(QColor(Qt::red));
        chooser->accept();
    });
    palette.button("Command3D14")->click();
    EXPECT_EQ(window->canvas().font().pointSize(), 31);
    EXPECT_TRUE(window->canvas().font().strikeOut());
    EXPECT_EQ(window->canvas().foreColor(), QColor(Qt::red));
    EXPECT_EQ(drawingState().ForeColor, QColor(Qt::red));
    EXPECT_EQ(drawingState().Font.pointSize(), 31);
}

TEST_F(ToolsTest, SwatchTableOfTheColorsWindow)
{
    ColorsWindow colors;
    EXPECT_EQ(colors.objectName(), "Form6");
    EXPECT_EQ(colors.windowTitle(), "Colors");
    EXPECT_EQ(colors.width(), 235);
    struct Cell
    {
        int element;
        QRect px;
        QRgb color;
    };
    // Swatches are 21 pixels wide but 20 apart, so neighbours share a one-pixel border. The
    // element numbers follow no order in the window, so position and colour are tied to each
    // number here.
    const Cell cells[] = {
        {0, {52, 2, 21, 21}, 0xffffffffu},   {33, {52, 22, 21, 21}, 0xff000000u},
        {16, {72, 2, 21, 21}, 0xffc0c0c0u},  {32, {72, 22, 21, 21}, 0xff808080u},
        {20, {92, 2, 21, 21}, 0xffffff80u},  {36, {92, 22, 21, 21}, 0xffffff00u},
        {37, {112, 2, 21, 21}, 0xff00ff00u}, {28, {112, 22, 21, 21}, 0xff008000u},
        {25, {132, 2, 21, 21}, 0xff800000u}, {34, {132, 22, 21, 21}, 0xffff0000u},
        {38, {152, 2, 21, 21}, 0xff00ffffu}, {29, {152, 22, 21, 21}, 0xff008080u},
        {31, {172, 2, 21, 21}, 0xff800080u}, {40, {172, 22, 21, 21}, 0xffff00ffu},
        {30, {192, 2, 21, 21}, 0xff000080u}, {39, {192, 22, 21, 21}, 0xff0000ffu},
    };
    for (const Cell& c : cells) {
        QLabel* swatch = colors.fixedSwatch(c.element);
        ASSERT_NE(swatch, nullptr) << c.element;
        EXPECT_EQ(swatch->objectName(), "Label1");
        EXPECT_EQ(swatch->geometry(), c.px) << c.element;
        EXPECT_EQ(SwatchColor(swatch).rgb(), c.color) << c.element;
    }
    EXPECT_EQ(colors.findChildren<QLabel*>("Label1").size(), 16);
    EXPECT_EQ(colors.findChildren<QLabel*>("Label4").size(), 2);
    EXPECT_EQ(SwatchColor(colors.drawColorSwatch()), QColor(Qt::black));
    EXPECT_EQ(colors.drawColorSwatch()->geometry(), QRect(12, 10, 29, 25));
    EXPECT_EQ(colors.altColorSwatch()->geometry(), QRect(4, 2, 45, 41));
}

TEST_F(ToolsTest, SwatchPressesSetDrawColorAndAltColor)
{
    ColorsWindow colors;
    DesignWindow* second = OpenDesignWindow();
    // A left press sets the drawing colour in every open window, both as the canvas's fill colour
    // and on the magnifier's cell cursor. The right press further down changes AltColor and leaves
    // these alone.
    QTest::mousePress(colors.fixedSwatch(34), Qt::LeftButton); // red
    for (DesignWindow* w : {window, second}) {
        EXPECT_EQ(w->canvas().fillColor(), QColor(Qt::red));
        EXPECT_EQ(magnifier(w).panel().cellCursor()->palette().color(QPalette::Window),
                  QColor(Qt::red));
    }
    EXPECT_EQ(SwatchColor(colors.drawColorSwatch()), QColor(Qt::red));
    EXPECT_EQ(drawingState().DrawColor, QColor(Qt::red));

    QTest::mousePress(colors.fixedSwatch(39), Qt::RightButton); // blue
    EXPECT_EQ(SwatchColor(colors.altColorSwatch()), QColor(Qt::blue));
    EXPECT_EQ(drawingState().AltColor, QColor(Qt::blue));
    EXPECT_EQ(drawingState().DrawColor, QColor(Qt::red));
    EXPECT_EQ(window->canvas().fillColor(), QColor(Qt::red));

    // The next line is red.
    SelectTool("LINE MAKE");
    drag(QPointF(10, 10), {}, QPointF(40, 10));
    EXPECT_EQ(pixel(20, 10), kRed);

    // A user swatch recolours no cell cursor.
    QLabel* user = colors.userSwatch(0);
    // palette() gives a constant reference, so a copy is changed and set again. The swatch's
    // colour is read from its Window role, which makes this enough to give it a known one.
    QPalette p = user->palette();
    p.setColor(QPalette::Window, QColor(Qt::green));
    user->setPalette(p);
    QTest::mousePress(user, Qt::LeftButton);
    EXPECT_EQ(drawingState().DrawColor, QColor(Qt::green));
    EXPECT_EQ(window->canvas().fillColor(), QColor(Qt::green));
    // Still red from the fixed swatch pressed above, although DrawColor and the fill colour have
    // gone to green.
    EXPECT_EQ(magnifier().panel().cellCursor()->palette().color(QPalette::Window), QColor(Qt::red));
}

TEST_F(ToolsTest, UserSwatchTakesTheColourDialogsChoiceAndKeepsItsOwnOnCancel)
{
    ColorsWindow colors;
    QLabel* user = colors.userSwatch(1);
    const QColor start = SwatchColor(user);
    // Schedules the answer to the next colour dialog. It has to be called before the double click,
    // which blocks until the dialog is closed; the flag chooses between accepting and cancelling
    // the same colour.
    const auto answer = [](bool accept) {
        QTimer::singleShot(0, [accept] {
            auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->setCurrentColor(QColor(10, 20, 30));
            accept ? dialog->accept() : dialog->reject();
        });
    };
    answer(false);
    QTest::mouseDClick(user, Qt::LeftButton);
    EXPECT_EQ(SwatchColor(user), start);
    answer(true);
    QTest::mouseDClick(user, Qt::LeftButton);
    EXPECT_EQ(SwatchColor(user), QColor(10, 20, 30));
    // Choosing does not change DrawColor; the next press on the swatch does.
    EXPECT_NE(drawingState().DrawColor, QColor(10, 20, 30));
    QTest::mousePress(user, Qt::LeftButton);
    EXPECT_EQ(drawingState().DrawColor, QColor(10, 20, 30));
}

TEST_F(ToolsTest, FillStyleButtonsGiveTheirValues)
{
    FillLineWindow fillLine;
    EXPECT_EQ(fillLine.objectName(), "Form7");
    EXPECT_EQ(fillLine.windowTitle(), "Fill/Line");
    // Button names and the style values they give. The numbers in the names do not match the
    // styles, so the pairs have to be spelled out.
    const QPair<const char*, int> table[] = {
        {"GroupPush3D13", 7}, {"GroupPush3D17", 6}, {"GroupPush3D12", 3}, {"GroupPush3D16", 2},
        {"GroupPush3D15", 5}, {"GroupPush3D14", 4}, {"GroupPush3D11", 0},
    };
    for (const auto& [name, style] : table) {
        fillLine.fillStyleButton(QLatin1String(name))->click();
        EXPECT_EQ(window->canvas().fillStyle(), style) << name;
        EXPECT_EQ(drawingState().FillStyle, style) << name;
    }
    // The picture of lines rising to the right has ink at lower left and upper right of a line.
    const QImage rising =
        fillLine.fillStyleButton("GroupPush3D15")->icon().pixmap(15, 15).toImage();
    EXPECT_FALSE(rising.isNull());
    for (int k = 0; k < 5; ++k) {
        fillLine.drawStyleOption(k)->click();
        EXPECT_EQ(window->canvas().lineStyle(), k);
    }
    for (int k = 0; k < 6; ++k) {
        // Options count from 0 and widths from 1, so option 0 gives width 1 and option 5 width 6.
        // The line styles above use the option's number as it is.
        fillLine.lineWidthOption(k)->click();
        EXPECT_EQ(window->canvas().lineWidth(), k + 1);
    }
    EXPECT_EQ(window->canvas().fillStyle(), 0) << "line widths leave the fill style";
}

// A window opened after a choice in Fill/Line draws what the window shows, not the canvas's
// own start width and style.
TEST_F(ToolsTest, AWindowOpenedLaterDrawsWithTheLineWidthAndStyleFillLineShows)
{
    FillLineWindow fillLine;
    fillLine.lineWidthOption(2)->click();
    fillLine.drawStyleOption(1)->click();
    SelectTool("ERASE");
    DesignWindow* later = OpenDesignWindow();
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(fillLine.lineWidthOption(2)->isChecked());
    EXPECT_EQ(later->canvas().lineWidth(), 3);
    EXPECT_EQ(later->canvas().lineStyle(), 1);
    EXPECT_EQ(ToolHost::of(*later)->toolCursorRect().size(), QSize(25, 25)) << "3 x GRIDS + 1";

    SelectTool("DRAW");
    ToolHost& other = *ToolHost::of(*later);
    other.canvasMouseMove({QPointF(10, 50), Qt::NoButton, Qt::NoButton});
    other.canvasMouseDown({QPointF(10, 50), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier});
    other.canvasMouseMove({QPointF(150, 50), Qt::NoButton, Qt::LeftButton});
    other.canvasMouseUp({QPointF(150, 50), Qt::LeftButton, Qt::NoButton});
    const QImage& drawn = later->canvas().drawn();
    // The strip covers the stroke from x = 10 to 150, both included, which makes 141 pixels. Width
    // 3 around row 50 must ink rows 49 to 51 and no others between 40 and 59.
    QList<int> inked; // the rows the stroke covers
    for (int y = 40; y < 60; ++y) {
        if (countNot(drawn.copy(10, y, 141, 1), kWhite) > 0)
            inked.append(y);
    }
    EXPECT_EQ(inked, (QList<int>{49, 50, 51}));
    // The count of non-white pixels taken from 141 leaves the white ones in the middle row; a
    // solid line would leave none.
    EXPECT_GT(141 - countNot(drawn.copy(10, 50, 141, 1), kWhite), 20) << "a dashed line has gaps";
}

TEST_F(ToolsTest, FillLineLoadChoosesSolidWidthOneAndSolidLine)
{
    // Values other than the defaults are put on the canvas first, so that the zeros and the 1
    // below can only come from creating the window.
    window->canvas().setFillStyle(5);
    window->canvas().setLineWidth(3);
    window->canvas().setLineStyle(2);
    FillLineWindow fillLine;
    EXPECT_EQ(window->canvas().fillStyle(), 0);
    EXPECT_EQ(window->canvas().lineWidth(), 1);
    EXPECT_EQ(window->canvas().lineStyle(), 0);
    EXPECT_TRUE(fillLine.fillStyleButton("GroupPush3D11")->isChecked());
    EXPECT_TRUE(fillLine.lineWidthOption(0)->isChecked());
}

namespace {

// Points the settings at a profile in a temporary folder, so the dialog's writes do not reach the
// user's own file, and starts from four known bomb values.
class BombDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before the check on the folder: TearDown runs even when a failed ASSERT cuts SetUp
        // short, and it must have the real settings to put back.
        m_saved = settings();
        ASSERT_TRUE(dir.isValid());
        profile = dir.filePath(QStringLiteral("orvane.ini"));
        setSettingsProfilePath(profile);
        Settings& s = settings();
        s.Rad = 30;
        s.Frag = 2;
        s.dur = 5;
        s.col = -1;
    }
    void TearDown() override
    {
        setSettingsProfilePath(Profile::defaultPath());
        settings() = m_saved;
    }
    QByteArray profileText() const
    {
        QFile f(profile);
        // A file that does not exist reads as empty, so an empty text is how the tests see that
        // nothing was written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QString profile;

private:
    Settings m_saved;
};

} // namespace

TEST_F(BombDialogTest, LoadShowsTheSettingsAsNumberText)
{
    BombDialog dialog;
    EXPECT_EQ(dialog.objectName(), "Form8");
    EXPECT_EQ(dialog.windowTitle(), "Bomb");
    // A number that is not negative is shown with a space where the sign would stand, as in the
    // profile. The colour setting appears as a tick instead: -1 means random colours.
    EXPECT_EQ(dialog.radius()->text(), " 30");
    EXPECT_EQ(dialog.fragment()->text(), " 2");
    EXPECT_EQ(dialog.duration()->text(), " 5");
    EXPECT_TRUE(dialog.randomColors()->isChecked());
    EXPECT_EQ(dialog.randomColors()->text(), "Random Colors");
}

TEST_F(BombDialogTest, OkWritesTheFourKeysInOrder)
{
    BombDialog dialog;
    dialog.radius()->setText(QStringLiteral("30"));
    dialog.fragment()->setText(QStringLiteral("2"));
    dialog.duration()->setText(QStringLiteral("0"));
    dialog.randomColors()->setChecked(false);
    dialog.findChild<QPushButton*>("Command1")->click();
    // The typed text has no leading space, yet the file does, so the values are written from the
    // numbers and not copied from the fields.
    EXPECT_EQ(profileText(), "[ORVANE]\nRad= 30\nFrag= 2\ndur= 0\ncol= 0\n");
    EXPECT_EQ(settings().Rad, 30);
    EXPECT_EQ(settings().dur, 0);
    EXPECT_EQ(settings().col, 0);

    BombDialog again;
    // The number at the start of the text counts and the rest is ignored, giving 2 here; a text
    // with no number gives 0. Neither is refused, and a negative duration is kept as well.
    again.radius()->setText(QStringLiteral("2.5xyz"));
    again.fragment()->setText(QStringLiteral("nothing"));
    again.duration()->setText(QStringLiteral("-7"));
    again.randomColors()->setChecked(true);
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(settings().Rad, 2);
    EXPECT_EQ(settings().Frag, 0);
    EXPECT_EQ(settings().dur, -7);
    EXPECT_EQ(settings().col, -1);
    // The second dialog replaces the values under the same section instead of adding lines, and -7
    // takes no space before its sign.
    EXPECT_EQ(profileText(), "[ORVANE]\nRad= 2\nFrag= 0\ndur=-7\ncol=-1\n");
}

TEST_F(BombDialogTest, AValueBeyondSixteenBitsChangesNothing)
{
    ScriptedPrompter prompter;
    BombDialog dialog;
    dialog.radius()->setText(QStringLiteral("12"));
    // The largest value that fits is 32767. The radius of 12 typed beside it is valid but must not
    // be stored either, so the fields are accepted together or not at all.
    dialog.duration()->setText(QStringLiteral("40000"));
    EXPECT_FALSE(dialog.ok());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, "You have entered an invalid Value");
    EXPECT_EQ(prompter.boxes[0].type, 16);
    EXPECT_EQ(settings().Rad, 30);
    EXPECT_EQ(profileText(), "");

    // Leaving through the other button stores nothing, though the fields still hold the changed
    // text.
    dialog.findChild<QPushButton*>("Command2")->click();
    EXPECT_EQ(settings().Rad, 30);
    EXPECT_EQ(profileText(), "");
}
