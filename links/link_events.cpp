/*
 * Draws a design window's event markers over its canvas, blinks the border of the current one and
 * turns mouse presses into selecting, dragging and the Link menu. Mouse events come in through an
 * event filter on the canvas view, while positions and records live in m_table. The running timer
 * doubles as the sign that an event is selected: its tick flips the border and enables the Link
 * menu, and DeselectEvent does nothing once it has stopped. A new event takes two calls, beginArea
 * and then finishArea. CurrentEvent and m_dragSlot are separate, so the selection can change
 * during a drag.
 */
#include "links/link_events.h"

#include "common/prompter.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "links/link_menu.h"
#include "tools/overlay_area.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace orvane {

namespace {

const QString kObjectName = QStringLiteral("LinkEvents");

} // namespace

// The window is the parent and the object name is set here, which together let of() find this
// object. The timer is left stopped, so nothing blinks before an event is selected or made.
LinkEvents::LinkEvents(DesignWindow& window)
    : QObject(&window), m_window(window), m_view(window.canvasView()), m_timer(this)
{
    setObjectName(kObjectName);
    m_timer.setObjectName(QStringLiteral("Timer2"));
    m_timer.setInterval(kBlinkInterval);
    connect(&m_timer, &QTimer::timeout, this, &LinkEvents::blink);

    // The window's start state: two free slots, no kind checked, the Link menu enabled.
    ClearKindMenu();
    setLinkMenuEnabled(true);

    if (m_view) {
        m_filtered = m_view;
        m_view->installEventFilter(this);
        m_view->setOverlayLayer(kEventMarkersLayer,
                                [this](QPainter& painter) { paintMarkers(painter); });
    }
}

LinkEvents::~LinkEvents()
{
    // The overlay callback holds this, so it has to go before the object does. The view may have
    // been destroyed first, in which case m_view is null and there is nothing to undo.
    if (m_view) {
        m_view->removeEventFilter(this);
        m_view->removeOverlayLayer(kEventMarkersLayer);
    }
}

LinkEvents* LinkEvents::of(const DesignWindow& window)
{
    return window.findChild<LinkEvents*>(kObjectName, Qt::FindDirectChildrenOnly);
}

LinkEvents* LinkEvents::onCanvas(const QWidget& canvasWidget)
{
    // Looks one level up, so the canvas has to be a direct child of the design window; any other
    // widget gives nullptr.
    const auto* window = qobject_cast<const DesignWindow*>(canvasWidget.parentWidget());
    return window ? of(*window) : nullptr;
}

QMenu* LinkEvents::linkMenu() const
{
    return m_window.menu(kLinkMenu);
}

QAction* LinkEvents::kindItem(qint16 kind) const
{
    QMenu* menu = linkMenu();
    if (!menu)
        return nullptr;
    for (const LinkKindItem& k : LinkKindItems()) {
        if (k.kind == kind)
            return menu->findChild<QAction*>(QLatin1String(k.name));
    }
    return nullptr;
}

void LinkEvents::setLinkMenuEnabled(bool enabled)
{
    if (QMenu* menu = linkMenu())
        menu->menuAction()->setEnabled(enabled);
}

bool LinkEvents::beginArea(QPoint)
{
    // Deselecting comes first, so even a refused creation ends the blinking of the former event.
    DeselectEvent();
    if (m_table.beginCreation() == EventTable::Begin::Refused) {
        ShowMessage(QStringLiteral("Can not Create anymore Events"), MsgCritical);
        return false;
    }
    return true;
}

void LinkEvents::finishArea(QPoint p, QPoint q)
{
    if (m_table.finishCreation(p, q)) {
        m_borderOn = true;
        // The menu that beginArea may have disabled is enabled again by the first tick, 100 ms
        // from here.
        m_timer.start();
        repaintMarker(m_table.CurrentEvent);
    } else {
        DeselectEvent();
    }
    ClearKindMenu();
}

