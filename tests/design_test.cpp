/*
 * Tests the dungeon design part from single pixels up to files on disk. The first tests drive
 * Canvas, the two grids, the rulers and CanvasView directly and compare pixels, partly against a
 * slow reference grid drawn here. The window tests open a real design window in a shown area,
 * trigger its actions by object name and answer its questions through a ScriptedPrompter. The
 * dungeon file tests add temporary folders, queued file dialog answers and recording link-file
 * handlers. Both fixtures fill the global settings before openArea(), since a window takes its
 * page from them when it is made.
 */
#include "codec/codec_client.h"
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/settings.h"
#include "common/twips.h"
#include "common/window_openers.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"
#include "design/dungeon_file.h"
#include "design/grid.h"
#include "design/ruler.h"
#include "design_area_fixture.h"
#include "file_dialog_driver.h"
#include "filedialog/file_dialog.h"
#include "opener_override.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "watched_fifo.h"
#include "unprivileged.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace orvane;

namespace {

// The colours carry a full alpha byte because pixel() on an RGB32 image returns 0xff there;
// without it no comparison would match.
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;

// Compares every pixel with the expected black / white pattern; names the first few misses.
::testing::AssertionResult blackExactlyWhere(const QImage& image,
                                             const std::function<bool(int, int)>& black)
{
    // Counting goes on past the fifth miss while the list of places stops there, so a picture that
    // is wrong throughout still gives a short message with its true total. The comparison is
    // exact: a red pixel is a miss whether black or white was wanted.
    int misses = 0;
    std::string report;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb want = black(x, y) ? kBlack : kWhite;
            if (image.pixel(x, y) == want)
                continue;
            if (++misses <= 5)
                report += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    // An image without pixels never enters the loops and succeeds, so a caller that cares about
    // the size has to check it on its own.
    if (misses == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << misses << " pixels differ, e.g." << report;
}

// The pattern wants black nowhere, which leaves white as the one accepted colour. Turning the
// result into a bool drops the list of misses, so a failure here reports no places.
bool allWhite(const QImage& image)
{
    return blackExactlyWhere(image, [](int, int) { return false; });
}

// The grid loops exactly as written, one dot after the other: what the grids must equal.
QImage referenceGrid(QSize size, float off, float ste, float grids, bool octagonal)
{
    // The size is that of the canvas under test, and the loops below may run past it on all sides;
    // dot() throws away what falls outside.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    // nearbyint() rounds halves to the even neighbour in the default rounding mode: 2.5 goes to 2,
    // 3.5 to 4. The bounds are tested while the values are still doubles, because casting a double
    // that does not fit an int is undefined. A value of -0.4 rounds to minus zero, passes the test
    // and lands on pixel 0.
    const auto dot = [&](float x, float y) {
        const double px = std::nearbyint(double(x));
        const double py = std::nearbyint(double(y));
        if (px >= 0 && px < size.width() && py >= 0 && py < size.height())
            image.setPixel(int(px), int(py), kBlack);
    };
    // The limits are floats like the counters, so the loops compare in single precision all the
    // way.
    const float w = float(size.width());
    const float h = float(size.height());
    // The counters are advanced by adding, not computed as off + i * ste, since the rounding
    // errors of repeated float addition decide where some dots land. With steps such as 13.3 a
    // multiplied form could put a dot on another pixel. The bound includes w itself, whose dots
    // fall outside unless rounding or a diagonal brings them back in.
    for (float x = off; x <= w; x += ste) {
        for (float y = off; y <= h; y += ste) {
            if (!octagonal) {
                dot(x, y);
                // Each lattice point draws its edges to the right and downwards. With ste 40 and
                // grids 8, k takes 0, 8, 16, 24, 32 and 40, the last falling on the next lattice
                // point. With ste 25 and grids 3 it ends at 24, and the next lattice point begins
                // the count anew.
                for (float k = 0; k <= ste; k += grids)
                    dot(x + k, y);
                for (float k = 0; k <= ste; k += grids)
                    dot(x, y + k);
                continue;
            }
            // Four dots at half the spacing cut the corner diagonally. With grids 8, d is 4, so
            // the lattice point (40, 40) gets dots at 36 and 44 in both directions and none on
            // itself.
            const float d = grids / 2;
            dot(x + d, y + d);
            dot(x - d, y + d);
            dot(x + d, y - d);
            dot(x - d, y - d);
            // The edges start and end one spacing away from the lattice points: with 40 and 8, k
            // runs from 8 to 32. If the step is shorter than twice the spacing, end lies below
            // grids and no edge dot is drawn, as with ste 3 and grids 5, where end is -2.
            const float end = ste - grids;
            for (float k = grids; k <= end; k += grids)
                dot(x + k, y);
            for (float k = grids; k <= end; k += grids)
                dot(x, y + k);
        }
    }
    return image;
}

QImage gridImage(QSize size, float off, float ste, float grids, bool octagonal)
{
    // The grid is drawn through a Canvas rather than with the paint functions, so the canvas's own
    // handling of it is compared too. The canvas starts white, which the pixel patterns rely on.
    Canvas canvas(size);
    if (octagonal)
        canvas.DrawOctGrid(off, ste, grids);
    else
        canvas.DrawGrid(off, ste, grids);
    return canvas.drawn();
}

} // namespace

// ---- Canvas ---------------------------------------------------------------------------------

TEST(Canvas, InchesBecomeWholePixelsAt96PerInch)
{
    // The product with 96 is rounded to the nearest pixel: 0.01 inch is 0.96 and becomes 1, 0.004
    // inch is 0.384 and becomes 0. Negative and NaN sides come out as 0, each without touching the
    // other side, so {nan, 3} gives 0 x 288.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float w, h;
        QSize px;
    } cases[] = {
        {6, 6, {576, 576}},       {8.5f, 21, {816, 2016}}, {0.01f, 1, {1, 96}},
        {0.004f, 2.5f, {0, 240}}, {0, -1, {0, 0}},         {nan, 3, {0, 288}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Canvas::inchesToPixels(c.w, c.h), c.px) << c.w << " x " << c.h;
}

// The sides differ so that swapped width and height would show. The format is checked as well,
// since the pixel comparisons in these tests count on RGB32.
TEST(Canvas, StartsWhiteWithBothImagesOfItsSize)
{
    Canvas canvas({7, 5});
    EXPECT_EQ(canvas.size(), QSize(7, 5));
    EXPECT_EQ(canvas.committed().size(), QSize(7, 5));
    EXPECT_EQ(canvas.drawn().format(), QImage::Format_RGB32);
    EXPECT_TRUE(allWhite(canvas.drawn()));
    EXPECT_TRUE(allWhite(canvas.committed()));
}

// Two black dots are committed and a red one is drawn afterwards, so the two images differ when
// the size changes. Each must keep its own content: a resize that copied one image into the other
// would put the red dot in the committed picture or lose it from the drawn one.
TEST(Canvas, ResizeKeepsBothImagesAtTheTopLeft)
{
    Canvas canvas({10, 8});
    canvas.dot({2, 3}, kBlack);
    canvas.dot({9, 7}, kBlack);
    canvas.commit();
    canvas.dot({5, 5}, kRed);

    ASSERT_TRUE(canvas.resize({12, 10}));
    EXPECT_EQ(canvas.size(), QSize(12, 10));
    EXPECT_EQ(canvas.drawn().pixel(2, 3), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(9, 7), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(5, 5), kRed);
    // The strips gained on the right and at the bottom are white, both in the far corner and just
    // past the old edge at x = 10.
    EXPECT_EQ(canvas.drawn().pixel(11, 9), kWhite);
    EXPECT_EQ(canvas.drawn().pixel(10, 0), kWhite);
    EXPECT_EQ(canvas.committed().size(), QSize(12, 10));
    EXPECT_EQ(canvas.committed().pixel(9, 7), kBlack);
    EXPECT_EQ(canvas.committed().pixel(5, 5), kWhite);

    // What a smaller canvas cut off does not come back.
    ASSERT_TRUE(canvas.resize({6, 6}));
    // At 6 x 6 the dot at (5, 5) is on the last pixel kept and survives, while the one at (9, 7)
    // is gone from both images even though the canvas grows back to its first size.
    ASSERT_TRUE(canvas.resize({10, 8}));
    EXPECT_EQ(canvas.drawn().pixel(2, 3), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(5, 5), kRed);
    EXPECT_EQ(canvas.drawn().pixel(9, 7), kWhite);
    EXPECT_EQ(canvas.committed().pixel(9, 7), kWhite);
}

// A refusal returns false and leaves size, picture and views alone, which the silent resized() spy
// confirms. The two sizes differ in kind: one is a single pixel past the longest side, the other
// has a hundred million pixels.
TEST(Canvas, RefusedSizesLeaveItAsItWas)
{
    Canvas canvas({10, 8});
    canvas.dot({1, 1}, kBlack);
    QSignalSpy resized(&canvas, &Canvas::resized);
    for (QSize px : {QSize(Canvas::kMaxSide + 1, 1), QSize(10000, 10000)}) {
        EXPECT_FALSE(canvas.resize(px)) << px.width() << "x" << px.height();
        EXPECT_EQ(canvas.size(), QSize(10, 8));
    }
    EXPECT_EQ(canvas.drawn().pixel(1, 1), kBlack);
    EXPECT_EQ(resized.count(), 0);

    // A negative side is not refused but counts as 0, so -3 x 4 becomes 0 x 4. That is a real
    // change of size and is signalled once.
    ASSERT_TRUE(canvas.resize({-3, 4}));
    EXPECT_EQ(canvas.size(), QSize(0, 4));
    EXPECT_EQ(resized.count(), 1);
}

// A canvas of no size has no pixel to write to, yet each operation must return normally. The test
// passes by getting to its end with the size still 0 x 0.
TEST(Canvas, EmptyCanvasTakesEveryOperation)
{
    Canvas canvas;
    EXPECT_EQ(canvas.size(), QSize(0, 0));
    canvas.dot({0, 0}, kBlack);
    canvas.DrawGrid(0, 40, 8);
    canvas.DrawOctGrid(0, 40, 8);
    canvas.commit();
    canvas.undo();
    canvas.clear();
    EXPECT_EQ(canvas.size(), QSize(0, 0));
}

// Coordinates are rounded before the bounds are tested, so a point slightly outside may still land
// inside. On the 10 x 8 canvas -0.4 goes to column 0, but 9.5 goes to the even neighbour 10 and is
// dropped, as is 7.6, which becomes row 8.
TEST(Canvas, DotTakesTheNearestPixelAndIgnoresOutside)
{
    struct Case
    {
        QPointF at;
        QPoint pixel; // (-1, -1): nothing set
    } cases[] = {
        {{2.4, 2.6}, {2, 3}}, {{2.5, 3.5}, {2, 4}}, // halves go to the even neighbour
        {{-0.4, 0}, {0, 0}},  {{-0.6, 0}, {-1, -1}}, {{9.4, 7.4}, {9, 7}},
        {{9.5, 0}, {-1, -1}}, {{0, 7.6}, {-1, -1}},
    };
    for (const Case& c : cases) {
        // Each case has a canvas of its own, because the whole picture is compared and a dot from
        // the case before would count as a miss. The expected pixel (-1, -1) equals no pixel of
        // the image, so those cases demand an all-white picture.
        Canvas canvas({10, 8});
        canvas.dot(c.at, kBlack);
        EXPECT_TRUE(blackExactlyWhere(canvas.drawn(),
                                      [&](int x, int y) { return QPoint(x, y) == c.pixel; }))
            << c.at.x() << "," << c.at.y();
    }
}

// There is one level of undo: undo() brings the drawn picture back to the last commit. The first
// dot was committed and stays; the second was not and goes.
TEST(Canvas, UndoReturnsToTheCommittedPicture)
{
    Canvas canvas({6, 6});
    canvas.dot({1, 1}, kBlack);
    canvas.commit();
    canvas.dot({4, 4}, kBlack);
    canvas.undo();
    EXPECT_EQ(canvas.drawn().pixel(1, 1), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(4, 4), kWhite);

    // Undo after a commit keeps the later drawing.
    canvas.dot({4, 4}, kBlack);
    canvas.commit();
    canvas.undo();
    EXPECT_EQ(canvas.drawn().pixel(4, 4), kBlack);

    // clear() empties both images, so the undo that follows has nothing older to bring back.
    canvas.clear();
    EXPECT_TRUE(allWhite(canvas.drawn()));
    canvas.undo();
    EXPECT_TRUE(allWhite(canvas.drawn())) << "clearing empties the committed picture too";
}

// takeFirst() removes the signal it looks at, so each later count starts from nothing.
TEST(Canvas, TellsViewsWhatChanged)
{
    Canvas canvas({10, 8});
    QSignalSpy changed(&canvas, &Canvas::changed);
    canvas.dot({3, 4}, kBlack);
    // This dot lies right of the 10 pixel wide canvas and must stay silent, which is why the count
    // after both dots is still 1.
    canvas.dot({30, 4}, kBlack);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toRect(), QRect(3, 4, 1, 1));
    // A grid reports one rectangle for the whole canvas instead of one for each dot.
    canvas.DrawGrid(0, 4, 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.takeFirst().at(0).toRect(), QRect(0, 0, 10, 8));
    canvas.DrawGrid(0, 0, 2);
    EXPECT_EQ(changed.count(), 0) << "a grid that draws nothing changes nothing";
}

