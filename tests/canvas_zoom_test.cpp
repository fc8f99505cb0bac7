#include "canvas_driver.h"
#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/canvas_view_zoom.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/ruler.h"
#include "design/ruler_strip.h"
#include "design_area_fixture.h"
#include "links/link_events.h"
#include "tools/magnifier_panel.h"
#include "tools/magnifier_tool.h"
#include "tools/tool_host.h"
#include "tools/tool_selection.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;

QImage shown(QWidget& widget)
{
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

/** A canvas with a stripe pattern, an outline in the overlay and above it a box that shows the
 * picture inverted, as the rubber band does. */
struct PatternedView
{
    explicit PatternedView(QSize size) : canvas(size), view(canvas)
    {
        QImage& image = canvas.drawn();
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if ((x / 3 + y / 5) % 4 == 0)
                    image.setPixel(x, y, kBlack);
                else if ((x * 7 + y * 3) % 11 == 0)
                    image.setPixel(x, y, kRed);
            }
        }
        view.setOverlayLayer(kInvertedBox, invertedBox);
        view.setOverlayLayer(kOutline, outline);
    }
    /** What painter paints alone, on a transparent picture of the canvas's size. */
    QImage alone(const CanvasView::OverlayPainter& painter) const
    {
        QImage image(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        painter(p);
        return image;
    }

    static constexpr OverlayLayer kOutline{"outline", 10};
    static constexpr OverlayLayer kInvertedBox{"inverted box", 20, true};
    const CanvasView::OverlayPainter outline = [](QPainter& p) {
        p.setPen(QPen(Qt::blue, 0));
        p.drawRect(QRect(2, 3, 30, 20));
    };
    const CanvasView::OverlayPainter invertedBox = [](QPainter& p) {
        p.setPen(QPen(Qt::white, 3));
        p.drawRect(QRect(7, 6, 21, 13));
    };
    Canvas canvas;
    CanvasView view;
};

int channelDistance(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

} // namespace

// ---- The view's zoom ------------------------------------------------------------------------

