/*
 * Keeps the paths of temporary files and folders in a fixed table that a signal handler can walk
 * without locking or allocating. Guards claim and free slots through an atomic state. On a signal
 * the handler empties the table's paths from the disk, gives back the earlier handling and raises
 * the signal again.
 */
#include "common/stop_cleanup.h"

#include "codec/stop_signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace orvane {

namespace {

enum EntryState : int
{
    Free,
    Taken, // being filled in
    HoldsFile,
    HoldsFolder
};

struct Entry
{
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the states");

constexpr int kEntries = 16;
Entry g_entries[kEntries];

orvane::StopSignals g_before;

// Only calls that are safe in a signal handler: unlink, rmdir, sigaction, raise.
void onStop(int signal)
{
    const int saved = errno;
    for (Entry& e : g_entries) {
        if (e.state.load() == HoldsFile)
            unlink(e.path);
    }
    // rmdir removes only an empty folder, so folders wait until the files are gone.
    for (Entry& e : g_entries) {
        if (e.state.load() == HoldsFolder)
            rmdir(e.path);
    }
    g_before.giveBack(signal);
    // Blocked until this handler returns, then handled as before: the program ends.
    raise(signal);
    errno = saved;
}

} // namespace

void InstallStopCleanup()
{
    static bool installed = false;
    if (!installed)
        g_before.takeWith(onStop);
    installed = true;
}

StopCleanup::StopCleanup(const char* path, Kind kind)
{
    // A null, empty or overlong path leaves m_entry at -1, and the destructor then frees nothing.
    const size_t length = path ? std::strlen(path) : 0;
    if (length == 0 || length >= sizeof g_entries[0].path)
        return;
    for (int i = 0; i < kEntries; ++i) {
        int expected = Free;
        if (!g_entries[i].state.compare_exchange_strong(expected, Taken))
            continue;
        // The path is complete before the state names it; a signal in between sees Taken and skips
        // the slot.
        std::memcpy(g_entries[i].path, path, length + 1);
        g_entries[i].state.store(kind == Folder ? HoldsFolder : HoldsFile);
        m_entry = i;
        return;
    }
}

StopCleanup::~StopCleanup()
{
    if (m_entry >= 0)
        g_entries[m_entry].state.store(Free);
}

} // namespace orvane