// ---- Grids ----------------------------------------------------------------------------------

TEST(Grid, SquareGridOfTheDefaultSettings)
{
    // Six inches are 576 pixels, so the last lattice line is at 560 and the next, at 600, is
    // outside.
    Canvas canvas(Canvas::inchesToPixels(6, 6));
    canvas.DrawGrid(0, 40, 8);
    // Dots every 8 pixels along the lines x = 0, 40, 80, ... and y = 0, 40, 80, ...
    EXPECT_TRUE(blackExactlyWhere(canvas.drawn(), [](int x, int y) {
        return (x % 40 == 0 && y % 8 == 0) || (y % 40 == 0 && x % 8 == 0);
    }));
    // The edges of the last lattice point still run on to the canvas border: 560 + 8 = 568 is a
    // dot, and 576 would be the first pixel outside. 575 is no multiple of 8 and stays white.
    EXPECT_EQ(canvas.drawn().pixel(568, 560), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(575, 560), kWhite);
}

TEST(Grid, OctagonalGridOfTheDefaultSettings)
{
    // Here half the spacing is 4, so the diagonal dots around the lattice point (40, 40) are at 36
    // and 44. The single pixels are checked first because they name what is wrong more plainly
    // than the full pattern below.
    Canvas canvas(Canvas::inchesToPixels(6, 6));
    canvas.DrawOctGrid(0, 40, 8);
    const QImage& image = canvas.drawn();
    for (QPoint p : {QPoint(44, 44), QPoint(36, 44), QPoint(44, 36), QPoint(36, 36)})
        EXPECT_EQ(image.pixel(p), kBlack) << p.x() << "," << p.y();
    for (int x : {48, 56, 64, 72})
        EXPECT_EQ(image.pixel(x, 40), kBlack) << x;
    // The corners are cut: no dot on the lattice point or next to it along the edges.
    for (QPoint p : {QPoint(40, 40), QPoint(40, 36), QPoint(44, 40), QPoint(0, 0), QPoint(80, 80)})
        EXPECT_EQ(image.pixel(p), kWhite) << p.x() << "," << p.y();

    // Taken modulo the step of 40, the edge dots lie at 8, 16, 24 and 32, leaving out 0, where the
    // corner is cut.
    const auto edge = [](int v) {
        return v % 40 >= 8 && v % 40 <= 32 && v % 8 == 0;
    };
    // 4 is the diagonal dot after a lattice line and 36 the one before the next. Both coordinates
    // must qualify, otherwise the pattern would ask for whole lines.
    const auto diagonal = [](int v) {
        return v % 40 == 4 || v % 40 == 36;
    };
    EXPECT_TRUE(blackExactlyWhere(image, [&](int x, int y) {
        return (diagonal(x) && diagonal(y)) || (y % 40 == 0 && edge(x)) || (x % 40 == 0 && edge(y));
    }));
}

TEST(Grid, OddSpacingPutsHalfPixelDiagonalsOnTheEvenNeighbour)
{
    // d = 3.5: from 40, 43.5 and 36.5 go to 44 and 36; from 41, 44.5 and 37.5 go to 44 and 38.
    struct Case
    {
        float off;
        QPoint corner;
        // The places expected left or above and right or below the lattice point. They need not
        // lie equally far from it: around 40 they are 4 away on both sides, around 41 it is 3.
        int low, high;
    } cases[] = {{0, {40, 40}, 36, 44}, {1, {41, 41}, 38, 44}};
    for (const Case& c : cases) {
        const QImage image = gridImage({100, 100}, c.off, 40, 7, true);
        for (int x : {c.low, c.high}) {
            for (int y : {c.low, c.high})
                EXPECT_EQ(image.pixel(x, y), kBlack) << "off " << c.off << ": " << x << "," << y;
        }
        // The lattice point itself is bare even with an odd spacing, and the first edge dot lies a
        // whole spacing of 7 beyond it, where nothing needs rounding.
        EXPECT_EQ(image.pixel(c.corner), kWhite);
        EXPECT_EQ(image.pixel(c.corner.x() + 7, c.corner.y()), kBlack);
    }
}

// The settings cover offsets that start left of the canvas, fractions that make float errors add
// up, a step shorter than the spacing, a step of less than a pixel and a step longer than the
// canvas. Both kinds of grid must give the reference picture exactly; a quicker way of drawing has
// to keep its float rounding.
TEST(Grid, EqualsTheLoopsDotByDot)
{
    struct Case
    {
        float off, ste, grids;
    } cases[] = {
        {0, 40, 8},          {3, 40, 8},   {-8, 30, 7},    {1, 40, 7},         {5, 25, 3},
        {0.5f, 17.5f, 2.5f}, {30, 80, 40}, {0, 40, 0.25f}, {-8, 13.3f, 0.3f},  {2, 0.75f, 0.3f},
        {0, 3, 5},           {7, 200, 9},  {-100, 45, 6},  {4.7f, 9.1f, 0.9f},
    };
    // A small canvas keeps the plain loops affordable even for the finest settings, and unequal
    // sides show up a mix-up of width and height.
    const QSize size(150, 130);
    for (const Case& c : cases) {
        for (bool octagonal : {false, true}) {
            const QImage want = referenceGrid(size, c.off, c.ste, c.grids, octagonal);
            const QImage got = gridImage(size, c.off, c.ste, c.grids, octagonal);
            // Going through blackExactlyWhere() instead of comparing the images as a whole gets
            // the first differing pixels into the message.
            EXPECT_TRUE(
                blackExactlyWhere(got, [&](int x, int y) { return want.pixel(x, y) == kBlack; }))
                << (octagonal ? "octagonal " : "square ") << c.off << " " << c.ste << " "
                << c.grids;
        }
    }
}

// The red dot at (3, 3) lies on neither grid. The dot at (44, 44) belongs to the octagonal grid
// alone, since 44 is no multiple of 40, so its presence beside (8, 0) shows that both grids were
// drawn.
TEST(Grid, IsDrawnOverWhatIsThere)
{
    Canvas canvas({50, 50});
    canvas.dot({3, 3}, kRed);
    canvas.DrawGrid(0, 40, 8);
    canvas.DrawOctGrid(0, 40, 8);
    EXPECT_EQ(canvas.drawn().pixel(3, 3), kRed);
    EXPECT_EQ(canvas.drawn().pixel(8, 0), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(44, 44), kBlack);
}

// The paint functions are called directly here because their return value tells whether anything
// was drawn; Canvas stays silent on such a grid. NaN matters apart from zero and negative values:
// every ordering comparison with it is false, so a check for "zero or less" alone would let it
// through.
TEST(Grid, StepOrSpacingOfZeroOrLessDrawsNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float ste, grids;
    } cases[] = {{0, 8}, {-40, 8}, {40, 0}, {40, -8}, {0, 0}, {nan, 8}, {40, nan}};
    for (const Case& c : cases) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_FALSE(PaintSquareGrid(image, 0, c.ste, c.grids));
        EXPECT_FALSE(PaintOctGrid(image, 0, c.ste, c.grids));
        EXPECT_TRUE(allWhite(image)) << c.ste << " " << c.grids;
    }
}

TEST(Grid, DegenerateSettingsEndWithoutLoopingForEver)
{
    // None of these goes through referenceGrid(), whose plain loops would run far too long or not
    // end at all. The expected picture is given as a rule for each pixel instead.
    struct Case
    {
        const char* what;
        float off, ste, grids;
        // One rule serves both grids. Where half the spacing matters, it is so small that it
        // rounds away, and the diagonal dots fall onto the lattice point.
        std::function<bool(int, int)> black;
    } cases[] = {
        // Lattice values closer than a pixel: every pixel is a dot.
        {"fine lattice", 0, 0.001f, 0.001f,
         [](int, int) {
             // A step of 0.001 across 64 x 48 pixels means about 64000 x 48000 lattice points,
             // some three thousand million, each with edges of its own.
             return true;
         }},
        // One lattice point, its edges finer than a pixel and longer than the canvas.
        {"fine edges", 0, 1e9f, 0.001f,
         [](int x, int y) {
             // The single lattice point at (0, 0) has edges of nominally 1e9 / 0.001 = 1e12 dots,
             // of which the canvas shows the first row and the first column. The drawing has to
             // stop at the border.
             return x == 0 || y == 0;
         }},
        // The edge counter stops advancing long before it reaches ste: the lattice alone.
        {"stalling edges", 0, 40, 1e-30f,
         [](int x, int y) {
             // A float holds about seven digits, so once k has grown to some ten million times
             // 1e-30 adding another 1e-30 no longer changes it. It never gets near 40, and all its
             // dots round to the lattice point.
             return x % 40 == 0 && y % 40 == 0;
         }},
        // Far left the lattice counter cannot advance by 1.
        {"stalling lattice", -1e8f, 1, 1,
         [](int, int) {
             // Near 1e8 neighbouring floats are 8 apart, so -1e8 + 1 rounds back to -1e8. The
             // counter stays far left of the canvas for good, and the right picture is an empty
             // one.
             return false;
         }},
    };
    for (const Case& c : cases) {
        for (bool octagonal : {false, true}) {
            EXPECT_TRUE(
                blackExactlyWhere(gridImage({64, 48}, c.off, c.ste, c.grids, octagonal), c.black))
                << c.what << (octagonal ? " (octagonal)" : " (square)");
        }
    }
}

// ---- Rulers ---------------------------------------------------------------------------------

namespace {

// How far the black run reaches from the edge that faces the canvas, at one place along a ruler.
int tickAt(const QImage& ruler, Qt::Orientation orientation, int pos)
{
    // The horizontal ruler lies above the canvas and faces it with its bottom row, the vertical
    // one lies to the left and faces it with its right column. Reading therefore starts at
    // thickness - 1 and goes inwards: on a ruler 12 thick, row 11 comes first.
    const bool horizontal = orientation == Qt::Horizontal;
    const int thickness = horizontal ? ruler.height() : ruler.width();
    int run = 0;
    while (run < thickness) {
        const int across = thickness - 1 - run;
        const QRgb c = horizontal ? ruler.pixel(pos, across) : ruler.pixel(across, pos);
        if (c != kBlack)
            break;
        ++run;
    }
    // The result is 0 if the facing pixel is not black, and the full thickness if the whole line
    // is.
    return run;
}

} // namespace

