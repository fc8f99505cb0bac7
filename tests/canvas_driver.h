#pragma once

// Drives a design window's canvas as the mouse does: events on the canvas widget at the place
// that shows a canvas pixel at the widget's zoom, so that the view's own mapping is part of
// what a test checks.

#include "design/canvas_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

/** The widget position that shows canvas pixel p: the middle of its square zoomed in; zoomed
 * out, the widget pixel whose first canvas pixel p is. */
inline QPointF WidgetPointOf(const orvane::CanvasView& view, QPoint p)
{
    const int zoom = view.zoom();
    const QPointF at = view.toWidget(p);
    return zoom > 100 ? at + QPointF(zoom / 200, zoom / 200) : at;
}

/** Sends a mouse event at widget position `at` of widget. */
inline void SendMouse(QWidget* widget, QEvent::Type type, QPointF at, Qt::MouseButton button,
                      Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
    QApplication::sendEvent(widget, &event);
}

/** Sends a turn of the wheel by notches (120 each) at widget position `at`. */
inline void SendWheel(QWidget* widget, QPointF at, int notches, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

/** One step of a mouse path on the canvas, in canvas pixels. */
struct CanvasStep
{
    enum Kind
    {
        Move,
        Press,
        Release
    } kind;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

/** A left-button drag: a move to from, the press, the moves through, the release at to. */
inline QList<CanvasStep> CanvasDrag(QPoint from, const QList<QPoint>& through, QPoint to)
{
    QList<CanvasStep> steps{{CanvasStep::Move, from}, {CanvasStep::Press, from}};
    for (QPoint p : through)
        steps.append({CanvasStep::Move, p});
    steps.append({CanvasStep::Move, to});
    steps.append({CanvasStep::Release, to});
    return steps;
}

/** Plays steps on view as the mouse would, with the button held between press and release. */
inline void PlayOnCanvas(orvane::CanvasView& view, const QList<CanvasStep>& steps)
{
    Qt::MouseButtons held;
    for (const CanvasStep& s : steps) {
        const QPointF at = WidgetPointOf(view, s.at);
        switch (s.kind) {
        case CanvasStep::Move:
            SendMouse(&view, QEvent::MouseMove, at, Qt::NoButton, held, s.modifiers);
            break;
        case CanvasStep::Press:
            held |= s.button;
            SendMouse(&view, QEvent::MouseButtonPress, at, s.button, held, s.modifiers);
            break;
        case CanvasStep::Release:
            held &= ~Qt::MouseButtons(s.button);
            SendMouse(&view, QEvent::MouseButtonRelease, at, s.button, held, s.modifiers);
            break;
        }
    }
}
