#include "common/stop_cleanup.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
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

constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_before[std::size(kSignals)];

// Only calls that are safe in a signal handler: unlink, rmdir, sigaction, raise.
void onStop(int signal)
{
    const int saved = errno;
    for (Entry& e : g_entries) {
        if (e.state.load() == HoldsFile)
            unlink(e.path);
    }
    for (Entry& e : g_entries) {
        if (e.state.load() == HoldsFolder)
            rmdir(e.path);
    }
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        if (kSignals[i] == signal)
            sigaction(signal, &g_before[i], nullptr);
    }
    // Blocked until this handler returns, then handled as before: the program ends.
    raise(signal);
    errno = saved;
}

} // namespace

void InstallStopCleanup()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (size_t i = 0; i < std::size(kSignals); ++i) {
        struct sigaction current
        {
        };
        sigaction(kSignals[i], nullptr, &current);
        if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
            continue; // started in the background: the user asked for it to go on
        struct sigaction ours
        {
        };
        ours.sa_handler = onStop;
        sigemptyset(&ours.sa_mask);
        for (int s : kSignals)
            sigaddset(&ours.sa_mask, s);
        ours.sa_flags = SA_RESTART;
        sigaction(kSignals[i], &ours, &g_before[i]);
    }
}

StopCleanup::StopCleanup(const QString& path, Kind kind)
{
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty() || size_t(name.size()) >= sizeof g_entries[0].path)
        return;
    for (int i = 0; i < kEntries; ++i) {
        int expected = Free;
        if (!g_entries[i].state.compare_exchange_strong(expected, Taken))
            continue;
        std::memcpy(g_entries[i].path, name.constData(), size_t(name.size()) + 1);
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