// At 96 pixels per inch an eighth is 12 pixels, counted from the canvas origin and not from the
// ruler's own start.
TEST(CanvasRuler, TicksEveryEighthInchFromTheCanvasOrigin)
{
    for (auto [orientation, thickness] :
         {std::pair(Qt::Horizontal, 12), std::pair(Qt::Vertical, 14)}) {
        // The canvas begins 24 pixels into the ruler, which is the distance the design window
        // keeps between the start of a ruler and the canvas edge.
        const int origin = 24;
        const QImage ruler = DrawRuler(orientation, 300, thickness, origin);
        // Transposing the vertical ruler's size lets one expected size serve both directions.
        ASSERT_EQ(orientation == Qt::Horizontal ? ruler.size() : ruler.size().transposed(),
                  QSize(300, thickness));
        // The lengths are compared with each other, not with fixed numbers. They must all differ,
        // and differ from 1, or the marks below could not tell an inch from a half or a tick from
        // the plain line.
        const RulerTicks ticks = RulerTicks::forThickness(thickness);
        EXPECT_GT(ticks.inch, ticks.half);
        EXPECT_GT(ticks.half, ticks.quarter);
        EXPECT_GT(ticks.quarter, ticks.eighth);
        EXPECT_GT(ticks.eighth, 1);
        EXPECT_LT(ticks.inch, thickness);

        struct Mark
        {
            // A length of 1 is the line along the canvas edge without a tick. It is expected
            // between ticks, one pixel before an inch at origin + 95, and at origin - 12, which
            // would be an eighth if ticks were also drawn ahead of the canvas.
            int pos, length;
        } marks[] = {
            {origin, ticks.inch},
            {origin + 96, ticks.inch},
            {origin + 192, ticks.inch},
            {origin + 48, ticks.half},
            {origin + 144, ticks.half},
            {origin + 24, ticks.quarter},
            {origin + 72, ticks.quarter},
            {origin + 12, ticks.eighth},
            {origin + 84, ticks.eighth},
            {origin + 6, 1},
            {origin + 100, 1},
            {origin - 12, 1},
            {origin + 95, 1},
        };
        for (const Mark& m : marks)
            EXPECT_EQ(tickAt(ruler, orientation, m.pos), m.length)
                << (orientation == Qt::Horizontal ? "horizontal " : "vertical ") << m.pos;
    }
}

// ---- Canvas view ----------------------------------------------------------------------------

TEST(CanvasView, ShowsTheDrawnImageWithTheOverlayAbove)
{
    // The view is made for a canvas that exists already and shows what is drawn on it later.
    Canvas canvas({20, 20});
    CanvasView view(canvas);
    canvas.dot({5, 5}, kBlack);
    view.setOverlayLayer({"dot", 1}, [](QPainter& p) { p.fillRect(10, 10, 1, 1, QColor(kRed)); });
    // grab() paints the widget into a pixmap, so drawing and overlay arrive together. Converting
    // it to RGB32 makes its pixels comparable with the colour constants.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown.size(), QSize(20, 20));
    EXPECT_EQ(shown.pixel(5, 5), kBlack);
    EXPECT_EQ(shown.pixel(10, 10), kRed);
    EXPECT_EQ(shown.pixel(11, 10), kWhite);
    EXPECT_EQ(canvas.drawn().pixel(10, 10), kWhite) << "the overlay is never part of the image";

    // Nobody tells the view about the new size; it has to follow the canvas by itself.
    canvas.resize({30, 25});
    EXPECT_EQ(view.size(), QSize(30, 25));
    EXPECT_EQ(view.objectName(), "Picture1");
}

// The cursor square covers 4 to 7 and the marker square 6 to 9 in both directions, so they overlap
// at 6 and 7. Whoever owns the overlap lies on top.
TEST(CanvasView, OverlayLayersPaintByDepthWhoeverSetsThemFirst)
{
    const OverlayLayer markers{"markers", 10};
    const OverlayLayer cursor{"cursor", 40};
    Canvas canvas({20, 20});
    CanvasView view(canvas);
    auto shownAt = [&](int x, int y) {
        return view.grab().toImage().convertToFormat(QImage::Format_RGB32).pixel(x, y);
    };
    // The tool cursor is set first yet lies above the markers; a layer's pen does not leak.
    view.setOverlayLayer(cursor, [](QPainter& p) {
        p.fillRect(4, 4, 4, 4, QColor(kRed));
        p.setPen(QColor(kRed));
    });
    view.setOverlayLayer(markers, [](QPainter& p) {
        p.fillRect(6, 6, 4, 4, QColor(kBlack));
        p.drawPoint(15, 15);
    });
    // (7, 7) is in the overlap and belongs to the cursor, the deeper number being painted later.
    // (9, 9) is covered by the markers alone.
    EXPECT_EQ(shownAt(7, 7), kRed);
    EXPECT_EQ(shownAt(9, 9), kBlack);
    EXPECT_EQ(shownAt(15, 15), kBlack) << "the markers' default pen, not the cursor's";
    // Set last, a layer of a depth between them goes between them.
    view.setOverlayLayer({"between", 20}, [](QPainter& p) { p.fillRect(7, 7, 2, 2, Qt::green); });
    // The green square covers 7 and 8. At (7, 7) the cursor still hides it, while at (8, 8),
    // outside the cursor, it hides the markers: depth 20 lies between 10 and 40.
    EXPECT_EQ(shownAt(7, 7), kRed);
    EXPECT_EQ(shownAt(8, 8), 0xff00ff00u);
    view.removeOverlayLayer({"between", 20});

    // Replacing and removing touch only the owner's layer.
    view.setOverlayLayer(cursor, [](QPainter& p) { p.fillRect(0, 0, 2, 2, QColor(kRed)); });
    // The cursor layer now paints elsewhere, so the markers it used to hide come through at (7,
    // 7). Setting a layer again replaces the old painting and does not add to it.
    EXPECT_EQ(shownAt(7, 7), kBlack);
    EXPECT_EQ(shownAt(1, 1), kRed);
    view.removeOverlayLayer(cursor);
    EXPECT_EQ(shownAt(1, 1), kWhite);
    EXPECT_TRUE(view.hasOverlayLayer(markers));
    EXPECT_FALSE(view.hasOverlayLayer(cursor));
}

// Press and release happen at different points so that a position remembered from the press would
// be noticed at the release. The view fills its canvas one to one, so widget positions are canvas
// pixels.
TEST(CanvasView, HandsOnMouseAndKeysInCanvasPixels)
{
    Canvas canvas({40, 40});
    CanvasView view(canvas);
    QList<QPointF> pressed, released;
    QList<int> keys;
    QObject::connect(&view, &CanvasView::mousePressed,
                     [&](QMouseEvent* e) { pressed.append(e->position()); });
    QObject::connect(&view, &CanvasView::mouseReleased,
                     [&](QMouseEvent* e) { released.append(e->position()); });
    QObject::connect(&view, &CanvasView::keyPressed, [&](QKeyEvent* e) { keys.append(e->key()); });
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(7, 9));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(12, 3));
    QTest::keyPress(&view, Qt::Key_Escape);
    EXPECT_EQ(pressed, QList<QPointF>{QPointF(7, 9)});
    EXPECT_EQ(released, QList<QPointF>{QPointF(12, 3)});
    EXPECT_EQ(keys, QList<int>{Qt::Key_Escape});
}

// ---- Design window --------------------------------------------------------------------------

namespace {

// A design window with a page of 6 x 6 inches, 576 pixels square, and the default grid. The
// helpers look things up by object name, so renaming an action or a control breaks the tests at
// run time and not when they are compiled.
class DesignWindowTest : public DesignAreaTest
{
protected:
    void SetUp() override
    {
        Settings& s = settings();
        s.WID = 6;
        s.HEI = 6;
        s.OFF = 0;
        s.ste = 40;
        s.GRIDS = 8;
        // Comes last, because the window reads the page size while it is being made.
        openArea();
    }

    // The window is the frame's inner widget, so its parent is the frame. This and the other
    // helpers go through window and must not be used once it has been deleted.
    QMdiSubWindow* frame() const { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    template <typename T> T* control(const char* name) const
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    // Returns the registry's own record, so a test can set Modified through it. After the window
    // is gone, tests ask the registry for document 1 directly.
    DocumentRecord& record() const { return designRegistry().document(window->slot()); }
    // A closed window is deleted later, by an event that an event loop would deliver. No such loop
    // runs between the steps of a test, so the pending deletions are carried out here for all
    // objects.
    static void deleteClosed()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

// Positions are kept in twips, 15 to a pixel: 7830 / 15 = 522 and 5595 / 15 = 373 for the frame,
// and (180, 150) twips puts the canvas at pixel (12, 10).
TEST_F(DesignWindowTest, LoadsWithItsNameSlotFrameAndCanvas)
{
    EXPECT_EQ(window->objectName(), "Form2");
    EXPECT_EQ(window->slot(), 1);
    EXPECT_EQ(window->property("Tag").toString(), "1");
    ASSERT_NE(frame(), nullptr);
    EXPECT_EQ(frame()->geometry(), QRect(0, 0, 522, 373)); // 7830 x 5595 twips
    EXPECT_EQ(window->findChild<QMenuBar*>(), nullptr) << "the main window shows the menus";

    EXPECT_EQ(window->canvas().size(), QSize(576, 576));
    EXPECT_EQ(window->canvasView()->size(), QSize(576, 576));
    EXPECT_EQ(window->canvasPosTwips(), QPoint(180, 150));
    EXPECT_EQ(window->canvasView()->pos(), QPoint(12, 10));
    // Each ruler starts 24 pixels before the canvas, which is the origin it is drawn with: -12 +
    // 24 = 12 across and -14 + 24 = 10 down.
    EXPECT_EQ(control<QWidget>("Picture5")->geometry(), QRect(-12, -2, 2148, 12));
    EXPECT_EQ(control<QWidget>("Picture6")->geometry(), QRect(-2, -14, 14, 2138));
    ASSERT_NE(control<QWidget>("Picture9"), nullptr);
    EXPECT_TRUE(control<QWidget>("Picture9")->isHidden());
}

// The settings count when a window is made: the second window gets 2 x 96 by 1.5 x 96 pixels, and
// the first changes its page through a call of its own and keeps its picture.
TEST_F(DesignWindowTest, CanvasFollowsThePageSettings)
{
    settings().WID = 2;
    settings().HEI = 1.5f;
    DesignWindow* second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->canvas().size(), QSize(192, 144));

    window->canvas().dot({10, 10}, kBlack);
    window->setCanvasSizeInches(8.5f, 3);
    EXPECT_EQ(window->canvas().size(), QSize(816, 288));
    EXPECT_EQ(window->canvasView()->size(), QSize(816, 288));
    EXPECT_EQ(window->canvas().drawn().pixel(10, 10), kBlack);
}

// The bars count in twips. Scrolling right by 1000 takes 1000 off the x of the canvas and of the
// horizontal ruler, 180 - 1000 = -820 and -180 - 1000 = -1180, and leaves the vertical ruler where
// it was. Scrolling down does the same to the y of the canvas and the vertical ruler.
TEST_F(DesignWindowTest, ScrollingMovesCanvasAndRulers)
{
    QScrollBar* h = control<QScrollBar>("HScroll1");
    QScrollBar* v = control<QScrollBar>("VScroll1");
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->orientation(), Qt::Horizontal);
    for (QScrollBar* bar : {h, v}) {
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->singleStep(), 100);
        EXPECT_EQ(bar->pageStep(), 500);
    }
    EXPECT_EQ(h->maximum(), 22510);
    EXPECT_EQ(v->maximum(), 25458);

