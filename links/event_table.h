#pragma once

#include "links/event_record.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QRect>

#include <optional>

namespace orvane {

/**
 * The events of one design window: the records by slot, SlotFree, the markers that show the
 * slots in use (their rectangles are the authoritative areas), CurrentEvent and CreationCount.
 * No widgets: the window's part paints the markers and runs the blinking.
 */
class EventTable
{
public:
    /** Creations after which a new slot is refused (reused slots are not counted against it). */
    static constexpr int kCreationLimit = 200;
    /** Slot numbers are 16-bit: no slot beyond this one. */
    static constexpr int kHighestPossibleSlot = 32766;

    EventTable();

    /** SlotFree: 1 = free, 0 = in use; its highest index is the highest slot number. */
    const QList<qint16>& SlotFree() const { return m_slotFree; }
    int highestSlot() const { return int(m_slotFree.size()) - 1; }
    bool inUse(int slot) const;
    /** Whether slot holds a made event: in use, and not a creation still waiting for its
     * release, whose slot has neither marker nor record yet. */
    bool holdsEvent(int slot) const;

    /** The record of slot; the records grow as slots are used and never shrink by themselves. */
    const EventRecord* record(int slot) const;
    EventRecord* record(int slot);

    /** The marker of slot, if it has one. */
    std::optional<QRect> marker(int slot) const;
    /** Slots with a marker, bottom to top. */
    const QList<int>& markerOrder() const { return m_order; }
    /** The topmost marker whose area holds point, or -1. */
    int markerAt(QPoint point) const;
    /** Moves the marker of slot to topLeft; its record is not touched. */
    void moveMarker(int slot, QPoint topLeft);

    qint16 CurrentEvent = 0;
    qint16 CreationCount = 0;

    enum class Begin
    {
        Started,
        Refused, ///< no free slot and CreationCount at the limit: nothing changed
    };
    /**
     * Press of the event-area tool: takes the lowest free slot, or appends one while the limit
     * allows, and makes it CurrentEvent. A creation begun before and never finished gives its
     * slot back first.
     */
    Begin beginCreation();
    /**
     * Release at q after a press at p: when they differ in both x and y the slot gets its marker,
     * a fresh record (kind 0, empty texts) and the count grows; otherwise the slot is given back
     * and nothing is counted. True when an event was made.
     */
    bool finishCreation(QPoint p, QPoint q);
    /** The slot taken by beginCreation and not yet finished, or -1. */
    int pendingSlot() const { return m_pending; }

    /** "&Delete Link": frees CurrentEvent's slot and removes its marker; the record stays.
     * False when that slot holds no event. */
    bool deleteCurrent();

    /** Removes every marker and leaves two free slots (0 and 1); records stay. */
    void reset();
    /**
     * Replaces the events with slots read from a file: an empty entry is a free slot, a record
     * is an event whose marker takes the record's rectangle. No entries: as reset().
     */
    void replace(const QList<std::optional<EventRecord>>& bySlot);

private:
    void giveBack(int slot);
    EventRecord& ensureRecord(int slot);

    QList<qint16> m_slotFree;
    QList<EventRecord> m_records;
    QMap<int, QRect> m_markers;
    QList<int> m_order;
    int m_pending = -1;
    bool m_pendingAppended = false;
};

/** The rectangle spanned by two corners: smaller x and y, absolute differences. */
QRect SpannedRect(QPoint p, QPoint q);

} // namespace orvane
