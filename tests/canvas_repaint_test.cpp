// What each tool, overlay layer and image command has repainted on the canvas widget: only the
// place it changed, at every zoom. A spy records the region of every paint event the canvas
// widget gets; each painted widget pixel must show a canvas pixel near the change, and the
// change itself must be among them.

#include "canvas_driver.h"
#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/canvas_view_zoom.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design_area_fixture.h"
#include "links/link_events.h"
#include "tools/image_operations.h"
#include "tools/tool_selection.h"

#include <QApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

/** Collects the regions of the paint events of one widget. */
class PaintSpy : public QObject
{
public:
    // The spy only records from its creation on, and Qt drops the filter when the spy is
    // destroyed.
    explicit PaintSpy(QWidget* widget) { widget->installEventFilter(this); }
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false passes the event on, so the widget still paints as it would without the
        // spy.
        return false;
    }
};

/** Lets every repaint that was asked for happen. */
void settle()
{
    // Handling one round of events can post new ones, such as a repaint asked for by a layout
    // change, hence several rounds. The number is fixed so that a widget that keeps asking cannot
    // hang the test.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

/** Which canvas pixels a change may repaint. */
using Near = std::function<bool(QPoint)>;

// Distance from p to the nearest point of the segment from a to b. The projection is clamped to
// the ends: for p (5, 3) and a segment from (0, 0) to (4, 0), t is 20 / 16, cut to 1, so the
// distance is measured from (4, 0) and is about 3.16. A segment of no length counts as the point
// a.
double toSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF q = a + t * d;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

/** Within tolerance (across or along) of the outline of the box between two corners, both of
 * which lie on it. */
Near nearOutline(QPoint a, QPoint b, int tolerance)
{
    // For corners (40, 40) and (200, 150) with tolerance 4, outer runs from 36 to 204 across and
    // inner from 45 to 195. The extra 1 keeps a pixel exactly 4 away, such as 44, in the allowed
    // frame.
    const QRect box = QRect(a, b).normalized();
    const QRect outer = box.adjusted(-tolerance, -tolerance, tolerance, tolerance);
    const QRect inner = box.adjusted(tolerance + 1, tolerance + 1, -tolerance - 1, -tolerance - 1);
    return [=](QPoint p) { return outer.contains(p) && !inner.contains(p); };
}

Near nearLine(QPoint a, QPoint b, double tolerance)
{
    return [=](QPoint p) { return toSegment(QPointF(p), a, b) <= tolerance; };
}

// Allows a ring around the circle, so a repaint of the whole disc would be noticed at its middle.
Near nearCircle(QPoint centre, double radius, double tolerance)
{
    return [=](QPoint p) {
        return std::abs(std::hypot(p.x() - centre.x(), p.y() - centre.y()) - radius) <= tolerance;
    };
}

Near inside(QRect area)
{
    return [=](QPoint p) { return area.contains(p); };
}

// Needed wherever something moves: the old place must be repainted to remove it and the new one to
// show it. Both conditions are captured by value, so the result can outlive the arguments.
Near either(Near a, Near b)
{
    return [=](QPoint p) { return a(p) || b(p); };
}

// For a change that must cause no repaint at all; a single painted pixel fails the row.
const Near nothing = [](QPoint) { return false; };

/** The pen of the band grows its outline by half its width, plus a pixel of rounding. */
constexpr int kBandSlack = 4;
/** Lines and circles are repainted in small boxes along them, which reach further. */
constexpr double kCurveSlack = 20;

// One change and the limits on what it may repaint. Both functions run once per zoom, each time on
// a new window, so they must not rely on what an earlier run left behind.
struct Row
{
    const char* what;
    const char* tool;
    /** Brings the window to the moment before the change; its repaints are not counted. */
    std::function<void(DesignWindow&)> before;
    /** The change. */
    std::function<void(DesignWindow&)> change;
    Near mayRepaint;
    /** Canvas pixels that must be repainted: where the change shows. */
    QList<QPoint> mustRepaint;
};

void play(DesignWindow& w, const QList<CanvasStep>& steps)
{
    PlayOnCanvas(*w.canvasView(), steps);
}

using S = CanvasStep;

// Leaves the button down, so the band or stroke is still in progress when the function returns.
void leftDown(DesignWindow& w, QPoint at, QPoint to)
{
    play(w, {{S::Move, at}, {S::Press, at}, {S::Move, to}});
}

// Sends the move itself, since PlayOnCanvas starts each call with no button held and a move played
// through it would look like one with the button up.
void moveHeld(DesignWindow& w, QPoint to)
{
    SendMouse(w.canvasView(), QEvent::MouseMove, WidgetPointOf(*w.canvasView(), to), Qt::NoButton,
              Qt::LeftButton);
}

void redStamp(QSize size)
{
    DrawingState& s = drawingState();
    s.StampPicture = QImage(size, QImage::Format_RGB32);
    s.StampPicture.fill(Qt::red);
    s.StampSource = StampFromCapture;
}

class RepaintTest : public DesignAreaTest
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
        s.YETTY = -1;
        openArea();
        // The area has to be larger than the 2400 pixel frame that check gives each window.
        area->resize(2500, 2500);
    }

    /** The canvas pixels that what was painted shows, each checked against the row. */
    void check(const Row& row, int zoom)
    {
        SCOPED_TRACE(testing::Message() << row.what << " at " << zoom << " %");
        // The state is shared by the whole program; resetting it keeps a stamp picture of one row
        // out of the next.
        drawingState() = DrawingState{};
        SelectTool(row.tool);
        DesignWindow* w = OpenDesignWindow();
        ASSERT_NE(w, nullptr);
        // The whole canvas is in sight, so what is asked for is painted.
        w->frame()->resize(2400, 2400);
        ZoomCanvas(*w, zoom);
        // Goes back to the top left corner after zooming, so that canvas pixels near the origin,
        // where the rows draw, are in sight.
        w->findChild<QScrollBar*>(kHorizontalScrollName)->setValue(0);
        w->findChild<QScrollBar*>(kVerticalScrollName)->setValue(0);
        CanvasView& view = *w->canvasView();
        if (row.before)
            row.before(*w);
        // Opening, zooming and the preparation all cause repaints. They must be over before the
        // spy is installed, or they would count as part of the change.
        settle();

        PaintSpy spy(&view);
        row.change(*w);
        settle();

        int outside = 0;
        QPoint firstOutside;
        for (const QRect& r : spy.painted) {
            for (int y = r.top(); y <= r.bottom(); ++y) {
                for (int x = r.left(); x <= r.right(); ++x) {
                    // Zoomed out to 50 %, one widget pixel stands for several canvas pixels, and
                    // it is enough that one of them is near the change. Zoomed in, several widget
                    // pixels lead back to the same canvas pixel.
                    const QRect shows = view.toCanvas(QRect(x, y, 1, 1));
                    bool near = false;
                    for (int v = shows.top(); v <= shows.bottom() && !near; ++v) {
                        for (int u = shows.left(); u <= shows.right() && !near; ++u)
                            near = row.mayRepaint(QPoint(u, v));
                    }
                    // Counts every stray pixel but remembers only the first, so a wrong repaint
                    // gives one readable message instead of thousands.
                    if (!near && outside++ == 0)
                        firstOutside = shows.topLeft();
                }
            }
        }
        EXPECT_EQ(outside, 0) << "widget pixels repainted away from the change, the first "
                              << "showing canvas pixel " << firstOutside.x() << ","
                              << firstOutside.y();
        for (QPoint p : row.mustRepaint) {
            // QRegion::contains with a rectangle is true as soon as the two overlap, so at 200 % a
            // canvas pixel passes even if only part of its square was repainted.
            EXPECT_TRUE(spy.painted.contains(view.toWidget(QRect(p, QSize(1, 1)))))
                << "not repainted: " << p.x() << "," << p.y();
        }

        SelectTool("DRAW");
        w->setUnloadConfirmed(true);
        w->closeWindow();
        // Processing events in the ordinary way does not carry out deferred deletes here, so they
        // are asked for by type; otherwise closed windows could pile up from row to row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(RepaintTest, EachChangeRepaintsOnlyWhereItIs)
{
    const Row rows[] = {
        {"a move of the box band", "BOX",
         [](DesignWindow& w) { leftDown(w, {40, 40}, {200, 150}); },
         [](DesignWindow& w) { moveHeld(w, {212, 164}); },
         either(nearOutline({40, 40}, {200, 150}, kBandSlack),
                nearOutline({40, 40}, {212, 164}, kBandSlack)),
         {{200, 150}, {212, 164}, {120, 150}, {120, 164}, {200, 100}, {212, 100}}},
        {"a move of a thick line band", "LINE MAKE",
         [](DesignWindow& w) {
             w.canvas().setLineWidth(3);
             // The band's end then moves from (220, 120) to (220, 140), which takes its middle
             // from (120, 70) to (120, 80). These are the points that must be repainted.
             leftDown(w, {20, 20}, {220, 120});
         },
         [](DesignWindow& w) { moveHeld(w, {220, 140}); },
         either(nearLine({20, 20}, {220, 120}, kCurveSlack),
                nearLine({20, 20}, {220, 140}, kCurveSlack)),
         {{220, 120}, {220, 140}, {120, 70}, {120, 80}}},
        {"a move of the circle band", "CIRCLE",
         [](DesignWindow& w) { leftDown(w, {150, 150}, {190, 150}); },
         [](DesignWindow& w) { moveHeld(w, {150, 200}); },
         either(nearCircle({150, 150}, 40, kCurveSlack), nearCircle({150, 150}, 50, kCurveSlack)),
         {{190, 150}, {200, 150}, {150, 110}, {150, 100}}},
        {"a move of the capture band", "COPY",
         [](DesignWindow& w) { leftDown(w, {20, 20}, {100, 80}); },
         [](DesignWindow& w) { moveHeld(w, {120, 90}); },
         either(nearOutline({20, 20}, {100, 80}, kBandSlack),
                nearOutline({20, 20}, {120, 90}, kBandSlack)),
         {{100, 80}, {120, 90}}},
        {"a move of the event band", "EVENT AREA",
         [](DesignWindow& w) { leftDown(w, {20, 24}, {100, 88}); },
         [](DesignWindow& w) { moveHeld(w, {110, 100}); },
         either(nearOutline({20, 24}, {100, 88}, kBandSlack),
                nearOutline({20, 24}, {110, 100}, kBandSlack)),
         {{100, 88}, {110, 100}}},
        {"the end of the box band", "BOX",
         [](DesignWindow& w) { leftDown(w, {40, 40}, {200, 150}); },
         [](DesignWindow& w) { play(w, {{S::Release, {200, 150}}}); },
         nearOutline({40, 40}, {200, 150}, kBandSlack), {{40, 40}, {200, 150}, {120, 40}}},
        {"the eraser's cursor following the mouse", "ERASE",
         [](DesignWindow& w) { play(w, {{S::Move, {40, 40}}}); },
         [](DesignWindow& w) { play(w, {{S::Move, {80, 80}}}); },
         either(inside({39, 39, 11, 11}), inside({79, 79, 11, 11})), {{44, 44}, {84, 84}}},
        {"the stamp cursor following the mouse", "STAMP",
         [](DesignWindow& w) {
             redStamp({24, 16});
             // check has already selected this tool, but before there was a stamp picture, so it
             // is selected again.
             SelectTool("STAMP");
             play(w, {{S::Move, {40, 40}}});
         },
         [](DesignWindow& w) { play(w, {{S::Move, {120, 96}}}); },
         either(inside({39, 39, 26, 18}), inside({119, 95, 26, 18})), {{40, 40}, {130, 100}}},
        {"the magnifier's frame following the mouse", "MAGNIFIER",
         [](DesignWindow& w) { play(w, {{S::Move, {40, 40}}}); },
         [](DesignWindow& w) { play(w, {{S::Move, {120, 96}}}); },
         either(inside({39, 39, 52, 52}), inside({119, 95, 52, 52})), {{40, 40}, {120, 96}}},
        {"a freehand stroke", "DRAW", [](DesignWindow& w) { leftDown(w, {40, 40}, {60, 50}); },
         [](DesignWindow& w) { moveHeld(w, {70, 64}); }, inside({57, 47, 17, 21}),
         {{70, 64}, {65, 57}}},
        {"a drag of the eraser", "ERASE",
         [](DesignWindow& w) {
             w.canvas().box(QPointF(30, 30), QPointF(90, 60), Qt::black);
             // Pressing and moving on the same spot gets the first erasing done before the spy
             // starts; only the 8 pixels to the right are measured.
             leftDown(w, {40, 40}, {40, 40});
         },
         [](DesignWindow& w) { moveHeld(w, {48, 40}); }, inside({38, 38, 21, 12}), {{48, 40}}},
        {"a fill", "FILL",
         [](DesignWindow& w) { w.canvas().box(QPointF(40, 40), QPointF(100, 90), Qt::black); },
         [](DesignWindow& w) { play(w, {{S::Press, {60, 60}}, {S::Release, {60, 60}}}); },
         inside({40, 40, 61, 51}), {{60, 60}, {41, 41}, {99, 89}}},
        {"a bomb", "BOMB", {},
         [](DesignWindow& w) { play(w, {{S::Press, {80, 80}}, {S::Release, {80, 80}}}); },
         inside({72, 72, 17, 17}), {{80, 80}}},
        {"typed letters", "LETTER",
         [](DesignWindow& w) { play(w, {{S::Press, {40, 40}}, {S::Release, {40, 40}}}); },
         [](DesignWindow& w) { QTest::keyClicks(w.canvasView(), "ab"); },
         inside({37, 37, 40, 40}), {{42, 46}}},
        {"Image > Stamp", "STAMP",
         [](DesignWindow& w) {
             redStamp({24, 16});
             SelectTool("STAMP");
             // The 24 by 16 picture at (48, 32) ends at (71, 47), and these two corners must be
             // repainted. The allowed area is one pixel larger on each side.
             play(w, {{S::Move, {48, 32}}});
         },
         Stamp, inside({47, 31, 26, 18}), {{48, 32}, {71, 47}}},
        {"Image > Update", "DRAW",
         [](DesignWindow& w) { w.canvas().box(QPointF(30, 30), QPointF(70, 60), Qt::black); },
         UpdateCanvas, nothing, {}},
        {"Image > Undo", "DRAW",
         [](DesignWindow& w) {
             // Committing first makes the box the only thing undo can throw away, so the repaint
             // is limited to the box and a margin of 3 pixels.
             w.canvas().commit();
             w.canvas().box(QPointF(30, 30), QPointF(70, 60), Qt::black);
         },
         UndoCanvas, inside({27, 27, 47, 37}), {{30, 30}, {70, 60}}},
        {"Image > Rotate", "STAMP",
         [](DesignWindow& w) {
             // The picture is not square, so turning it changes the place it covers, from 24 by 40
             // to 40 by 24. Pixel (45, 70) lies only in the old shape and (75, 45) only in the new
             // one, which proves that both are repainted.
             redStamp({24, 40});
             SelectTool("STAMP");
             play(w, {{S::Move, {40, 40}}});
         },
         [](DesignWindow&) { RotateStampPicture(); },
         either(inside({39, 39, 26, 42}), inside({39, 39, 42, 26})),
         {{60, 45}, {45, 70}, {75, 45}}},
        {"a blink of the current event", "EVENT AREA",
         [](DesignWindow& w) { play(w, CanvasDrag({20, 24}, {}, {60, 64})); },
         [](DesignWindow& w) { LinkEvents::of(w)->blink(); },
         nearOutline({20, 24}, {59, 63}, kBandSlack), {{20, 40}, {59, 40}, {40, 24}}},
        {"a drag of an event's marker", "EVENT AREA",
         [](DesignWindow& w) {
             play(w, CanvasDrag({20, 24}, {}, {60, 64}));
             // The event covers (20, 24) to (59, 63). Held at (28, 32) and moved to (48, 52), it
             // shifts by 20 both ways, to (40, 44) and (79, 83).
             play(w, {{S::Move, {28, 32}}, {S::Press, {28, 32}}});
         },
         [](DesignWindow& w) { moveHeld(w, {48, 52}); },
         either(nearOutline({20, 24}, {59, 63}, kBandSlack),
                nearOutline({40, 44}, {79, 83}, kBandSlack)),
         {{40, 44}, {79, 83}}},
    };
    for (const Row& row : rows) {
        // Covers one widget pixel per canvas pixel, then several, then less than one, since the
        // mapping and its rounding differ between them.
        for (int zoom : {100, 200, 50})
            check(row, zoom);
    }
}