    struct Case
    {
        int h, v;
        QPoint canvas, hRuler, vRuler;
    } cases[] = {
        {1000, 0, {-820, 150}, {-1180, -30}, {-30, -210}},
        {1000, 1000, {-820, -850}, {-1180, -30}, {-30, -1210}},
        {22510, 25458, {-22330, -25308}, {-22690, -30}, {-30, -25668}},
        {0, 0, {180, 150}, {-180, -30}, {-30, -210}},
    };
    auto* hRuler = control<QWidget>("Picture5");
    auto* vRuler = control<QWidget>("Picture6");
    for (const Case& c : cases) {
        h->setValue(c.h);
        v->setValue(c.v);
        EXPECT_EQ(window->canvasPosTwips(), c.canvas) << c.h << " " << c.v;
        EXPECT_EQ(window->horizontalRulerPosTwips(), c.hRuler);
        EXPECT_EQ(window->verticalRulerPosTwips(), c.vRuler);
        const QPoint at = window->canvasView()->pos();
        // The twips stay exact at each position and are turned into pixels just for placing the
        // widgets, so scrolling back to 0 restores the start without drift.
        EXPECT_EQ(at, QPoint(TwipsToPixels(c.canvas.x()), TwipsToPixels(c.canvas.y())));
        // The rulers' origins stay on the canvas edges.
        EXPECT_EQ(hRuler->x() + 24, at.x());
        EXPECT_EQ(vRuler->y() + 24, at.y());
    }
}

// In a window at its start size the bars reach every edge of the page, however large: scrolled
// to their ends, the canvas's right and bottom edges are inside the window. A page within the
// fixed ranges keeps them.
TEST_F(DesignWindowTest, TheScrollRangesReachTheWholeCanvas)
{
    QScrollBar* h = control<QScrollBar>("HScroll1");
    QScrollBar* v = control<QScrollBar>("VScroll1");
    const struct
    {
        float width, height;
        int hMax, vMax;
    } cases[] = {
        {21, 21, 180 + 21 * 1440, 150 + 21 * 1440},
        {21, 6, 180 + 21 * 1440, 25458},
        {6, 21, 22510, 150 + 21 * 1440},
        {6, 6, 22510, 25458},
    };
    for (const auto& c : cases) {
        window->setCanvasSizeInches(c.width, c.height);
        EXPECT_EQ(h->maximum(), c.hMax) << c.width << " x " << c.height;
        EXPECT_EQ(v->maximum(), c.vMax) << c.width << " x " << c.height;
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        // Scrolled to the end, the 21 inch page starts at 180 - 30420 = -30240 twips, or -2016
        // pixels, and its last column is just left of the window. The bars' own positions serve as
        // the limit, since they cover what lies beyond them.
        const QRect canvas = window->canvasView()->geometry();
        EXPECT_LE(canvas.right(), v->x()) << "the right edge is out of reach";
        EXPECT_LE(canvas.bottom(), h->y()) << "the bottom edge is out of reach";
        // Back to the start, so that the next page is measured from an unscrolled window.
        h->setValue(0);
        v->setValue(0);
    }
    // A picture loaded or a page set by the Setup dialog resizes the canvas the same way.
    window->canvas().resize({2016, 2016});
    // 2016 pixels are 21 inches. The canvas was resized behind the window's back, so the ranges
    // have to follow the canvas's signal and not just setCanvasSizeInches().
    EXPECT_EQ(h->maximum(), 180 + 21 * 1440);
    EXPECT_EQ(v->maximum(), 150 + 21 * 1440);
}

TEST_F(DesignWindowTest, NothingScrollsWhileTheMagnifierIsShown)
{
    QScrollBar* h = control<QScrollBar>("HScroll1");
    QScrollBar* v = control<QScrollBar>("VScroll1");
    // Picture9 is the magnifier. While it is visible the bars can still be moved, but canvas and
    // rulers stay put.
    control<QWidget>("Picture9")->show();
    h->setValue(1000);
    v->setValue(2000);
    EXPECT_EQ(window->canvasPosTwips(), QPoint(180, 150));
    EXPECT_EQ(window->horizontalRulerPosTwips(), QPoint(-180, -30));
    EXPECT_EQ(window->verticalRulerPosTwips(), QPoint(-30, -210));

    control<QWidget>("Picture9")->hide();
    // The value has to differ from the 1000 set before, because a scroll bar signals nothing when
    // its value stays the same. Only the horizontal position catches up, 180 - 1200 = -1020: the
    // vertical bar stands at 2000, yet the canvas keeps y = 150 until that bar moves too.
    h->setValue(1200);
    EXPECT_EQ(window->canvasPosTwips(), QPoint(-1020, 150));
}

// The frame shrinks, shrinks again and grows back, so the layout has to be worked out from the
// present size each time and not from the one before.
TEST_F(DesignWindowTest, ResizeKeepsTheBarsOnTheEdgesAndTheBoxInTheCorner)
{
    QScrollBar* h = control<QScrollBar>("HScroll1");
    QScrollBar* v = control<QScrollBar>("VScroll1");
    QWidget* corner = control<QWidget>("Picture2");
    // The thickness of a scroll bar depends on the style, so it is asked for and turned into twips
    // instead of being a fixed number.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, h) * 15;
    for (QSize size : {QSize(700, 500), QSize(300, 200), QSize(522, 373)}) {
        frame()->resize(size);
        // The inner size of the window counts here, not the size just given to the frame.
        const int w = window->width() * 15;
        const int hh = window->height() * 15;
        EXPECT_EQ(window->horizontalScrollTwips(), QRect(0, hh - bar - 10, w - 235, bar));
        EXPECT_EQ(window->verticalScrollTwips(), QRect(w - bar - 10, 0, bar, hh - 250));
        EXPECT_EQ(window->cornerBoxTwips(), QRect(w - 235, hh - 250, 420, 510));

        // The layout leaves 10 twips between bar and edge, less than one pixel of 15, so after
        // rounding the gap may be one pixel at most.
        EXPECT_LE(window->height() - (h->y() + h->height()), 1) << size.width();
        EXPECT_LE(window->width() - (v->x() + v->width()), 1);
        EXPECT_EQ(v->y(), 0);
        // The box sits where the two bars end, the horizontal one at w - 235 and the vertical one
        // at hh - 250. Its 420 x 510 twips are 28 x 34 pixels and run past the window's edge,
        // which cuts off the rest.
        EXPECT_EQ(corner->pos(), QPoint(h->x() + h->width(), v->y() + v->height()));
        EXPECT_EQ(corner->size(), QSize(28, 34));
    }
}

TEST_F(DesignWindowTest, MenusInTheirOrder)
{
    QStringList titles;
    for (QAction* item : window->menuBarItems())
        titles.append(item->text());
    // The space after "&File" is part of the caption and has to be kept.
    EXPECT_EQ(titles, (QStringList{"&File ", "&Image", "&Link", "&Window", "&Setup", "&Help"}));
    EXPECT_EQ(window->menuBarItems().last()->menu(), nullptr) << "Help is a command, no drop-down";
    for (const char* name : {"FILEMENU", "IMAGEMENU", "LINKMENU", "WINDOWMENU", "SETUPMENU"})
        EXPECT_NE(window->menu(name), nullptr) << name;
    EXPECT_EQ(window->menu("NOSUCHMENU"), nullptr);

    // The spine's own items, with what the features add at the places they name.
    QStringList file;
    for (QAction* a : window->menus().at(0)->actions())
        file.append(a->objectName());
    // The order comes from the places the commands name, so this list also catches a command that
    // could not find its neighbour and fell to the end.
    EXPECT_EQ(file, (QStringList{"NEWWINDOW", "regrid", "OCTGRID", "Clearmenu", "CompressSaveMenu",
                                 "loadp", "PrinterSEtupMenuoptions", "Printdungeon",
                                 "TabletopExportMenu", "FILEEXITSEP", "xit"}));
    EXPECT_TRUE(window->findChild<QAction*>("FILEEXITSEP")->isSeparator());
}

namespace {

// One line per item, submenus indented: name, caption, shortcut and check state.
void listMenu(const QMenu* menu, const QString& indent, QStringList& lines)
{
    // Each entry makes one line, such as: Printdungeon "&Print" Ctrl+P. A separator shows its
    // object name alone, since it has no caption. The lines are appended to the caller's list,
    // which lets the recursion write a submenu right below its entry.
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            lines << indent + "----- " + a->objectName();
            continue;
        }
        // An entry that opens a submenu is listed under the menu's object name, because commands
        // name a menu and not its entry when they ask for a place.
        const QMenu* sub = a->menu();
        QString line =
            indent + (sub ? sub->objectName() : a->objectName()) + " \"" + a->text() + "\"";
        if (!a->shortcut().isEmpty())
            line += " " + a->shortcut().toString();
        if (a->isCheckable())
            line += a->isChecked() ? " [x]" : " [ ]";
        lines << line;
        // The children follow at once, four spaces deeper, so the depth of the indent shows the
        // nesting.
        if (sub)
            listMenu(sub, indent + "    ", lines);
    }
}

} // namespace

TEST_F(DesignWindowTest, EveryMenuHoldsItsItemsInOrder)
{
    // The menus as the user sees them, with every feature's commands in place.
    QStringList lines;
    for (const QAction* top : window->menuBarItems()) {
        lines << top->objectName() + " \"" + top->text() + "\"";
        if (const QMenu* menu = top->menu()) {
            // For an entry with a drop-down the line just added is replaced by one with the menu's
            // own name and title. Help has no drop-down and keeps the line made from its action.
            lines.last() = menu->objectName() + " \"" + menu->title() + "\"";
            listMenu(menu, "    ", lines);
        }
    }
    const QStringList expected = {
        "FILEMENU \"&File \"",
        "    NEWWINDOW \"&New\"",
        "    regrid \"&Regrid\"",
        "    OCTGRID \"&OctGrid\"",
        "    Clearmenu \"&Clear\"",
        "    CompressSaveMenu \"&Save Dungeon\"",
        "    loadp \"&Load Dungeon\"",
        "    PrinterSEtupMenuoptions \"&Printer Setup\"",
        "    Printdungeon \"&Print\" Ctrl+P",
        "    TabletopExportMenu \"Export for Virtual Tabletop...\"",
        "    ----- FILEEXITSEP",
        "    xit \"Exit\"",
        "IMAGEMENU \"&Image\"",
        "    test1 \"&Copy From Clipboard\" Ctrl+C",
        "    STGRID \"&Snap To Grid\" Ctrl+G [x]",
        "    test2 \"&Rotate\" Ctrl+R",
        "    event \"&Stamp\" Ctrl+S",
        "    UPDATEOPTION \"&Update\" Ctrl+U",
        "    MIRRORIMAGE \"&Mirror Image\" Ctrl+F",
        "    test4 \"&Undo\" Del",
        "    REDO \"R&edo\" Ctrl+Y",
        "    COPYTOCLIPBOARD \"Copy &To Clipboard\" Ctrl+Shift+C",
        "LINKMENU \"&Link\"",
        "    PRELINK \"&Preform Link\"",
        "    DELETELINK \"&Delete Link\"",
        "    SETUPLINK \"&Setup Link\"",
        "        LTABLE \"Table\"",
        "            LDISPLAYATABLE \"Display A Table\" [ ]",
        "            LSHOWRESULTSOFTABLE \"Show Results of Table\" [ ]",
        "        LROLLDICE \"Roll Dice\" [ ]",
        "        LSHOWBITMAP \"Show Bitmap\" [ ]",
        "        LSHOWGIF \"Show GIF\" [ ]",
        "        LPLAYWAV \"Play WAV\" [ ]",
        "        LJUMPTODUNGEON \"Jump To Dungeon\" [ ]",
        "        LTEXTFILE \"Link Text File\" [ ]",
        "WINDOWMENU \"&Window\"",
        "    TOLLS \"&Tools\"",
        "    FILLLINESTYLES \"&Fill/Line\"",
        "    COLORSWINDOWS \"&Colors\"",
        "    ZOOMIN \"Zoom &In\" Ctrl+=",
        "    ZOOMOUT \"Zoom &Out\" Ctrl+-",
        "    ZOOMNORMAL \"&Actual Size\" Ctrl+0",
        "    ----- WINDOWLISTSEP",
        "    WINDOWLIST1 \"&1 Dungeon Design\" [x]",
        "SETUPMENU \"&Setup\"",
        "    GENERALSETUP \"General\"",
        "    bombsetup \"Bomb\"",
        "HELPCOMMAND \"&Help\"",
    };
    // The lists are joined into one text each, so a mismatch is shown as a difference between
    // lines instead of two long lists.
    EXPECT_EQ(lines.join('\n').toStdString(), expected.join('\n').toStdString());
}

