// Repainting a big map: a 2016 x 2016 canvas in a maximised design window on the benchmarks'
// 2560 x 1440 screen (bench_main.cpp; about 2.8 megapixels of canvas in sight). One move of the
// BOX rubber band, from the mouse event to the painted widget, against a repaint of all the
// canvas the window shows (with no band, as the window shows it most of the time).

#include "app/features.h"
#include "common/design_registry.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "map_bitmap.h"
#include "tools/tool_selection.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPaintEvent>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace orvane;

/** The features registered once, for the windows of these benchmarks. */
void registerFeatures()
{
    static const bool registered = [] {
        RegisterFeatures();
        return true;
    }();
    (void)registered;
}

/** Counts the paints of a widget. */
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;
    qint64 pixels = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

/** A drawn map of side x side pixels in a maximised design window, BOX down, and when asked
 * for a band dragged across most of what the window shows. */
struct MaximisedMap
{
    MaximisedMap(int side, bool band)
    {
        settings().WID = settings().HEI = float(side) / Canvas::kPixelsPerInch;
        designRegistry().reset();
        area.showMaximized();
        SetDesignArea(&area);
        window = CreateDesignWindow(1, kFirstDesignCaption);
        window->frame()->showMaximized();
        const std::vector<uint8_t> bmp = bench::MapBitmap(side);
        window->canvas().loadPicture(QImage::fromData(bmp.data(), int(bmp.size()), "BMP"));
        SelectTool("BOX");
        view = window->canvasView();
        counter = std::make_unique<PaintCounter>(view);
        mouse(QEvent::MouseMove, kPress, Qt::NoButton, Qt::NoButton);
        if (band) {
            mouse(QEvent::MouseButtonPress, kPress, Qt::LeftButton, Qt::LeftButton);
            mouse(QEvent::MouseMove, kCorner, Qt::NoButton, Qt::LeftButton);
        }
        settle();
    }
    ~MaximisedMap()
    {
        mouse(QEvent::MouseButtonRelease, kCorner, Qt::LeftButton, Qt::NoButton);
        SetDesignArea(nullptr);
        SelectTool("DRAW");
        designRegistry().clear();
    }

    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        QMouseEvent event(type, QPointF(at), QPointF(view->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    /** Runs the event loop until the canvas widget has been painted; false if it never is. */
    bool painted()
    {
        const int before = counter->paints;
        for (int i = 0; i < 100 && counter->paints == before; ++i)
            QApplication::processEvents();
        return counter->paints > before;
    }

    static constexpr QPoint kPress{300, 200};
    static constexpr QPoint kCorner{1800, 1100};

    QMdiArea area;
    DesignWindow* window = nullptr;
    CanvasView* view = nullptr;
    std::unique_ptr<PaintCounter> counter;
};

void report(benchmark::State& state, const MaximisedMap& map)
{
    const QRect seen = map.view->visibleRegion().boundingRect();
    state.counters["shown_pixels"] = double(seen.width()) * seen.height();
    state.counters["painted_pixels"] = benchmark::Counter(double(map.counter->pixels),
                                                          benchmark::Counter::kAvgIterations);
}

void BM_RubberBandRepaint(benchmark::State& state)
{
    registerFeatures();
    MaximisedMap map(int(state.range(0)), true);
    map.counter->pixels = 0;
    int step = 0;
    for (auto _ : state) {
        // The corner goes back and forth by a few pixels, as a hand drags it.
        const QPoint corner = MaximisedMap::kCorner + QPoint(1, 1) * (++step % 2 ? 5 : 0);
        map.mouse(QEvent::MouseMove, corner, Qt::NoButton, Qt::LeftButton);
        if (!map.painted()) {
            state.SkipWithError("the move repainted nothing");
            return;
        }
    }
    report(state, map);
}
BENCHMARK(BM_RubberBandRepaint)->Arg(2016)->Unit(benchmark::kMillisecond);

void BM_FullRepaint(benchmark::State& state)
{
    registerFeatures();
    MaximisedMap map(int(state.range(0)), false);
    map.counter->pixels = 0;
    for (auto _ : state) {
        map.view->update();
        if (!map.painted()) {
            state.SkipWithError("the view was not repainted");
            return;
        }
    }
    report(state, map);
}
BENCHMARK(BM_FullRepaint)->Arg(2016)->Unit(benchmark::kMillisecond);

} // namespace