TEST(CanvasViewZoom, MapsBetweenWidgetAndCanvasPixels)
{
    Canvas canvas({101, 60});
    CanvasView view(canvas);
    const struct
    {
        int zoom;
        QSize size;
        QPointF widget, canvasPixel;
        QRect canvasArea, widgetArea;
    } cases[] = {
        // At 100 % positions pass as they are, halves included.
        {100, {101, 60}, {7.5, 9}, {7.5, 9}, {3, 4, 5, 6}, {3, 4, 5, 6}},
        // Zoomed in, every widget pixel of a canvas pixel's square gives that pixel.
        {200, {202, 120}, {15, 9}, {7, 4}, {3, 4, 5, 6}, {6, 8, 10, 12}},
        {800, {808, 480}, {63.9, 56}, {7, 7}, {0, 0, 1, 1}, {0, 0, 8, 8}},
        // Zoomed out, a widget pixel stands for the first canvas pixel of its block, and a
        // canvas area for every widget pixel that shows part of it.
        {50, {51, 30}, {7, 9}, {14, 18}, {3, 4, 5, 6}, {1, 2, 3, 3}},
        {25, {26, 15}, {25, 14}, {100, 56}, {3, 4, 2, 9}, {0, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        view.setZoom(c.zoom);
        EXPECT_EQ(view.zoom(), c.zoom);
        EXPECT_EQ(view.size(), c.size);
        EXPECT_EQ(view.toCanvas(c.widget), c.canvasPixel);
        EXPECT_EQ(view.toWidget(c.canvasArea), c.widgetArea);
        // A canvas pixel's widget place maps back to it, or to its block.
        const QPoint p(13, 8);
        const QPointF back = view.toCanvas(QPointF(view.toWidget(p)));
        EXPECT_TRUE(view.toCanvas(QRect(view.toWidget(p), QSize(1, 1))).contains(p));
        EXPECT_LE(back.x(), p.x());
        EXPECT_LE(back.y(), p.y());
    }
}

TEST(CanvasViewZoom, TakesItsStepsWithinTheLimits)
{
    Canvas canvas({40, 40});
    CanvasView view(canvas);
    const struct
    {
        int asked, zoom;
    } cases[] = {{10, 25}, {25, 25}, {60, 50}, {150, 100}, {160, 200}, {800, 800}, {5000, 800}};
    for (const auto& c : cases) {
        view.setZoom(c.asked);
        EXPECT_EQ(view.zoom(), c.zoom) << c.asked;
    }
    view.setZoom(800);
    EXPECT_EQ(view.zoomAfter(1), 800);
    EXPECT_EQ(view.zoomAfter(-1), 400);
    EXPECT_EQ(view.zoomAfter(-20), 25);
    view.setZoom(25);
    EXPECT_EQ(view.zoomAfter(-1), 25);
    EXPECT_EQ(view.zoomAfter(3), 200);
}

TEST(CanvasViewZoom, ZoomedInEveryCanvasPixelIsASquare)
{
    PatternedView p({37, 29});
    const QImage actual = shown(p.view);
    for (int zoom : {200, 400, 800}) {
        SCOPED_TRACE(zoom);
        p.view.setZoom(zoom);
        const QImage big = shown(p.view);
        const int side = zoom / 100;
        ASSERT_EQ(big.size(), actual.size() * side);
        int wrong = 0;
        for (int y = 0; y < big.height(); ++y) {
            for (int x = 0; x < big.width(); ++x)
                wrong += big.pixel(x, y) != actual.pixel(x / side, y / side);
        }
        EXPECT_EQ(wrong, 0) << "pixels that are not their canvas pixel, overlay included";
    }
}

// Zoomed out, each widget pixel shows the mean of its block of canvas pixels, and the overlay
// stays sharp above it: a pixel whose block holds any of a layer's paint shows that paint (an
// inverting layer's, the pixel inverted).
TEST(CanvasViewZoom, ZoomedOutThePictureIsSmoothedAndTheOverlaySharp)
{
    // Wide enough that the picture is put together in several bands.
    PatternedView p({1100, 700});
    const QImage& drawn = p.canvas.drawn();
    const QImage outline = p.alone(p.outline);
    const QImage inverted = p.alone(p.invertedBox);
    for (int zoom : {50, 25}) {
        SCOPED_TRACE(zoom);
        p.view.setZoom(zoom);
        const QImage small = shown(p.view);
        const int block = 100 / zoom;
        ASSERT_EQ(small.size(), drawn.size() / block);
        int worst = 0;
        int overlaid = 0;
        for (int y = 0; y < small.height(); ++y) {
            for (int x = 0; x < small.width(); ++x) {
                int r = 0, g = 0, b = 0;
                bool inOutline = false, inInverted = false;
                for (int v = y * block; v < (y + 1) * block; ++v) {
                    for (int u = x * block; u < (x + 1) * block; ++u) {
                        const QRgb c = drawn.pixel(u, v);
                        r += qRed(c);
                        g += qGreen(c);
                        b += qBlue(c);
                        inOutline |= qAlpha(outline.pixel(u, v)) > 0;
                        inInverted |= qAlpha(inverted.pixel(u, v)) > 0;
                    }
                }
                const int n = block * block;
                QRgb want = inOutline ? 0xff0000ffu : qRgb(r / n, g / n, b / n);
                if (inInverted)
                    want ^= 0x00ffffffu;
                overlaid += inOutline || inInverted;
                worst = std::max(worst, channelDistance(small.pixel(x, y), want));
            }
        }
        EXPECT_GT(overlaid, 40);
        EXPECT_LE(worst, 3) << "the picture smoothed, the overlay sharp over it";
    }
}

TEST(CanvasViewZoom, AtOneHundredPercentThePictureIsAsBefore)
{
    PatternedView p({50, 40});
    const QImage before = shown(p.view);
    p.view.setZoom(400);
    p.view.setZoom(100);
    EXPECT_EQ(shown(p.view), before);
    EXPECT_EQ(before.pixel(10, 10), p.canvas.drawn().pixel(10, 10));
}

TEST(CanvasRulerZoom, TicksFollowTheZoom)
{
    const int origin = 24;
    const struct
    {
        int zoom, inch;
    } cases[] = {{25, 24}, {50, 48}, {200, 192}, {800, 768}};
    for (const auto& c : cases) {
        const QImage ruler = DrawRuler(Qt::Horizontal, 2000, 12, origin, c.zoom);
        const RulerTicks ticks = RulerTicks::forThickness(12);
        const auto tick = [&](int pos) {
            int run = 0;
            while (run < 12 && ruler.pixel(pos, 11 - run) == kBlack)
                ++run;
            return run;
        };
        SCOPED_TRACE(c.zoom);
        EXPECT_EQ(tick(origin + c.inch), ticks.inch);
        EXPECT_EQ(tick(origin + c.inch / 2), ticks.half);
        EXPECT_EQ(tick(origin + c.inch / 8), ticks.eighth);
        EXPECT_EQ(tick(origin + c.inch / 8 + 1), 1) << "between the eighths only the baseline";
    }
}

// ---- The zoom in a design window ------------------------------------------------------------

namespace {

class ZoomWindowTest : public DesignAreaTest
{
protected:
    void SetUp() override
    {
        Settings& s = settings();
        s.WID = 6;
        s.HEI = 6;
        s.GRIDS = 8;
        openArea();
        view = window->canvasView();
    }

    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    QScrollBar* bar(const QString& name) const { return window->findChild<QScrollBar*>(name); }
    RulerStrip* ruler(const QString& name) const { return window->findChild<RulerStrip*>(name); }
    /** The canvas pixels that the window pixel at `at` shows. */
    QRect canvasUnder(QPoint at) const
    {
        return view->toCanvas(QRect(at - view->pos(), QSize(1, 1)));
    }

    CanvasView* view = nullptr;
};

} // namespace

TEST_F(ZoomWindowTest, CommandsStepTheZoomToItsLimitsAndBack)
{
    const struct
    {
        const char* command;
        int times, zoom;
    } steps[] = {{"ZOOMIN", 1, 200}, {"ZOOMIN", 5, 800}, {"ZOOMNORMAL", 1, 100},
                 {"ZOOMOUT", 1, 50}, {"ZOOMOUT", 4, 25}, {"ZOOMIN", 1, 50},
                 {"ZOOMNORMAL", 1, 100}};
    for (const auto& s : steps) {
        for (int i = 0; i < s.times; ++i)
            action(s.command)->trigger();
        EXPECT_EQ(view->zoom(), s.zoom) << s.command << " " << s.times;
        EXPECT_EQ(view->size(), view->toWidget(window->canvas().rect()).size());
    }
}

TEST_F(ZoomWindowTest, TheShortcutsZoomTheWindowWithTheFocus)
{
    area->activateWindow();
    QApplication::setActiveWindow(area);
    view->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), view);
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int zoom;
    } keys[] = {
        {Qt::Key_Equal, Qt::ControlModifier, 200},
        {Qt::Key_Plus, Qt::ControlModifier, 400},
        {Qt::Key_Minus, Qt::ControlModifier, 200},
        {Qt::Key_0, Qt::ControlModifier, 100},
        {Qt::Key_Minus, Qt::ControlModifier, 50},
        {Qt::Key_Equal, Qt::NoModifier, 50}, // typed, no zoom
    };
    for (const auto& k : keys) {
        QTest::keyClick(view, Qt::Key(k.key), k.modifiers);
        EXPECT_EQ(view->zoom(), k.zoom) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    }
}