TEST_F(DesignWindowTest, MenuItemsHaveTheirNamesCaptionsAndShortcuts)
{
    struct Item
    {
        // Index into menus(), which follows the menu bar: 0 is File, 1 Image, 3 Window and 4
        // Setup.
        int menu;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
    } items[] = {
        {0, "NEWWINDOW", "&New", {}},
        {0, "regrid", "&Regrid", {}},
        {0, "OCTGRID", "&OctGrid", {}},
        {0, "Clearmenu", "&Clear", {}},
        {0, "xit", "Exit", {}},
        {1, "STGRID", "&Snap To Grid", QKeySequence(Qt::CTRL | Qt::Key_G)},
        {3, "TOLLS", "&Tools", {}},
        {3, "FILLLINESTYLES", "&Fill/Line", {}},
        {3, "COLORSWINDOWS", "&Colors", {}},
        {4, "GENERALSETUP", "General", {}},
        {4, "bombsetup", "Bomb", {}},
    };
    for (const Item& item : items) {
        QAction* a = action(item.name);
        ASSERT_NE(a, nullptr) << item.name;
        EXPECT_EQ(a->text(), item.caption) << item.name;
        EXPECT_EQ(a->shortcut(), item.shortcut) << item.name;
        EXPECT_TRUE(window->menus().at(item.menu)->actions().contains(a)) << item.name;
        // The menus are shown by the main window, so an action that was in the menu alone would
        // not answer its shortcut in the design window. It has to belong to the window as well.
        EXPECT_TRUE(window->actions().contains(a)) << item.name << " works as a shortcut here";
    }
}

TEST_F(DesignWindowTest, HelpIsACommandOfTheMenuBar)
{
    QAction* help = action("HELPCOMMAND");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), "&Help");
    EXPECT_TRUE(window->menuBarItems().contains(help));
}

TEST_F(DesignWindowTest, CommandsGoToThePlacesTheyName)
{
    // Reads the object names of a menu from top to bottom, a submenu under its own menu's name as
    // in listMenu().
    auto names = [&](const QString& menu) {
        QStringList list;
        for (QAction* a : window->menu(menu)->actions())
            list.append(a->menu() ? a->menu()->objectName() : a->objectName());
        return list;
    };
    int printed = 0;
    // Each lands where it says, whatever the order they come in; one added again replaces
    // itself; an item that is not there puts it at the end.
    window->addCommand({"Printdungeon", "&Print", MenuPlace::Before(kFileMenu, "FILEEXITSEP"),
                        QKeySequence(Qt::CTRL | Qt::Key_P), [&](DesignWindow&) {
                            ++printed;
                        }});
    // These three steps depend on their order: "first" is placed after an existing item, and
    // "second" after "first", which is there only once the call before has returned.
    window->addCommand({"first", "First", MenuPlace::After(kFileMenu, "Clearmenu")});
    window->addCommand({"second", "Second", MenuPlace::After(kFileMenu, "first")});
    window->addCommand({"extra", "Extra", MenuPlace::Before(kImageMenu, "STGRID")});
    window->addCommand({"below", "Below", MenuPlace::After(kImageMenu, "STGRID")});
    window->addCommand({"last", "Last", MenuPlace::After(kSetupMenu, "bombsetup")});
    // The named neighbour does not exist, so the command goes to the end of its menu. A missing
    // menu is different: there is nowhere to put the command, and addCommand() returns null.
    window->addCommand({"unplaced", "Unplaced", MenuPlace::After(kSetupMenu, "NOSUCHITEM")});
    const QStringList file = names(kFileMenu);
    // The window had a Printdungeon item already. Exactly one must be left, and it stands where
    // the new command asked to be.
    EXPECT_EQ(file.count("Printdungeon"), 1);
    EXPECT_EQ(file.indexOf("Clearmenu") + 1, file.indexOf("first"));
    EXPECT_EQ(file.indexOf("first") + 1, file.indexOf("second"));
    EXPECT_EQ(file.indexOf("Printdungeon") + 1, file.indexOf("FILEEXITSEP"));
    const QStringList image = names(kImageMenu);
    EXPECT_EQ(image.indexOf("extra") + 1, image.indexOf("STGRID")) << "before the named item";
    EXPECT_EQ(image.indexOf("STGRID") + 1, image.indexOf("below")) << "after the named item";
    EXPECT_EQ(names(kSetupMenu), (QStringList{"GENERALSETUP", "bombsetup", "last", "unplaced"}));
    EXPECT_EQ(window->addCommand({"lost", "Lost", MenuPlace::AtEnd("NOSUCHMENU")}), nullptr);

    // A submenu takes commands of its own.
    DesignCommand sub{"SUBMENU", "Sub", MenuPlace::Before(kSetupMenu, "last")};
    // With this flag the entry opens a menu that can be found by the command's name, so later
    // commands can name it as their place.
    sub.submenu = true;
    QAction* entry = window->addCommand(sub);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->menu(), nullptr);
    EXPECT_EQ(window->menu("SUBMENU"), entry->menu());
    window->addCommand({"inside", "Inside", MenuPlace::AtEnd("SUBMENU")});
    EXPECT_EQ(names("SUBMENU"), QStringList{"inside"});
    EXPECT_EQ(names(kSetupMenu),
              (QStringList{"GENERALSETUP", "bombsetup", "SUBMENU", "last", "unplaced"}));

    QAction* print = action("Printdungeon");
    // The shortcut works while the window or a widget inside it has the focus. With a wider
    // context two open design windows would both claim the same keys.
    EXPECT_EQ(print->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_TRUE(window->actions().contains(print));
    // Triggering runs the handler given last, once; that of the replaced command must not run
    // along with it.
    print->trigger();
    EXPECT_EQ(printed, 1);
}

// The registrations count when a window is made. The second window opens while they stand and
// keeps its command after they are withdrawn; the third opens afterwards and has none.
TEST_F(DesignWindowTest, RegisteredCommandsAndExtensionsReachEveryNewWindow)
{
    QList<int> attached;
    QList<int> ran;
    RegisterDesignCommand({"loadp",
                           "&Load Dungeon",
                           MenuPlace::After(kFileMenu, "CompressSaveMenu"),
                           {},
                           [&](DesignWindow& w) {
                               ran.append(w.slot());
                           }});
    // The extension and the command capture the local lists by reference. They are unregistered
    // below, so no window made later can call into lists that are gone.
    RegisterDesignWindowExtension("test", [&](DesignWindow& w) { attached.append(w.slot()); });
    DesignWindow* second = OpenDesignWindow();
    UnregisterDesignCommand("loadp");
    UnregisterDesignWindowExtension("test");
    DesignWindow* third = OpenDesignWindow();

    ASSERT_NE(second, nullptr);
    // Slot 1 was opened before the extension was registered and slot 3 after it was withdrawn,
    // which leaves 2.
    EXPECT_EQ(attached, QList<int>{2});
    QAction* load = second->findChild<QAction*>("loadp");
    ASSERT_NE(load, nullptr);
    const QList<QAction*> file = second->menu(kFileMenu)->actions();
    // Only the order is checked, not that the items are next to each other, because other commands
    // stand between Clear and the separator.
    EXPECT_GT(file.indexOf(load), file.indexOf(second->findChild<QAction*>("Clearmenu")));
    EXPECT_LT(file.indexOf(load), file.indexOf(second->findChild<QAction*>("FILEEXITSEP")));
    load->trigger();
    EXPECT_EQ(ran, QList<int>{2});
    EXPECT_EQ(third->findChild<QAction*>("loadp"), nullptr);
}

// Each trigger flips the check mark, and snapToGrid() follows it.
TEST_F(DesignWindowTest, SnapToGridStartsCheckedAndToggles)
{
    QAction* snap = action("STGRID");
    EXPECT_TRUE(snap->isCheckable());
    EXPECT_TRUE(snap->isChecked());
    EXPECT_TRUE(window->snapToGrid());
    snap->trigger();
    EXPECT_FALSE(window->snapToGrid());
    snap->trigger();
    EXPECT_TRUE(window->snapToGrid());
}

// Both windows have an action on Ctrl+G. The key is sent to the second window's view, and only
// that window may change its snapping.
TEST_F(DesignWindowTest, ShortcutsActOnTheWindowThatHasTheFocus)
{
    DesignWindow* first = window;
    DesignWindow* second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    area->activateWindow();
    // A widget gets the focus only in an active window, so the area is made the active one first.
    // The check below stops the test if the focus did not arrive, since the key would then prove
    // nothing.
    QApplication::setActiveWindow(area);
    second->canvasView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), second->canvasView());
    QTest::keyClick(second->canvasView(), Qt::Key_G, Qt::ControlModifier);
    EXPECT_FALSE(second->snapToGrid());
    EXPECT_TRUE(first->snapToGrid());
}

// The settings change after the window was made, so the commands have to read them at each use.
// The offset of 3 tells the result from a grid drawn with the old offset of 0.
TEST_F(DesignWindowTest, GridCommandsUseTheGridSettings)
{
    settings().OFF = 3;
    settings().ste = 40;
    settings().GRIDS = 8;
    for (auto [name, octagonal] : {std::pair("regrid", false), std::pair("OCTGRID", true)}) {
        // A grid is drawn over what is there, so the square one has to go before the octagonal one
        // is compared as a whole.
        window->canvas().clear();
        action(name)->trigger();
        const QImage want = gridImage({576, 576}, 3, 40, 8, octagonal);
        EXPECT_TRUE(window->canvas().drawn() == want) << name;
    }
}

// An unmodified dungeon is cleared without a question, a modified one after Yes. An answer of 0
// means that none is queued, and the prompter must then have recorded no box.
TEST_F(DesignWindowTest, ClearAsksOnlyWhenModified)
{
    struct Case
    {
        bool modified;
        int answer; // 0: no question expected
        bool cleared;
    } cases[] = {{false, 0, true}, {true, AnswerNo, false}, {true, AnswerYes, true}};
    for (const Case& c : cases) {
        ScriptedPrompter prompter;
        if (c.answer)
            prompter.answer(c.answer);
        record().Modified = c.modified;
        // The dot shows what happened: white if the canvas was cleared, black if it was left
        // alone.
        window->canvas().dot({5, 5}, kBlack);
        action("Clearmenu")->trigger();

        EXPECT_EQ(window->canvas().drawn().pixel(5, 5), c.cleared ? kWhite : kBlack);
        EXPECT_EQ(record().Modified, c.modified) << "clearing leaves the modified flag";
        if (!c.answer) {
            EXPECT_TRUE(prompter.boxes.isEmpty());
            continue;
        }
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].text, "Current Dungeon Not Saved, Do You Wish To Clear?");
        EXPECT_EQ(prompter.boxes[0].title, "QUENTARO");
        EXPECT_EQ(prompter.boxes[0].type, MsgQuestion);
    }
}

