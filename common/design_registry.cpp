/*
 * Hands out numbered slots for open designs, where one number indexes both DesignWindows and
 * Documents, so the two lists must grow and empty together, with entry 0 only filling the unused
 * place.
 */
#include "common/design_registry.h"

namespace orvane {

DesignRegistry& designRegistry()
{
    static DesignRegistry registry;
    return registry;
}

void DesignRegistry::clear()
{
    DesignWindows.clear();
    Documents.clear();
}

void DesignRegistry::reset()
{
    DesignWindows = {nullptr, nullptr};
    Documents = {DocumentRecord{}, DocumentRecord{}};
}

bool DesignRegistry::isOpen(int slot) const
{
    return slot >= 1 && slot <= highestSlot() && !Documents[slot].Free;
}

bool DesignRegistry::isFull() const
{
    // Below the limit a slot can still be appended, so free records matter only once it is
    // reached.
    if (highestSlot() < kMaxSlots)
        return false;
    for (int i = 1; i <= highestSlot(); ++i) {
        if (Documents[i].Free)
            return false;
    }
    return true;
}

int DesignRegistry::FindFreeWindowSlot()
{
    if (Documents.isEmpty()) {
        DesignWindows = {nullptr}; // slot 0, never used
        Documents = {DocumentRecord{}};
    }
    const int highest = highestSlot();
    for (int i = 1; i <= highest; ++i) {
        // The lowest free number wins: of slots 1 to 3, a free 2 is given again; with none free, 4
        // is appended.
        if (Documents[i].Free) {
            // A reused slot starts like a new one: not modified.
            Documents[i] = DocumentRecord{};
            DesignWindows[i] = nullptr;
            return i;
        }
    }
    DesignWindows.append(nullptr);
    Documents.append(DocumentRecord{});
    return highest + 1;
}

QList<int> DesignRegistry::openSlots() const
{
    QList<int> open;
    for (int i = 1; i <= highestSlot(); ++i) {
        // A slot just handed out has no window yet, so it is left out here even if isOpen()
        // accepts it.
        if (!Documents[i].Free && DesignWindows[i])
            open.append(i);
    }
    return open;
}

} // namespace orvane
