#include "design/canvas_view_zoom.h"

#include "common/object_names.h"
#include "common/twips.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/ruler_strip.h"

#include <QAction>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace orvane {

namespace {

const QString kZoomInCommand = QStringLiteral("ZOOMIN");
const QString kZoomOutCommand = QStringLiteral("ZOOMOUT");
const QString kActualSizeCommand = QStringLiteral("ZOOMNORMAL");
/** One notch of a mouse wheel. */
constexpr int kWheelNotch = 120;

bool magnifierOpen(const DesignWindow& window)
{
    const auto* panel = window.findChild<QWidget*>(kMagnifierPanelName);
    return panel && panel->isVisibleTo(&window);
}

/**
 * The zoom's part of one design window: Ctrl with the wheel over the canvas zooms about the
 * pointer, and the rulers follow the canvas's zoom and size.
 */
class CanvasZoom : public QObject
{
public:
    explicit CanvasZoom(DesignWindow& window)
        : QObject(&window), m_window(window), m_view(window.canvasView())
    {
        CanvasView* view = window.canvasView();
        view->installEventFilter(this);
        connect(view, &CanvasView::zoomChanged, this, &CanvasZoom::fitRulers);
        connect(&window.canvas(), &Canvas::resized, this, &CanvasZoom::fitRulers);
        fitRulers();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Compared without asking the window: a closing window's canvas still gets events
        // while the window itself is gone.
        if (watched != m_view || event->type() != QEvent::Wheel)
            return false;
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!wheel->modifiers().testFlag(Qt::ControlModifier))
            return false;
        // Fine wheels and touch pads send parts of a notch; a whole one makes a step.
        m_wheel += wheel->angleDelta().y();
        const int steps = m_wheel / kWheelNotch;
        m_wheel -= steps * kWheelNotch;
        if (steps != 0) {
            CanvasView* view = m_window.canvasView();
            // The position as the view shows it, not as the tools get it.
            ZoomCanvas(m_window, view->zoomAfter(steps), wheel->position());
        }
        wheel->accept();
        return true;
    }

private:
    void fitRulers()
    {
        const CanvasView* view = m_window.canvasView();
        for (const QString& name : {kHorizontalRulerName, kVerticalRulerName}) {
            if (auto* ruler = m_window.findChild<RulerStrip*>(name)) {
                ruler->setZoom(view->zoom());
                ruler->reach(ruler->orientation() == Qt::Horizontal ? view->width()
                                                                     : view->height());
            }
        }
    }

    DesignWindow& m_window;
    const QObject* m_view;
    int m_wheel = 0;
};

/** The part of the window between the rulers and the scroll bars, in window pixels. */
QRect canvasArea(const DesignWindow& window)
{
    const auto* hRuler = window.findChild<QWidget*>(kHorizontalRulerName);
    const auto* vRuler = window.findChild<QWidget*>(kVerticalRulerName);
    const auto* hBar = window.findChild<QWidget*>(kHorizontalScrollName);
    const auto* vBar = window.findChild<QWidget*>(kVerticalScrollName);
    const QPoint topLeft(vRuler ? vRuler->geometry().right() + 1 : 0,
                         hRuler ? hRuler->geometry().bottom() + 1 : 0);
    const QPoint end(vBar ? vBar->x() : window.width(), hBar ? hBar->y() : window.height());
    return QRect(topLeft, end - QPoint(1, 1));
}

void stepZoom(DesignWindow& window, int steps)
{
    ZoomCanvas(window, window.canvasView()->zoomAfter(steps));
}

} // namespace

void ZoomCanvas(DesignWindow& window, int percent, QPointF about)
{
    CanvasView* view = window.canvasView();
    if (magnifierOpen(window))
        return;
    auto* h = window.findChild<QScrollBar*>(kHorizontalScrollName);
    auto* v = window.findChild<QScrollBar*>(kVerticalScrollName);
    // Taken before the zoom: the scroll ranges follow the canvas's new size, which may pull
    // the bars' values in.
    const QPoint scrolled(h ? h->value() : 0, v ? v->value() : 0);
    const QPoint unscrolled = window.canvasPosTwips() + scrolled;
    const QPoint viewWas = view->pos();
    const int before = view->zoom();
    view->setZoom(percent);
    if (view->zoom() == before)
        return;
    // The widget pixel under `about` at the new zoom: it shows the canvas pixel shown there
    // before (or, zoomed out, the pixels around it).
    const QPoint pointer(static_cast<int>(std::floor(about.x())),
                         static_cast<int>(std::floor(about.y())));
    const double ratio = double(view->zoom()) / before;
    const QPoint pixel(static_cast<int>(std::floor(pointer.x() * ratio)),
                       static_cast<int>(std::floor(pointer.y() * ratio)));
    const QPoint viewAt = viewWas + pointer - pixel;
    // The scroll bars place the canvas: its left is the unscrolled left minus the bar's value,
    // in twips.
    if (h)
        h->setValue(unscrolled.x() - viewAt.x() * kTwipsPerPixel);
    if (v)
        v->setValue(unscrolled.y() - viewAt.y() * kTwipsPerPixel);
}

void ZoomCanvas(DesignWindow& window, int percent)
{
    const CanvasView* view = window.canvasView();
    const QRect area = canvasArea(window);
    const QRect shown = area & view->geometry();
    const QPoint middle = (shown.isEmpty() ? area : shown).center();
    ZoomCanvas(window, percent, QPointF(middle - view->pos()));
}

void RegisterCanvasZoom()
{
    // Below the Window menu's own items, each after the one before.
    const struct
    {
        const QString& name;
        const char* caption;
        QKeySequence shortcut;
        void (*handler)(DesignWindow&);
    } commands[] = {
        {kZoomInCommand, "Zoom &In", QKeySequence(Qt::CTRL | Qt::Key_Equal),
         [](DesignWindow& w) { stepZoom(w, 1); }},
        {kZoomOutCommand, "Zoom &Out", QKeySequence(Qt::CTRL | Qt::Key_Minus),
         [](DesignWindow& w) { stepZoom(w, -1); }},
        {kActualSizeCommand, "&Actual Size", QKeySequence(Qt::CTRL | Qt::Key_0),
         [](DesignWindow& w) { ZoomCanvas(w, 100); }},
    };
    QString after = kColorsWindowCommand;
    for (const auto& c : commands) {
        RegisterDesignCommand({c.name, QLatin1String(c.caption), MenuPlace::After(kWindowMenu, after),
                               c.shortcut, c.handler});
        after = c.name;
    }
    RegisterDesignWindowExtension(QStringLiteral("canvas zoom"), [](DesignWindow& window) {
        // Ctrl++ as well (the numeric keypad's, or where = needs Shift).
        if (auto* in = window.findChild<QAction*>(kZoomInCommand))
            in->setShortcuts({in->shortcut(), QKeySequence(QKeySequence::ZoomIn)});
        new CanvasZoom(window);
    });
}

} // namespace orvane