// The question comes up when the frame is closed, as by its close button. No keeps the window and
// its slot; closing frees the slot but leaves the modified flag as it was.
TEST_F(DesignWindowTest, ClosingAsksOnlyWhenModified)
{
    struct Case
    {
        bool modified;
        int answer; // 0: no question expected
        bool closes;
    } cases[] = {{false, 0, true}, {true, AnswerNo, false}, {true, AnswerYes, true}};
    for (const Case& c : cases) {
        // A round that closed its window leaves the pointer without an object, so each round takes
        // a fresh window 1 with a fresh registry. The fixture's member is set too, because the
        // helpers go through it.
        designRegistry().reset();
        window = CreateDesignWindow(1, kFirstDesignCaption);
        QPointer<DesignWindow> guard(window);
        ScriptedPrompter prompter;
        if (c.answer)
            prompter.answer(c.answer);
        record().Modified = c.modified;

        EXPECT_EQ(frame()->close(), c.closes);
        // The record is read through the window, which works even after an accepted close: the
        // window object lives on until deleteClosed().
        EXPECT_EQ(record().Free, c.closes);
        EXPECT_EQ(record().Modified, c.modified);
        EXPECT_EQ(prompter.texts(), c.answer ? QStringList{"Current Dungeon Not Saved, Do You "
                                                           "Wish To Exit?"}
                                             : QStringList{});
        deleteClosed();
        EXPECT_EQ(guard.isNull(), c.closes);
        // A window that refused to close is removed by deleting its frame, which asks nothing, so
        // that the next round does not find it in the area.
        if (guard)
            delete frame();
    }
}

TEST_F(DesignWindowTest, ExitClosesThroughTheSameQuestion)
{
    QPointer<DesignWindow> guard(window);
    {
        // The block ends the first prompter before the second one is made, so each attempt has its
        // own answer and its own list of boxes.
        ScriptedPrompter prompter;
        prompter.answer(AnswerNo);
        window->setModified();
        action("xit")->trigger();
        EXPECT_EQ(prompter.boxes.size(), 1);
    }
    deleteClosed();
    ASSERT_FALSE(guard.isNull());
    EXPECT_FALSE(record().Free);

    ScriptedPrompter prompter;
    prompter.answer(AnswerYes);
    action("xit")->trigger();
    deleteClosed();
    EXPECT_TRUE(guard.isNull());
    // The window no longer exists, so the record is looked up by its number and not with record().
    EXPECT_TRUE(designRegistry().document(1).Free);
}

// Setting the confirmation beforehand skips the question even though the dungeon is modified, and
// no answer is queued that could hide one being asked. The frame is maximized first, so closing
// must work from that state too.
TEST_F(DesignWindowTest, ConfirmedCloseAsksNothing)
{
    ScriptedPrompter prompter;
    window->setModified();
    EXPECT_TRUE(window->isModified());
    EXPECT_TRUE(designRegistry().document(1).Modified);
    window->setUnloadConfirmed(true);
    frame()->showMaximized();
    EXPECT_TRUE(window->closeWindow());
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_TRUE(designRegistry().document(1).Free);
}

// Here the inner widget is closed and not its frame. A refusal must leave both visible, and an
// accepted close must take the frame along, or an empty frame would stay in the area.
TEST_F(DesignWindowTest, ClosingTheWindowItselfTakesItsFrame)
{
    QPointer<DesignWindow> guard(window);
    {
        ScriptedPrompter prompter;
        prompter.answer(AnswerNo);
        window->setModified();
        EXPECT_FALSE(window->close());
    }
    EXPECT_TRUE(frame()->isVisible());
    EXPECT_TRUE(window->isVisible());

    window->setUnloadConfirmed(true);
    EXPECT_TRUE(window->close());
    deleteClosed();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(area->subWindowList().isEmpty());
    EXPECT_TRUE(designRegistry().document(1).Free);
}

// The check can be made without closing anything, so the caller can ask first and close later. It
// goes on at once for an unmodified dungeon and needs a Yes for a modified one.
TEST_F(DesignWindowTest, QueryUnloadGoesOnOnlyOnYes)
{
    {
        ScriptedPrompter prompter;
        EXPECT_TRUE(window->queryUnload());
        EXPECT_TRUE(prompter.boxes.isEmpty());
    }
    window->setModified();
    for (auto [answer, goesOn] : {std::pair(AnswerNo, false), std::pair(AnswerYes, true)}) {
        ScriptedPrompter prompter;
        prompter.answer(answer);
        EXPECT_EQ(window->queryUnload(), goesOn);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.boxes[0].type, MsgQuestion);
    }
    EXPECT_FALSE(record().Free) << "asking alone closes nothing";
}

// The tool windows bring a maximized design window back to its normal size, while the two setup
// dialogs leave it maximized.
TEST_F(DesignWindowTest, WindowCommandsShowTheirWindowsOverANormalDesignWindow)
{
    struct Case
    {
        const char* item;
        const char* form;
        bool normalizes;
    } cases[] = {
        {"TOLLS", "Form1", true},         {"FILLLINESTYLES", "Form7", true},
        {"COLORSWINDOWS", "Form6", true}, {"GENERALSETUP", "Form4", false},
        {"bombsetup", "Form8", false},
    };
    for (const Case& c : cases) {
        int shown = 0;
        {
            // The form's opener is replaced by a counter, so the test sees the request without the
            // real window coming up.
            OpenerOverride counting(c.form, [&] { ++shown; });
            frame()->showMaximized();
            action(c.item)->trigger();
        }
        EXPECT_EQ(shown, 1) << c.item;
        EXPECT_EQ(frame()->isMaximized(), !c.normalizes) << c.item;
    }
    // A window that nobody registered is simply not shown.
    {
        // Openers are shared by the whole program, so the one taken away here is kept and put
        // back. There may be none to put back.
        const auto saved = WindowOpener("Form1");
        UnregisterWindowOpener("Form1");
        action("TOLLS")->trigger();
        if (saved)
            RegisterWindowOpener("Form1", saved);
    }
}

// The next free slot is 2, and its number becomes part of the caption.
TEST_F(DesignWindowTest, NewOpensTheNextWindow)
{
    action("NEWWINDOW")->trigger();
    DesignWindow* second = designWindow(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), "Dungeon Design:2");
    EXPECT_EQ(area->subWindowList().size(), 2);
}

TEST_F(DesignWindowTest, ActivationAndDeactivationFollowTheActiveSubWindow)
{
    DesignWindow* second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    // The first window is made active again before the spies start, so what opening the second one
    // signalled is not counted.
    area->setActiveSubWindow(frame());
    QSignalSpy firstOn(window, &DesignWindow::activated);
    QSignalSpy firstOff(window, &DesignWindow::deactivated);
    QSignalSpy secondOn(second, &DesignWindow::activated);
    area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(second->parentWidget()));
    EXPECT_EQ(firstOff.count(), 1);
    EXPECT_EQ(secondOn.count(), 1);
    EXPECT_EQ(firstOn.count(), 0);
    area->setActiveSubWindow(frame());
    EXPECT_EQ(firstOn.count(), 1);
}

namespace {

// Loading paints over the old content and never changes the canvas size. A smaller picture is
// surrounded by white; a larger one is cut off on the right and at the bottom.
TEST(CanvasLoadPicture, PutsThePictureAtTheTopLeftOverWhiteAndKeepsTheSize)
{
    Canvas canvas(QSize(4, 3));
    // This dot lies outside the small picture, at the last pixel of the canvas, and must have
    // turned white after loading.
    canvas.dot(QPointF(3, 2), kBlack);
    QImage small(2, 2, QImage::Format_RGB32);
    small.fill(kRed);
    canvas.loadPicture(small);
    EXPECT_EQ(canvas.size(), QSize(4, 3));
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.drawn().pixel(x, y), x < 2 && y < 2 ? kRed : kWhite) << x << "," << y;
    }
    // The loaded picture is committed as well, so undo cannot bring back what was there before.
    EXPECT_EQ(canvas.committed(), canvas.drawn());

    QImage large(10, 10, QImage::Format_ARGB32);
    large.fill(QColor(0, 0, 0, 0)); // transparent: white shows through
    // (3, 2) is the last pixel of the picture that a 4 x 3 canvas can show.
    large.setPixel(3, 2, kBlack);
    canvas.loadPicture(large);
    EXPECT_EQ(canvas.size(), QSize(4, 3));
    EXPECT_EQ(canvas.drawn().pixel(3, 2), kBlack);
    EXPECT_EQ(canvas.drawn().pixel(0, 0), kWhite);
}

/** One design window of 1 x 1 inch, a data folder of its own, and recorded link-file calls. */
class DungeonFileTest : public DesignAreaTest
{
protected:
    // What the link-file handler saw at the moment it was called. The order of the steps in a save
    // or load can be read from it, for example that no temporary file existed yet while the links
    // were written.
    struct LinkCall
    {
        QString path;
        QString directory;
        bool module = false;
        bool temporaryExisted = false;
        bool dungeonExisted = false;
        bool canvasEnabled = true;
        bool waitCursor = false;
    };

    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(dataDir()));
        ASSERT_TRUE(QDir().mkpath(mapsDir()));
        Settings& s = settings();
        // The program's temporary files go to this folder. The dungeons live in the maps folder
        // beside it, so leftovers in either are easy to tell apart.
        s.Path = dataDir() + "/";
        s.WID = 1;
        s.HEI = 1;
        s.OFF = 0;
        s.ste = 40;
        s.GRIDS = 8;
        openArea();
        SetWaitOwner(area);
        // The handlers stand in for reading and writing real link files. They capture this, so
        // they write into the lists of the test that is running, and they check that the call is
        // for its window.
        SetLinkFileHandlers(
            [this](DesignWindow& w, const QString& path, const QString& dir, bool module) {
                EXPECT_EQ(&w, window);
                saves.append({path, dir, module, QFileInfo::exists(SaveTemporaryFile()),
                              QFileInfo::exists(path), w.canvasView()->isEnabled(),
                              QGuiApplication::overrideCursor() != nullptr});
            },
            [this](DesignWindow& w, const QString& path, const QString& dir) {
                EXPECT_EQ(&w, window);
                // The three flags that matter to a save are filled with false, and the wait cursor
                // keeps its default; a load records its paths and whether the canvas was enabled.
                loads.append({path, dir, false, false, false, w.canvasView()->isEnabled()});
            });
        // The current folder is set so that tests can check that a save or load in another folder
        // leaves it as it was.
        ASSERT_TRUE(QDir::setCurrent(dataDir()));
    }

    void TearDown() override
    {
        // An answer still queued means that a dialog the test counted on did not come up. Without
        // this check such a test could pass for the wrong reason.
        EXPECT_EQ(PendingFileDialogAnswers(), 0) << "a file dialog expected but never shown";
        DesignAreaTest::TearDown();
    }

    // The temporary folder may be reached through a symbolic link. The canonical path makes these
    // names comparable with the paths the program reports.
    QString dataDir() const { return QDir(dir.path()).canonicalPath() + "/data"; }
    QString mapsDir() const { return QDir(dir.path()).canonicalPath() + "/maps"; }
    QString map(const char* name) const { return mapsDir() + "/" + name; }
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    bool modified() const { return designRegistry().document(window->slot()).Modified; }

    /** A few coloured dots, as drawing leaves them. */
    void draw()
    {
        // The dots include the last column of the 96 pixel wide page and a colour whose red, green
        // and blue all differ, so a lost edge or swapped channels would show after a save.
        window->canvas().dot(QPointF(1, 1), kBlack);
        window->canvas().dot(QPointF(95, 0), kRed);
        window->canvas().dot(QPointF(40, 90), 0xff123456u);
        window->setModified();
    }

    // Expands a saved dungeon without going through the window's load, so a save can be judged on
    // its own. The picture is read into memory before the scratch folder goes with its file.
    static QImage bitmapOf(const QString& dungeon)
    {
        QTemporaryDir scratch;
        const QString bmp = scratch.filePath("x.bmp");
        QString error;
        EXPECT_TRUE(ExpandFile(dungeon, bmp, &error)) << error.toStdString();
        return QImage(bmp).convertToFormat(QImage::Format_RGB32);
    }

    // Hidden entries are included, so a temporary file left under a dotted name would be noticed.
    QStringList folderEntries(const QString& path) const
    {
        return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir dir;
    QList<LinkCall> saves;
    QList<LinkCall> loads;
};