// The wheel with Ctrl zooms about the pointer: the canvas pixel under it stays under it, zoomed
// out among the pixels the widget pixel there shows. Without Ctrl it zooms nothing.
TEST_F(ZoomWindowTest, TheWheelZoomsAboutThePointer)
{
    const struct
    {
        int from;
        QPoint scroll; // twips
        QPoint pointer; // window pixels
        int notches, to;
    } cases[] = {
        {100, {1500, 1500}, {200, 150}, 1, 200},
        {100, {0, 0}, {13, 11}, 3, 800},
        {200, {4000, 3000}, {331, 217}, 2, 800},
        {800, {40000, 30000}, {250, 190}, -1, 400},
        {800, {40000, 33000}, {101, 303}, -3, 100},
        {200, {3000, 3000}, {20, 18}, -2, 50},
        {50, {500, 500}, {30, 20}, -1, 25},
        {25, {0, 0}, {40, 40}, 5, 800},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " % by " << c.notches);
        ZoomCanvas(*window, c.from);
        bar(kHorizontalScrollName)->setValue(c.scroll.x());
        bar(kVerticalScrollName)->setValue(c.scroll.y());
        const QRect before = canvasUnder(c.pointer);
        ASSERT_EQ(before.size(), QSize(1, 1) * std::max(1, 100 / c.from));
        const QPoint pixel = before.topLeft();
        ASSERT_TRUE(window->canvas().rect().contains(pixel));

        SendWheel(view, c.pointer - view->pos(), c.notches, Qt::NoModifier);
        EXPECT_EQ(view->zoom(), c.from) << "no Ctrl, no zoom";
        SendWheel(view, c.pointer - view->pos(), c.notches, Qt::ControlModifier);
        EXPECT_EQ(view->zoom(), c.to);
        EXPECT_TRUE(canvasUnder(c.pointer).contains(pixel))
            << "under the pointer now " << canvasUnder(c.pointer).x() << ","
            << canvasUnder(c.pointer).y() << " instead of " << pixel.x() << "," << pixel.y();
    }
}

