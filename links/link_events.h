#pragma once

#include "design/canvas_view.h"
#include "links/event_table.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTimer>

class QAction;
class QMenu;
class QMouseEvent;
class QPainter;

namespace orvane {

class CanvasView;
class DesignWindow;

/** The event markers lie in the overlay below whatever the tools draw there. */
inline constexpr OverlayLayer kEventMarkersLayer{"event markers", 10};

/**
 * The events' part of one design window, made at the end of its load: the event table, the
 * markers in the canvas overlay (border only; a left press selects and drags one, a right press
 * selects it and pops up the Link menu), the blink timer Timer2 and the Link menu's state.
 * Creating, moving and deleting events leave the dungeon's modified flag alone.
 */
class LinkEvents : public QObject
{
    Q_OBJECT
public:
    static constexpr int kBlinkInterval = 100; ///< ms

    explicit LinkEvents(DesignWindow& window);
    ~LinkEvents() override;

    /** The events of window, or nullptr for a window made before the feature was registered. */
    static LinkEvents* of(const DesignWindow& window);
    /** The events of the design window whose canvas widget that is, or nullptr. */
    static LinkEvents* onCanvas(const QWidget& canvasWidget);

    DesignWindow& window() const { return m_window; }
    EventTable& table() { return m_table; }
    const EventTable& table() const { return m_table; }

    /** The event-area tool's press at p: false when no event can be made (told to the user). */
    bool beginArea(QPoint p);
    /** Its release at q after the press at p. */
    void finishArea(QPoint p, QPoint q);

    /** Makes slot's event the current one: the old one gets its border back, this one blinks. */
    void selectEvent(int slot);
    /** Stops the blinking: the Link menu goes disabled and the current marker keeps its border. */
    void DeselectEvent();
    /** Checks the kind item of kind alone (kinds 0 and 3 check none). */
    void ShowKindInMenu(qint16 kind);
    /** Clears the check marks of all eight kind items. */
    void ClearKindMenu();
    /** "&Delete Link": removes the current event's marker and frees its slot. */
    void deleteLink();

    /** A Link command's dialog opens: the blinking stops and the current marker keeps its
     * border, the Link menu as it is. */
    void pauseBlinking();
    /** The dialog has answered: the current event blinks again. */
    void resumeBlinking();

    /** One tick of Timer2. */
    void blink();
    QTimer& blinkTimer() { return m_timer; }
    bool blinking() const { return m_timer.isActive(); }
    /** Whether marker slot shows its border now (the current one blinks). */
    bool borderShown(int slot) const;

    /** The events were replaced as a whole (a link file was read). */
    void eventsReplaced();

    QMenu* linkMenu() const;
    /** The kind item that shows kind, or nullptr (kinds 0 and 3 have none). */
    QAction* kindItem(qint16 kind) const;

    /** The slot whose marker is being dragged, or -1. */
    int draggedSlot() const { return m_dragSlot; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool markerPress(QMouseEvent* event);
    void drop(const QMouseEvent* event);
    void setLinkMenuEnabled(bool enabled);
    void paintMarkers(QPainter& painter) const;
    /** Where marker slot's border lies, or nothing when it has no marker (canvas pixels). */
    QRegion markerArea(int slot) const;
    /** Where the outline of the dragged marker lies. */
    QRegion dragArea() const;
    void repaint(const QRegion& area);
    void repaintMarker(int slot);
    /** The canvas pixel under the pointer of an event on the canvas. */
    QPoint canvasPixel(const QMouseEvent* event) const;

    DesignWindow& m_window;
    QPointer<CanvasView> m_view;
    const QObject* m_filtered = nullptr; ///< the view, compared without a cast: it may be dying
    EventTable m_table;
    QTimer m_timer;
    bool m_borderOn = true;
    int m_dragSlot = -1;
    QPoint m_grabOffset;
    QPoint m_dragAt;
};

} // namespace orvane