TEST_F(DungeonFileTest, TheFileMenuHoldsSaveAndLoadAfterClear)
{
    QStringList names;
    for (QAction* a : window->menu(kFileMenu)->actions())
        names.append(a->objectName());
    const qsizetype clear = names.indexOf("Clearmenu");
    ASSERT_GE(clear, 0);
    // Save and Load must follow Clear directly, with nothing in between.
    EXPECT_EQ(names.mid(clear, 3), QStringList({"Clearmenu", "CompressSaveMenu", "loadp"}));
    EXPECT_EQ(action("CompressSaveMenu")->text(), "&Save Dungeon");
    EXPECT_EQ(action("loadp")->text(), "&Load Dungeon");
}

TEST_F(DungeonFileTest, SaveWritesLinksThenTheCompressedBitmapAndClearsModified)
{
    draw();
    QStringList order;
    // The wrapper notes which file is compressed and checks that it is still a plain bitmap, which
    // begins with "BM", then does the real compression.
    SetDungeonCodec({[&](const QString& source, const QString& destination, QString* error) {
                         order.append(QFileInfo(source).fileName());
                         EXPECT_EQ(readAll(source).left(2), "BM");
                         return CompressFile(source, destination, error);
                     },
                     {}});
    const QString path = map("cave.dng");
    AnswerNextFileDialog(path);
    action("CompressSaveMenu")->trigger();

    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(saves[0].path, path);
    EXPECT_EQ(saves[0].directory, mapsDir() + "/");
    EXPECT_FALSE(saves[0].module);
    // Neither the temporary bitmap nor the dungeon was there when the links were written, so the
    // links come first.
    EXPECT_FALSE(saves[0].temporaryExisted);
    EXPECT_FALSE(saves[0].dungeonExisted);
    EXPECT_TRUE(saves[0].waitCursor);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(order, QStringList({"temp.dng"}));
    EXPECT_FALSE(QFileInfo::exists(SaveTemporaryFile()));
    // The compressed file stands alone in its folder; whatever was used on the way has been
    // removed or renamed.
    EXPECT_EQ(folderEntries(mapsDir()), QStringList({"cave.dng"}));
    EXPECT_EQ(window->windowTitle(), path);
    EXPECT_FALSE(modified());
    EXPECT_EQ(QDir::currentPath(), dataDir());
    EXPECT_TRUE(area->isEnabled());

    // The file is the compressed stream, which expands to the canvas as a 24-bit bitmap.
    const QByteArray stored = readAll(path);
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_NE(stored.left(2), "BM");
    QTemporaryDir scratch;
    ASSERT_TRUE(ExpandFile(path, scratch.filePath("x.bmp")));
    const QByteArray bmp = readAll(scratch.filePath("x.bmp"));
    ASSERT_GE(bmp.size(), 30);
    EXPECT_EQ(bmp.left(2), "BM");
    // Bytes 28 and 29 of a BMP file hold the bits per pixel, low byte first.
    EXPECT_EQ(quint8(bmp[28]) | quint8(bmp[29]) << 8, 24);
    EXPECT_EQ(bitmapOf(path), window->canvas().drawn());
    EXPECT_EQ(bitmapOf(path).size(), QSize(96, 96));
}

// The tick for a module belongs to one save. The second save names the same file without the tick,
// and a flag left over from the first would show there.
TEST_F(DungeonFileTest, AModuleSavePassesTheFlagOnceAndClearsTheExchangesFlag)
{
    AnswerNextFileDialogAsModule(map("cave.dng"));
    action("CompressSaveMenu")->trigger();
    AnswerNextFileDialog(map("cave.dng"));
    action("CompressSaveMenu")->trigger();
    ASSERT_EQ(saves.size(), 2);
    EXPECT_TRUE(saves[0].module);
    EXPECT_FALSE(saves[1].module); // a save without the tick is a plain save
    EXPECT_EQ(DialogExchange::instance().MakeModule, 0);
    EXPECT_FALSE(ModuleFlag(*window));
}

// Not even the data folder gets an entry, so nothing is written before the dialog has been
// accepted.
TEST_F(DungeonFileTest, CancelledSaveChangesNothing)
{
    draw();
    CancelNextFileDialog();
    action("CompressSaveMenu")->trigger();
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_TRUE(folderEntries(mapsDir()).isEmpty());
    EXPECT_TRUE(folderEntries(dataDir()).isEmpty());
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    EXPECT_TRUE(modified());
    EXPECT_TRUE(area->isEnabled());
}

TEST_F(DungeonFileTest, SaveAndLoadOpenTheDialogInTheirModes)
{
    for (const char* command : {"CompressSaveMenu", "loadp"}) {
        bool makeDirectory = false;
        bool makeModule = false;
        // Triggering the command returns only when the dialog has closed, so the look at it has to
        // come from a timer that fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* d = qobject_cast<FileDlg*>(w); d && d->isVisible()) {
                    // The states are read while the dialog is still up, and then it is rejected,
                    // which lets the command return. Making a folder and making a module are
                    // offered for saving and not for loading.
                    makeDirectory = d->findChild<QPushButton*>("Command1")->isEnabled();
                    makeModule = d->findChild<QCheckBox*>("Check3D1")->isEnabled();
                    d->reject();
                }
            }
        });
        action(command)->trigger();
        const bool saving = QString(command) == "CompressSaveMenu";
        EXPECT_EQ(makeDirectory, saving) << command;
        EXPECT_EQ(makeModule, saving) << command;
    }
}

// The half-written result must neither replace the old dungeon nor stay beside it, so the old file
// is given up only once compression has succeeded.
TEST_F(DungeonFileTest, AFailedCompressionKeepsTheOldFileAndTheFlag)
{
    const QString path = map("cave.dng");
    writeAll(path, "the old dungeon");
    draw();
    // A compressor that leaves half a file behind and reports failure.
    SetDungeonCodec({[](const QString&, const QString& destination, QString* error) {
                         writeAll(destination, "half");
                         if (error)
                             *error = "disk full";
                         return false;
                     },
                     {}});
    ScriptedPrompter prompts;
    AnswerNextFileDialog(path);
    action("CompressSaveMenu")->trigger();
    EXPECT_EQ(prompts.texts(), QStringList({"File Error"}));
    EXPECT_EQ(prompts.boxes[0].type, MsgInformation);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    // The old bytes, the single entry in the folder and the missing temporary bitmap together show
    // that the failed save cleaned up after itself. The modified flag stays, since the drawing is
    // still unsaved.
    EXPECT_EQ(readAll(path), "the old dungeon");
    EXPECT_EQ(folderEntries(mapsDir()), QStringList({"cave.dng"}));
    EXPECT_FALSE(QFileInfo::exists(SaveTemporaryFile()));
    EXPECT_TRUE(modified());
    EXPECT_EQ(saves.size(), 1); // the link file was written before
    // The caption names no file where nothing was written.
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    EXPECT_TRUE(area->isEnabled());
}

// Saving to a symbolic link writes to the file it points to. Putting a new file in place of the
// link would leave the target with its old content.
TEST_F(DungeonFileTest, ASaveThroughALinkReplacesItsTargetAndAFolderIsAFileError)
{
    draw();
    writeAll(map("target.dng"), "old");
    ASSERT_TRUE(QFile::link(map("target.dng"), map("link.dng")));
    AnswerNextFileDialog(map("link.dng"));
    action("CompressSaveMenu")->trigger();
    EXPECT_TRUE(QFileInfo(map("link.dng")).isSymLink());
    EXPECT_EQ(bitmapOf(map("target.dng")), window->canvas().drawn());
    EXPECT_FALSE(modified());

    // A folder chosen as the dungeon stays a folder, and the reason is told.
    window->setModified();
    ASSERT_TRUE(QDir().mkpath(map("folder.dng")));
    ScriptedPrompter prompts;
    AnswerNextFileDialog(map("folder.dng"));
    action("CompressSaveMenu")->trigger();
    EXPECT_EQ(prompts.texts(), QStringList({"The dungeon cannot be saved to " + map("folder.dng") +
                                            ": Is a directory."}));
    EXPECT_TRUE(QFileInfo(map("folder.dng")).isDir());
    // The folder must not have been replaced or renamed, and no half-finished file may lie beside
    // it.
    EXPECT_EQ(folderEntries(mapsDir()), QStringList({"folder.dng", "link.dng", "target.dng"}));
    EXPECT_TRUE(modified());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(DungeonFileTest, AReadOnlyDungeonIsRefusedWithTheSystemsReasonBeforeAnythingIsWritten)
{
    const QString path = map("cave.dng");
    writeAll(path, "the old dungeon");
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ReadOther));
    // Anyone may add and rename files in the folders: only the file's own mode protects it.
    for (const QString& folder : {dir.path(), mapsDir(), dataDir()})
        ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    draw();
    ScriptedPrompter prompts;
    {
        // A privileged user may write whatever the file's mode says, so the save runs without
        // those rights. The checks confirm that this took effect, since otherwise the refusal
        // would not be tested at all.
        Unprivileged user;
        ASSERT_TRUE(user.active());
        ASSERT_FALSE(Unprivileged::mayWrite(QFile::encodeName(path).constData()));
        AnswerNextFileDialog(path);
        action("CompressSaveMenu")->trigger();
    }
    EXPECT_EQ(prompts.texts(),
              QStringList({"The dungeon cannot be saved to " + path + ": Permission denied."}));
    EXPECT_EQ(prompts.boxes.value(0).type, MsgInformation);
    EXPECT_EQ(readAll(path), "the old dungeon");
    // The refusal comes before the first step of saving, so the links on disk still match the old
    // dungeon.
    EXPECT_TRUE(saves.isEmpty()) << "no link file is written for a dungeon that is not";
    EXPECT_EQ(folderEntries(mapsDir()), QStringList({"cave.dng"}));
    EXPECT_TRUE(folderEntries(dataDir()).isEmpty());
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    EXPECT_TRUE(modified());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The bitmap is first written to the data folder, and that folder is missing, so the save fails
// although the chosen maps folder is fine.
TEST_F(DungeonFileTest, ASaveWithoutItsDataFolderIsAFileError)
{
    settings().Path = dir.path() + "/missing/";
    draw();
    ScriptedPrompter prompts;
    AnswerNextFileDialog(map("cave.dng"));
    action("CompressSaveMenu")->trigger();
    EXPECT_EQ(prompts.texts(), QStringList({"File Error"}));
    EXPECT_FALSE(QFileInfo::exists(map("cave.dng")));
    EXPECT_TRUE(modified());
}

TEST_F(DungeonFileTest, TheTemporaryFilesAreRefusedAsDungeons)
{
    // Both names are tried with both commands. A dungeon under one of these names would be
    // overwritten or deleted by the program's own saving and loading.
    for (const QString& name : {SaveTemporaryFile(), LoadTemporaryFile()}) {
        for (const char* command : {"CompressSaveMenu", "loadp"}) {
            ScriptedPrompter prompts;
            AnswerNextFileDialog(name);
            action(command)->trigger();
            EXPECT_EQ(
                prompts.texts(),
                QStringList({name + " is a temporary file of the program; choose another name"}));
            EXPECT_EQ(prompts.boxes.value(0).type, MsgCritical);
        }
    }
    EXPECT_TRUE(saves.isEmpty());
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_TRUE(folderEntries(dataDir()).isEmpty());
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    // The same file named another way is the same file.
    EXPECT_TRUE(IsDungeonTemporaryFile(mapsDir() + "/../data/tmp.dng"));
    // The whole path decides, so the same file name in another folder is allowed.
    EXPECT_FALSE(IsDungeonTemporaryFile(map("tmp.dng")));
}