TEST_F(ZoomWindowTest, KeysZoomAboutTheMiddleOfWhatTheWindowShows)
{
    // Scrolled so that the canvas fills the part of the window it shows in.
    bar(kHorizontalScrollName)->setValue(1000);
    bar(kVerticalScrollName)->setValue(1000);
    // The part between the rulers and the scroll bars.
    const QPoint topLeft(ruler(kVerticalRulerName)->geometry().right() + 1,
                         ruler(kHorizontalRulerName)->geometry().bottom() + 1);
    const QPoint end(bar(kVerticalScrollName)->x(), bar(kHorizontalScrollName)->y());
    const QPoint middle = QRect(topLeft, end - QPoint(1, 1)).center();
    const QPoint pixel = canvasUnder(middle).topLeft();
    for (const char* command : {"ZOOMIN", "ZOOMIN", "ZOOMOUT", "ZOOMNORMAL"}) {
        action(command)->trigger();
        EXPECT_TRUE(canvasUnder(middle).contains(pixel)) << command;
    }
}

TEST_F(ZoomWindowTest, TheScrollBarsCoverTheZoomedCanvas)
{
    QScrollBar* h = bar(kHorizontalScrollName);
    QScrollBar* v = bar(kVerticalScrollName);
    for (int zoom : {800, 200, 100, 25}) {
        SCOPED_TRACE(zoom);
        ZoomCanvas(*window, zoom);
        const QSize shown = view->size();
        EXPECT_EQ(h->maximum(), std::max(22510, 180 + shown.width() * 15));
        EXPECT_EQ(v->maximum(), std::max(25458, 150 + shown.height() * 15));
        h->setValue(h->maximum());
        v->setValue(v->maximum());
        EXPECT_LE(view->geometry().right(), v->x()) << "the right edge is out of reach";
        EXPECT_LE(view->geometry().bottom(), h->y()) << "the bottom edge is out of reach";
    }
}

TEST_F(ZoomWindowTest, TheRulersFollowAndShowTheZoom)
{
    RulerStrip* top = ruler(kHorizontalRulerName);
    RulerStrip* left = ruler(kVerticalRulerName);
    ASSERT_TRUE(top && left);
    EXPECT_EQ(top->zoomText(), "");
    EXPECT_TRUE(top->zoomTextRect().isEmpty());
    EXPECT_EQ(top->size(), QSize(2148, 12));
    for (int zoom : {800, 25, 200}) {
        SCOPED_TRACE(zoom);
        ZoomCanvas(*window, zoom);
        EXPECT_EQ(top->zoom(), zoom);
        EXPECT_EQ(left->zoom(), zoom);
        EXPECT_EQ(top->zoomText(), QString::number(zoom) + " %");
        // Each ruler reaches past the zoomed canvas, and its origin stays on the canvas edge.
        EXPECT_GE(top->width(), top->origin() + view->width());
        EXPECT_GE(left->height(), left->origin() + view->height());
        EXPECT_EQ(top->x() + top->origin(), view->x());
        EXPECT_EQ(left->y() + left->origin(), view->y());
        // The zoom is shown whole where the window shows the ruler, clear of the scroll bar,
        // over the graduation that the ruler shows everywhere else.
        const QRect text = top->zoomTextRect();
        ASSERT_FALSE(text.isEmpty());
        const QRect inWindow(top->mapTo(window, text.topLeft()), text.size());
        EXPECT_LE(inWindow.right(), bar(kVerticalScrollName)->x() - 1);
        EXPECT_GE(inWindow.left(), left->geometry().right() + 1);
        const QImage strip = shown(*top);
        QImage graduation = DrawRuler(Qt::Horizontal, top->width(), top->height(),
                                      top->origin(), zoom);
        EXPECT_NE(strip.copy(text), graduation.copy(text));
        QPainter(&graduation).drawImage(text.topLeft(), strip.copy(text));
        EXPECT_EQ(strip, graduation);
    }
}