void LinkEvents::selectEvent(int slot)
{
    if (!m_table.marker(slot))
        return;
    m_borderOn = true;
    // The old marker may be in the hidden half of its blink. It is repainted while CurrentEvent
    // still names it; once the slot changes, borderShown is true for it whatever m_borderOn says.
    repaintMarker(m_table.CurrentEvent);
    m_table.CurrentEvent = qint16(slot);
    const EventRecord* r = m_table.record(slot);
    ShowKindInMenu(r ? r->Kind : qint16(NoAction));
    // Starting a running timer begins its interval anew, so the new marker shows its border for a
    // full 100 ms before first vanishing.
    m_timer.start();
    repaintMarker(slot);
}

void LinkEvents::DeselectEvent()
{
    // A stopped timer means there is nothing to deselect, also while a dialog has paused the
    // blinking. CurrentEvent keeps its value here, as only the blinking and the menu change.
    if (!m_timer.isActive())
        return;
    setLinkMenuEnabled(false);
    m_timer.stop();
    m_borderOn = true;
    repaintMarker(m_table.CurrentEvent);
}

void LinkEvents::pauseBlinking()
{
    m_timer.stop();
    m_borderOn = true;
    repaintMarker(m_table.CurrentEvent);
}

void LinkEvents::resumeBlinking()
{
    m_timer.start();
}

void LinkEvents::ShowKindInMenu(qint16 kind)
{
    ClearKindMenu();
    if (QAction* item = kindItem(kind))
        item->setChecked(true);
}

void LinkEvents::ClearKindMenu()
{
    for (const LinkKindItem& k : LinkKindItems()) {
        if (QAction* item = kindItem(k.kind))
            item->setChecked(false);
    }
}

void LinkEvents::deleteLink()
{
    // Taken before the deletion, since markerArea is empty for a slot without a marker. The timer
    // runs on; its next tick finds the marker gone, stops and disables the menu.
    const QRegion area = markerArea(m_table.CurrentEvent);
    if (m_table.deleteCurrent())
        repaint(area);
}

void LinkEvents::blink()
{
    if (!m_table.marker(m_table.CurrentEvent)) {
        m_timer.stop();
        setLinkMenuEnabled(false);
        return;
    }
    setLinkMenuEnabled(true);
    m_borderOn = !m_borderOn;
    repaintMarker(m_table.CurrentEvent);
}

bool LinkEvents::borderShown(int slot) const
{
    if (!m_table.marker(slot))
        return false;
    // With slot 2 current and m_borderOn false, slot 2 is hidden while a marker in slot 5 still
    // shows.
    return slot != m_table.CurrentEvent || m_borderOn;
}

void LinkEvents::eventsReplaced()
{
    // A drag under way refers to a slot of the old events, so it is given up. The old outlines can
    // no longer be asked from the table, hence the update of the whole view.
    m_dragSlot = -1;
    m_borderOn = true;
    ClearKindMenu();
    if (m_view)
        m_view->update();
}

QRegion LinkEvents::markerArea(int slot) const
{
    const std::optional<QRect> area = m_table.marker(slot);
    return area ? OutlineArea(*area, 1) : QRegion();
}

QRegion LinkEvents::dragArea() const
{
    const std::optional<QRect> area = m_dragSlot >= 0 ? m_table.marker(m_dragSlot) : std::nullopt;
    return area ? OutlineArea(QRect(m_dragAt - m_grabOffset, area->size()), 1) : QRegion();
}

void LinkEvents::repaint(const QRegion& area)
{
    if (m_view)
        m_view->showChanged(area);
}

void LinkEvents::repaintMarker(int slot)
{
    repaint(markerArea(slot));
}

QPoint LinkEvents::canvasPixel(const QMouseEvent* event) const
{
    // Needs a live m_view; the callers handle mouse events that the view itself received.
    return m_view->toCanvas(event->position()).toPoint();
}