TEST_F(DungeonFileTest, APlainPictureLoadsWithoutExpanding)
{
    QImage picture(50, 120, QImage::Format_RGB32);
    picture.fill(kRed);
    bool expanded = false;
    // This expander fails and notes that it was called. A picture the program can read directly
    // must not get here.
    SetDungeonCodec({{}, [&](const QString&, const QString&, QString*) {
                         expanded = true;
                         return false;
                     }});
    for (const char* name : {"plain.bmp", "plain.png"}) {
        ASSERT_TRUE(picture.save(map(name)));
        AnswerNextFileDialog(map(name));
        action("loadp")->trigger();
        EXPECT_FALSE(expanded);
        EXPECT_EQ(window->windowTitle(), map(name));
        EXPECT_EQ(window->canvas().size(), QSize(96, 96));
        // The picture is 50 wide and 120 high on a canvas of 96 x 96. Its last visible pixel is
        // (49, 95): below that it is cut off, and from column 50 on the canvas is white.
        EXPECT_EQ(window->canvas().drawn().pixel(49, 95), kRed);
        EXPECT_EQ(window->canvas().drawn().pixel(50, 0), kWhite);
        EXPECT_EQ(window->canvas().committed(), window->canvas().drawn());
        // Emptied so that the second file is judged by its own pixels and not by those the first
        // one left.
        window->canvas().clear();
    }
    EXPECT_FALSE(QFileInfo::exists(LoadTemporaryFile()));
    EXPECT_FALSE(modified());
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_EQ(QDir::currentPath(), dataDir());
}

TEST_F(DungeonFileTest, ADungeonLoadsThroughTmpDngWhichIsDeletedAgain)
{
    draw();
    const QImage drawn = window->canvas().drawn();
    AnswerNextFileDialog(map("cave.dng"));
    action("CompressSaveMenu")->trigger();
    // With the canvas white again, the picture compared below can only come from the file.
    window->canvas().clear();

    bool temporaryMade = false;
    // The real expansion runs, and the temporary file is looked for right after it, the one moment
    // when it is sure to be there. By the end of the load it has to be gone.
    SetDungeonCodec({{}, [&](const QString& source, const QString& destination, QString* error) {
                         const bool ok = ExpandFile(source, destination, error);
                         temporaryMade = destination == LoadTemporaryFile() &&
                                         QFileInfo::exists(LoadTemporaryFile());
                         return ok;
                     }});
    AnswerNextFileDialog(map("cave.dng"));
    action("loadp")->trigger();
    EXPECT_TRUE(temporaryMade);
    EXPECT_FALSE(QFileInfo::exists(LoadTemporaryFile()));
    EXPECT_EQ(window->canvas().drawn(), drawn);
    EXPECT_EQ(window->windowTitle(), map("cave.dng"));
    ASSERT_EQ(loads.size(), 1);
    EXPECT_EQ(loads[0].path, map("cave.dng"));
    // A load passes the folder without a slash at the end, whereas a save passes it with one.
    EXPECT_EQ(loads[0].directory, mapsDir());
    // The canvas is disabled while the links are read, so a click cannot act on a dungeon that is
    // half loaded.
    EXPECT_FALSE(loads[0].canvasEnabled);
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_TRUE(area->isEnabled());
}

TEST_F(DungeonFileTest, LoadOnAModifiedDungeonAsksFirst)
{
    QImage picture(96, 96, QImage::Format_RGB32);
    picture.fill(kRed);
    ASSERT_TRUE(picture.save(map("plain.bmp")));
    draw();
    {
        ScriptedPrompter prompts;
        prompts.answer(AnswerNo);
        AnswerNextFileDialog(map("plain.bmp"));
        action("loadp")->trigger();
        EXPECT_EQ(prompts.texts(),
                  QStringList({"Current Dungeon Not Saved, Do You Wish To Continue?"}));
        EXPECT_EQ(prompts.boxes[0].type, MsgQuestion);
        // After No the queued answer is still waiting, and the second attempt below uses it up.
        // The count of 0 there shows that this time the dialog came.
        EXPECT_EQ(PendingFileDialogAnswers(), 1); // no dialog was shown
        EXPECT_TRUE(loads.isEmpty());
    }
    ScriptedPrompter prompts;
    prompts.answer(AnswerYes);
    action("loadp")->trigger();
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_EQ(window->canvas().drawn().pixel(1, 1), kRed);
    // Loading leaves the modified flag as it was, even though the picture is now the one in the
    // file.
    EXPECT_TRUE(modified());
}

// The links are read before the dungeon is opened, so the handler is called even for a file that
// does not exist. Picture and caption stay, and both the canvas and the area are usable again.
TEST_F(DungeonFileTest, AMissingFileIsAFileErrorAfterTheLinksAreRead)
{
    draw();
    const QImage drawn = window->canvas().drawn();
    ScriptedPrompter prompts;
    prompts.answer(AnswerYes);
    AnswerNextFileDialog(map("nothing.dng"));
    action("loadp")->trigger();
    EXPECT_EQ(prompts.texts(),
              QStringList({"Current Dungeon Not Saved, Do You Wish To Continue?", "File Error"}));
    EXPECT_EQ(prompts.boxes[1].type, MsgInformation);
    EXPECT_EQ(loads.size(), 1);
    EXPECT_EQ(window->canvas().drawn(), drawn);
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_TRUE(area->isEnabled());
}

TEST_F(DungeonFileTest, AFileThatIsNeitherPictureNorDungeonIsOneFileError)
{
    // A dungeon cut short, an empty file and plain text: none expands to a picture.
    draw();
    AnswerNextFileDialog(map("whole.dng"));
    action("CompressSaveMenu")->trigger();
    const QByteArray whole = readAll(map("whole.dng"));
    // Makes sure that half of the file is still a real piece of stream and not next to nothing.
    ASSERT_GT(whole.size(), 100);
    writeAll(map("cut.dng"), whole.left(whole.size() / 2));
    writeAll(map("empty.dng"), "");
    writeAll(map("notes.txt"), "no picture, no stream");
    for (const char* name : {"cut.dng", "empty.dng", "notes.txt"}) {
        window->canvas().clear();
        // A stale picture left in tmp.dng must not be taken for the file's.
        QImage stale(96, 96, QImage::Format_RGB32);
        stale.fill(kRed);
        // If the failed expansion left this file in place, the load would find a readable red
        // picture in it. The white pixel below shows that it did not.
        ASSERT_TRUE(stale.save(LoadTemporaryFile(), "BMP"));
        ScriptedPrompter prompts;
        prompts.answer(AnswerYes); // the drawing is not saved
        window->setModified();
        AnswerNextFileDialog(map(name));
        action("loadp")->trigger();
        // The first text is the question about the unsaved drawing, so mid(1) leaves the messages
        // of the load, of which there must be one.
        EXPECT_EQ(prompts.texts().mid(1), QStringList({"FILE ERROR"})) << name;
        EXPECT_EQ(prompts.boxes.value(1).type, MsgInformation) << name;
        // Unlike with a missing file, the caption takes the chosen name here, although no picture
        // could be shown.
        EXPECT_EQ(window->windowTitle(), map(name));
        EXPECT_EQ(window->canvas().drawn().pixel(1, 1), kWhite) << name;
        EXPECT_FALSE(QFileInfo::exists(LoadTemporaryFile())) << name;
        EXPECT_TRUE(window->canvasView()->isEnabled());
    }
}

// Reading /dev/zero would never come to an end, and opening a pipe without a writer would block.
// Such paths have to be told apart by their kind, before they are opened; the watched pipe reports
// whether anyone tried.
TEST_F(DungeonFileTest, ADeviceOrAFifoIsAFileErrorAndIsNeverRead)
{
    WatchedFifo fifo(map("pipe.dng").toStdString());
    ASSERT_TRUE(fifo.made());
    const QImage drawn = window->canvas().drawn();
    for (const QString& path : {QStringLiteral("/dev/zero"), map("pipe.dng")}) {
        SCOPED_TRACE(path.toStdString());
        ScriptedPrompter prompts;
        AnswerNextFileDialog(path);
        action("loadp")->trigger();
        EXPECT_EQ(prompts.texts(), QStringList({"File Error"}));
        EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
        EXPECT_EQ(window->canvas().drawn(), drawn);
        EXPECT_FALSE(QFileInfo::exists(LoadTemporaryFile()));
        EXPECT_TRUE(window->canvasView()->isEnabled());
        EXPECT_TRUE(area->isEnabled());
    }
    EXPECT_FALSE(fifo.opened());
}

TEST_F(DungeonFileTest, AnExpansionStopsAtTheBitmapOfTheLargestCanvas)
{
    // Copies of 17 bytes, four to nine bytes of stream, to just past the largest bitmap.
    const QByteArray fourCopies("\x3D\x00\xF4\x00\xD0\x03\x40\x0F\x00", 9);
    // Dividing by 4 below drops up to three copies, so at least kMaxBitmapBytes / 17 + 1 remain,
    // and 17 times that is more than the limit. The stream passes it by a few copies at most.
    const qint64 copies = Canvas::kMaxBitmapBytes / 17 + 4;
    QByteArray stream = fourCopies.repeated(copies / 4);
    stream += QByteArray("\x1F\x00\x00", 3);
    writeAll(map("endless.dng"), stream);
    // Called without a window, since the result itself is of interest: the file counts as one that
    // had to be expanded, its picture as unreadable, and the error names the limit.
    const DungeonLoad load = LoadDungeonFile(map("endless.dng"));
    EXPECT_EQ(load.kind, DungeonLoad::Expanded);
    EXPECT_TRUE(load.expandedUnreadable);
    EXPECT_TRUE(load.error.endsWith(
        QStringLiteral("it expands to more than %1 bytes.").arg(Canvas::kMaxBitmapBytes)))
        << load.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(LoadTemporaryFile()));
    EXPECT_EQ(folderEntries(dataDir()), QStringList());
}

TEST_F(DungeonFileTest, AMapAboveQtsDefaultPictureLimitLoadsAgain)
{
    // 5800 x 5800 pixels take about 128.3 MB as an image, past Qt's default 128 MB.
    QImage picture(5800, 5800, QImage::Format_RGB32);
    ASSERT_FALSE(picture.isNull());
    picture.fill(kWhite);
    // A dot in the last corner and one half way down the left edge would show a picture that was
    // cut short or turned over.
    picture.setPixel(5799, 5799, kRed);
    picture.setPixel(0, 2900, kBlack);
    QString error;
    ASSERT_TRUE(SaveDungeonFile(picture, map("large.dng"), &error)) << error.toStdString();
    const DungeonLoad load = LoadDungeonFile(map("large.dng"));
    EXPECT_EQ(load.kind, DungeonLoad::Expanded);
    ASSERT_EQ(load.picture.size(), QSize(5800, 5800)) << load.error.toStdString();
    EXPECT_EQ(load.picture.convertToFormat(QImage::Format_RGB32), picture);
    // The limit is given in megabytes and shifted to bytes; a canvas pixel takes 4 bytes in
    // memory. The comparison ties the limit to the largest canvas and not just to this picture.
    EXPECT_GE(qint64(QImageReader::allocationLimit()) << 20, 4 * Canvas::kMaxPixels)
        << "the largest canvas loads as well";
}

TEST_F(DungeonFileTest, CancelledLoadChangesNothing)
{
    draw();
    // draw() marks the dungeon as modified, which would bring up the question first. The flag is
    // taken back so that the dialog is the first thing to appear and be cancelled.
    designRegistry().document(window->slot()).Modified = false;
    const QImage drawn = window->canvas().drawn();
    CancelNextFileDialog();
    action("loadp")->trigger();
    EXPECT_TRUE(loads.isEmpty());
    EXPECT_EQ(window->canvas().drawn(), drawn);
    EXPECT_EQ(window->windowTitle(), kFirstDesignCaption);
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_TRUE(area->isEnabled());
}

} // namespace