// The magnifier's panel lies whole over the canvas's corner at every zoom (zoomed out, the
// canvas may show smaller than the panel), and nothing zooms while it is open.
TEST_F(ZoomWindowTest, TheMagnifierPanelIsWholeAndHoldsTheZoom)
{
    settings().WID = 1;
    settings().HEI = 1;
    window->setCanvasSizeInches(1, 1);
    SelectTool("MAGNIFIER");
    auto& magnifier = dynamic_cast<MagnifierTool&>(*ToolHost::of(*window)->tool("MAGNIFIER"));
    for (int zoom : {25, 800}) {
        SCOPED_TRACE(zoom);
        ZoomCanvas(*window, zoom);
        bar(kHorizontalScrollName)->setValue(0);
        bar(kVerticalScrollName)->setValue(0);
        PlayOnCanvas(*view, {{CanvasStep::Move, {16, 8}}, {CanvasStep::Press, {16, 8}},
                             {CanvasStep::Release, {16, 8}}});
        MagnifierPanel& panel = magnifier.panel();
        ASSERT_TRUE(panel.isOpen());
        EXPECT_EQ(panel.source(), QPoint(16, 8));
        EXPECT_EQ(panel.view()->visibleRegion().boundingRect(), panel.view()->rect());
        EXPECT_EQ(panel.panel()->mapTo(window, QPoint(0, 0)), view->pos());
        action("ZOOMIN")->trigger();
        action("ZOOMNORMAL")->trigger();
        EXPECT_EQ(view->zoom(), zoom);
        PlayOnCanvas(*view, {{CanvasStep::Press, {16, 8}}, {CanvasStep::Release, {16, 8}}});
        EXPECT_FALSE(panel.isOpen());
    }
    SelectTool("DRAW");
}

// ---- Every tool at every zoom ---------------------------------------------------------------

namespace {

/** What a tool leaves: the canvas, the stamp picture, the events' rectangles, the cursors. */
struct ToolOutcome
{
    QImage drawn;
    QImage stamp;
    QList<QRect> markers;
    QRect toolCursor;
    QRect magnifierFrame;
    bool modified = false;

    bool operator==(const ToolOutcome&) const = default;
};

struct ToolRow
{
    const char* tool;
    QList<CanvasStep> steps;
    /** Before the steps, on the fresh window. */
    std::function<void(DesignWindow&)> prepare = {};
    /** After them. */
    std::function<void(DesignWindow&)> finish = {};
};

void blackBox(Canvas& canvas, QRect box)
{
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x)
            canvas.dot(QPointF(x, y), kBlack);
    }
}

void pattern(DesignWindow& w)
{
    Canvas& canvas = w.canvas();
    for (int x = 0; x < canvas.width(); ++x)
        canvas.dot(QPointF(x, (x * 7) % canvas.height()), kRed);
}

class ZoomToolsTest : public DesignAreaTest
{
protected:
    void SetUp() override
    {
        Settings& s = settings();
        s.WID = 3;
        s.HEI = 3;
        s.GRIDS = 8;
        s.Rad = 0;
        s.Frag = 5;
        s.col = 0;
        openArea();
    }