void LinkEvents::paintMarkers(QPainter& painter) const
{
    painter.setBrush(Qt::NoBrush);
    // Width 0 makes a cosmetic pen, one device pixel wide at any zoom.
    painter.setPen(QPen(Qt::black, 0));
    for (const int slot : m_table.markerOrder()) {
        if (!borderShown(slot))
            continue;
        const QRect area = *m_table.marker(slot);
        // drawRect with such a pen covers one pixel more than the rectangle each way. A marker 10
        // pixels wide from x = 0 is therefore drawn from 0 to 9, inside its area.
        painter.drawRect(area.adjusted(0, 0, -1, -1));
    }
    // A dragged marker's outline follows the pointer until it is dropped.
    if (m_dragSlot >= 0) {
        if (const std::optional<QRect> area = m_table.marker(m_dragSlot)) {
            painter.setPen(QPen(Qt::gray, 0, Qt::DotLine));
            painter.drawRect(QRect(m_dragAt - m_grabOffset, area->size()).adjusted(0, 0, -1, -1));
        }
    }
}

bool LinkEvents::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true keeps an event from the canvas and its tools; false lets it through.
    if (watched != m_filtered)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return markerPress(static_cast<QMouseEvent*>(event));
    case QEvent::MouseMove: {
        if (m_dragSlot < 0)
            return false;
        // The old outline is measured before m_dragAt moves, so that both it and the new one are
        // repainted.
        const QRegion before = dragArea();
        m_dragAt = canvasPixel(static_cast<QMouseEvent*>(event));
        // Passing over a marker selects it.
        const int under = m_table.markerAt(m_dragAt);
        // Without the comparison with CurrentEvent each move would restart the timer and hold off
        // the blinking. The dragged slot stays the same when another marker gets selected.
        if (under >= 0 && under != m_table.CurrentEvent)
            selectEvent(under);
        repaint(before | dragArea());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (m_dragSlot < 0)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Releasing another button is swallowed and the drag goes on until the left one is
        // released.
        if (mouse->button() == Qt::LeftButton)
            drop(mouse);
        return true;
    }
    default:
        return false;
    }
}

bool LinkEvents::markerPress(QMouseEvent* event)
{
    const QPoint at = canvasPixel(event);
    if (m_dragSlot >= 0)
        return true; // another button during a drag
    const int slot = m_table.markerAt(at);
    if (slot < 0)
        return false; // the canvas's, for the tools
    if (event->button() == Qt::LeftButton) {
        // A marker at (40, 30) grabbed at (45, 33) gives the offset (5, 3); with the pointer at
        // (100, 80) its outline, and after a drop the marker, starts at (95, 77).
        m_grabOffset = at - m_table.marker(slot)->topLeft();
        m_dragSlot = slot;
        m_dragAt = at;
        selectEvent(slot);
    } else if (event->button() == Qt::RightButton) {
        selectEvent(slot);
        if (QMenu* menu = linkMenu())
            menu->popup(event->globalPosition().toPoint());
    }
    return true;
}

void LinkEvents::drop(const QMouseEvent* event)
{
    const int slot = m_dragSlot;
    // Both areas depend on the state before the drop: dragArea is empty once m_dragSlot is -1, and
    // markerArea follows the marker when it moves.
    QRegion changed = dragArea() | markerArea(slot);
    m_dragSlot = -1;
    // Dropped where the canvas shows (on it or on a marker): the marker moves there, keeping the
    // place where it was grabbed under the pointer. Elsewhere nothing moves.
    const QPoint widgetAt = event->position().toPoint();
    if (m_view && m_window.childAt(m_view->mapTo(&m_window, widgetAt)) == m_view) {
        m_table.moveMarker(slot, canvasPixel(event) - m_grabOffset);
        changed |= markerArea(slot);
    }
    repaint(changed);
}

} // namespace orvane
