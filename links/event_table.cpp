/*
 * Keeps the events of one window by slot number. beginCreation() reserves a slot as pending, and
 * finishCreation() either turns it into a marker and a fresh record or gives it back. The free
 * list, the markers and the stacking order have to change together; the records are merely storage
 * and may outlast their events. Whether a slot holds an event is therefore asked of holdsEvent(),
 * not of record().
 */
#include "links/event_table.h"

#include <cstdlib>

namespace orvane {

EventTable::EventTable()
{
    reset();
}

bool EventTable::inUse(int slot) const
{
    return slot >= 0 && slot < m_slotFree.size() && m_slotFree[slot] == 0;
}

bool EventTable::holdsEvent(int slot) const
{
    return inUse(slot) && slot != m_pending && slot < m_records.size();
}

const EventRecord* EventTable::record(int slot) const
{
    // The pointer lasts only until the record list grows or is replaced.
    return slot >= 0 && slot < m_records.size() ? &m_records[slot] : nullptr;
}

EventRecord* EventTable::record(int slot)
{
    return slot >= 0 && slot < m_records.size() ? &m_records[slot] : nullptr;
}

EventRecord& EventTable::ensureRecord(int slot)
{
    if (m_records.size() <= slot)
        m_records.resize(slot + 1);
    return m_records[slot];
}

std::optional<QRect> EventTable::marker(int slot) const
{
    const auto it = m_markers.find(slot);
    if (it == m_markers.end())
        return std::nullopt;
    return *it;
}

int EventTable::markerAt(QPoint point) const
{
    // Markers are appended to m_order as they are made, so the last match lies on top.
    for (qsizetype i = m_order.size() - 1; i >= 0; --i) {
        if (m_markers.value(m_order[i]).contains(point))
            return m_order[i];
    }
    return -1;
}

void EventTable::moveMarker(int slot, QPoint topLeft)
{
    const auto it = m_markers.find(slot);
    if (it != m_markers.end())
        it->moveTopLeft(topLeft);
}

EventTable::Begin EventTable::beginCreation()
{
    // The unfinished slot goes back first, so that the search below can find it again.
    if (m_pending >= 0)
        giveBack(m_pending);
    for (int s = 0; s < m_slotFree.size(); ++s) {
        if (m_slotFree[s] == 1) {
            m_slotFree[s] = 0;
            CurrentEvent = qint16(s);
            m_pending = s;
            m_pendingAppended = false;
            return Begin::Started;
        }
    }
    const int slot = int(m_slotFree.size());
    // The limit stops just the appending of slots; a free slot found above is taken whatever
    // CreationCount says.
    if (CreationCount >= kCreationLimit || slot > kHighestPossibleSlot)
        return Begin::Refused;
    m_slotFree.append(0);
    CurrentEvent = qint16(slot);
    m_pending = slot;
    m_pendingAppended = true;
    return Begin::Started;
}

bool EventTable::finishCreation(QPoint p, QPoint q)
{
    const int slot = m_pending;
    if (slot < 0)
        return false;
    // A click without an area makes no event: the slot goes back and nothing is counted.
    if (p.x() == q.x() || p.y() == q.y()) {
        giveBack(slot);
        return false;
    }
    m_pending = -1;
    if (!m_markers.contains(slot))
        m_order.append(slot);
    m_markers.insert(slot, SpannedRect(p, q));
    // Creations in reused slots count too, so the count can pass kCreationLimit; it stops at the
    // largest qint16 instead of overflowing.
    if (CreationCount < 32767)
        ++CreationCount;
    // A reused slot starts afresh, not with the kind and texts of the event deleted from it.
    EventRecord& r = ensureRecord(slot);
    r = EventRecord();
    // The area is not copied into the record: it lives in the marker.
    r.Slot = qint16(slot);
    return true;
}

void EventTable::giveBack(int slot)
{
    // An appended slot is removed again, so a mere click does not raise highestSlot(); a reused
    // one is marked free.
    if (m_pendingAppended && slot == m_slotFree.size() - 1)
        m_slotFree.removeLast();
    else if (slot >= 0 && slot < m_slotFree.size())
        m_slotFree[slot] = 1;
    m_pending = -1;
    m_pendingAppended = false;
}

bool EventTable::deleteCurrent()
{
    const int slot = CurrentEvent;
    if (!holdsEvent(slot))
        return false;
    // CurrentEvent still names the freed slot, so a second call finds no event and returns false.
    m_slotFree[slot] = 1;
    m_markers.remove(slot);
    m_order.removeOne(slot);
    return true;
}

void EventTable::reset()
{
    m_markers.clear();
    m_order.clear();
    // CurrentEvent, CreationCount and the records are left as they are.
    m_slotFree = {1, 1};
    m_pending = -1;
    m_pendingAppended = false;
}

void EventTable::replace(const QList<std::optional<EventRecord>>& bySlot)
{
    reset();
    if (bySlot.isEmpty())
        return;
    // The position in the list decides the slot, not the record's Slot field. Entries past the
    // highest 16-bit slot are dropped.
    const int n = int(std::min<qsizetype>(bySlot.size(), kHighestPossibleSlot + 1));
    m_slotFree = QList<qint16>(n, 1);
    m_records = QList<EventRecord>(n);
    for (int s = 0; s < n; ++s) {
        if (!bySlot[s])
            continue;
        const EventRecord& r = *bySlot[s];
        m_slotFree[s] = 0;
        m_records[s] = r;
        m_markers.insert(s, QRect(r.Left, r.Top, r.Width, r.Height));
        // Ascending order puts the marker of a higher slot above that of a lower one.
        m_order.append(s);
    }
}

QRect SpannedRect(QPoint p, QPoint q)
{
    // Corners (30, 5) and (10, 25) give a 20 by 20 rectangle at (10, 5).
    return QRect(std::min(p.x(), q.x()), std::min(p.y(), q.y()), std::abs(p.x() - q.x()),
                 std::abs(p.y() - q.y()));
}

} // namespace orvane