    /** row played in a new design window at zoom, which goes again afterwards. */
    ToolOutcome playAt(const ToolRow& row, int zoom)
    {
        drawingState() = DrawingState{};
        SelectTool(row.tool);
        DesignWindow* w = OpenDesignWindow();
        EXPECT_NE(w, nullptr);
        if (!w)
            return {};
        // Large enough to show every point of the paths, scrolled to the canvas's corner: what
        // is dropped on the canvas must land where the window shows it.
        area->resize(2500, 2500);
        w->frame()->resize(2400, 2400);
        ZoomCanvas(*w, zoom);
        EXPECT_EQ(w->canvasView()->zoom(), zoom);
        w->findChild<QScrollBar*>(kHorizontalScrollName)->setValue(0);
        w->findChild<QScrollBar*>(kVerticalScrollName)->setValue(0);
        if (row.prepare)
            row.prepare(*w);
        w->setModified(false);
        PlayOnCanvas(*w->canvasView(), row.steps);
        if (row.finish)
            row.finish(*w);

        ToolOutcome out;
        out.drawn = w->canvas().drawn().copy();
        out.stamp = drawingState().StampPicture;
        const EventTable& events = LinkEvents::of(*w)->table();
        for (int slot : events.markerOrder())
            out.markers.append(*events.marker(slot));
        ToolHost* host = ToolHost::of(*w);
        out.toolCursor = host->toolCursorRect();
        out.magnifierFrame =
            dynamic_cast<MagnifierTool&>(*host->tool("MAGNIFIER")).frameRect();
        out.modified = w->isModified();

        SelectTool("DRAW");
        w->setUnloadConfirmed(true);
        w->closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return out;
    }
};

} // namespace

// The same path in canvas pixels, played on the canvas widget at any zoom, leaves the same
// canvas pixels, stamp picture, events and cursors as at 100 %. The path's points are multiples
// of 4, so the widget reaches each of them at 25 % too.
TEST_F(ZoomToolsTest, EveryToolDoesAtEveryZoomWhatItDoesAtOneHundredPercent)
{
    using S = CanvasStep;
    const ToolRow rows[] = {
        {"DRAW", CanvasDrag({20, 20}, {{40, 28}, {60, 60}}, {100, 40})},
        {"LINE MAKE", CanvasDrag({20, 20}, {{80, 40}}, {120, 100}),
         [](DesignWindow& w) { w.canvas().setLineWidth(3); }},
        {"BOX", CanvasDrag({100, 80}, {{140, 120}}, {40, 40})},
        {"CIRCLE", CanvasDrag({100, 100}, {{120, 100}}, {124, 132})},
        {"ERASE", CanvasDrag({40, 40}, {{60, 48}}, {80, 60}),
         [](DesignWindow& w) { blackBox(w.canvas(), {30, 30, 80, 50}); }},
        {"FILL", {{S::Move, {60, 60}}, {S::Press, {60, 60}}, {S::Release, {60, 60}}},
         [](DesignWindow& w) { w.canvas().box(QPointF(20, 20), QPointF(120, 100), Qt::black); }},
        {"LETTER", {{S::Move, {40, 40}}, {S::Press, {40, 40}}, {S::Release, {40, 40}}}, {},
         [](DesignWindow& w) { QTest::keyClicks(w.canvasView(), "ab"); }},
        {"BOMB", {{S::Move, {80, 80}}, {S::Press, {80, 80}}, {S::Release, {80, 80}}}},
        {"STAMP",
         {{S::Move, {52, 36}},
          {S::Press, {52, 36}, Qt::LeftButton, Qt::ShiftModifier},
          {S::Release, {52, 36}, Qt::LeftButton, Qt::ShiftModifier}},
         [](DesignWindow&) {
             DrawingState& s = drawingState();
             s.StampPicture = QImage(24, 16, QImage::Format_RGB32);
             s.StampPicture.fill(Qt::red);
             s.StampSource = StampFromCapture;
             SelectTool("STAMP"); // the cursor takes the picture
         }},
        {"COPY", CanvasDrag({16, 12}, {{40, 40}}, {60, 48}), pattern},
        {"CUT OUT", CanvasDrag({60, 48}, {{4, 4}}, {16, 12}), pattern},
        {"MAGNIFIER",
         {{S::Move, {44, 36}}, {S::Press, {44, 36}}, {S::Release, {44, 36}}},
         {},
         [](DesignWindow& w) {
             // The panel shows its cells at its own size, whatever the canvas's zoom.
             auto& m = dynamic_cast<MagnifierTool&>(*ToolHost::of(w)->tool("MAGNIFIER"));
             QWidget* cells = m.panel().view();
             SendMouse(cells, QEvent::MouseMove, {11, 14}, Qt::NoButton, Qt::NoButton);
             SendMouse(cells, QEvent::MouseButtonPress, {11, 14}, Qt::LeftButton, Qt::LeftButton);
             SendMouse(cells, QEvent::MouseButtonRelease, {11, 14}, Qt::LeftButton, {});
             // A press on the canvas closes the panel.
             PlayOnCanvas(*w.canvasView(), {{S::Press, {200, 200}}, {S::Release, {200, 200}}});
         }},
        {"EVENT AREA",
         CanvasDrag({20, 24}, {{40, 40}}, {60, 64}) +
             // The new event's marker dragged by a point inside it.
             CanvasDrag({28, 32}, {{40, 40}}, {48, 52})},
    };
    for (const ToolRow& row : rows) {
        const ToolOutcome at100 = playAt(row, 100);
        for (int zoom : {200, 50, 25, 800}) {
            SCOPED_TRACE(testing::Message() << row.tool << " at " << zoom << " %");
            const ToolOutcome zoomed = playAt(row, zoom);
            EXPECT_TRUE(zoomed.drawn == at100.drawn) << "canvas pixels differ";
            EXPECT_EQ(zoomed.stamp, at100.stamp);
            EXPECT_EQ(zoomed.markers, at100.markers);
            EXPECT_EQ(zoomed.toolCursor, at100.toolCursor);
            EXPECT_EQ(zoomed.magnifierFrame, at100.magnifierFrame);
            EXPECT_EQ(zoomed.modified, at100.modified);
        }
        // The row leaves something to compare.
        const bool drew = at100.drawn != QImage(at100.drawn.size(), QImage::Format_RGB32) &&
                          std::any_of(reinterpret_cast<const QRgb*>(at100.drawn.constBits()),
                                      reinterpret_cast<const QRgb*>(at100.drawn.constBits()) +
                                          at100.drawn.width() * at100.drawn.height(),
                                      [](QRgb c) { return c != kWhite; });
        EXPECT_TRUE(drew || !at100.stamp.isNull() || !at100.markers.isEmpty()) << row.tool;
    }
}

