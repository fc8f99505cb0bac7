#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

namespace orvane {

/** The state of one design-window slot. */
struct DocumentRecord
{
    bool Free = false;     ///< the slot's window was closed; the slot may be reused
    bool Modified = false; ///< the dungeon changed since it was last saved
};

/**
 * The program-wide registry of design windows: DesignWindows and Documents are parallel,
 * indexed by slot; slot 0 exists and is never used; at most kMaxSlots slots.
 */
class DesignRegistry
{
public:
    static constexpr int kMaxSlots = 5;

    QList<QPointer<QObject>> DesignWindows;
    QList<DocumentRecord> Documents;

    /** Back to the start: slot 0 and slot 1, in use and not modified. */
    void reset();
    /** Empty, as before the main window loads. */
    void clear();

    int highestSlot() const { return static_cast<int>(Documents.size()) - 1; }
    bool isOpen(int slot) const;
    /** Five slots and none of them free. */
    bool isFull() const;

    /** The lowest free slot (taken and cleared of its old state), or a new one at the end. */
    int FindFreeWindowSlot();

    /** The slots 1..highest whose windows are open, in order. */
    QList<int> openSlots() const;

    DocumentRecord& document(int slot) { return Documents[slot]; }
};

DesignRegistry& designRegistry();

} // namespace orvane