// The BOX band shows the picture below it inverted, as an exclusive-or pen does, at every zoom:
// its one-pixel outline from the press to the pointer, white on black and black on white.
TEST_F(ZoomToolsTest, TheRubberBandShowsThePictureBelowItInverted)
{
    SelectTool("BOX");
    Canvas& canvas = window->canvas();
    blackBox(canvas, {0, 0, 40, 288});
    canvas.dot(QPointF(30, 20), kRed);
    canvas.commit(); // each zoom's box goes again with Undo
    CanvasView* view = window->canvasView();
    for (int zoom : {100, 200, 50}) {
        SCOPED_TRACE(zoom);
        ZoomCanvas(*window, zoom);
        PlayOnCanvas(*view, {{CanvasStep::Move, {20, 20}},
                             {CanvasStep::Press, {20, 20}},
                             {CanvasStep::Move, {60, 40}}});
        const QImage picture = shown(*view);
        // Zoomed out the picture is smoothed and a pixel whose block holds some of the band
        // shows it inverted, so the band stays sharp.
        const int block = zoom < 100 ? 100 / zoom : 1;
        QImage wanted = canvas.drawn().convertToFormat(QImage::Format_RGB32);
        if (block > 1)
            wanted = wanted.scaled(wanted.size() / block, Qt::IgnoreAspectRatio,
                                   Qt::SmoothTransformation);
        for (int y = 20; y <= 40; y += block) {
            for (int x = 20; x <= 60; x += block) {
                if (x == 20 || x == 60 || y == 20 || y == 40)
                    wanted.setPixel(x / block, y / block,
                                    wanted.pixel(x / block, y / block) ^ 0x00ffffffu);
            }
        }
        if (zoom == 100) {
            EXPECT_EQ(wanted.pixel(30, 20), 0xff00ffffu) << "red under the band shows cyan";
        }
        EXPECT_TRUE(picture == wanted.scaled(picture.size()));
        PlayOnCanvas(*view, {{CanvasStep::Release, {60, 40}}});
        canvas.undo();
    }
}
