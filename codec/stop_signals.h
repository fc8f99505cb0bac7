#pragma once

// SIGINT and SIGTERM taken for a while to remove unfinished files, then given back: shared by
// the library and the programs, plain POSIX.

#include <csignal>
#include <cstddef>

namespace orvane {

/** What SIGINT and SIGTERM did before a handler took them. */
struct StopSignals
{
    static constexpr int kSignals[] = {SIGINT, SIGTERM};
    static constexpr size_t kCount = sizeof kSignals / sizeof kSignals[0];

    struct sigaction before[kCount] = {};
    bool taken[kCount] = {};

    /** Makes handler take both signals, each blocking both while it runs; a signal that is
     * ignored (a program started in the background) stays ignored. */
    void takeWith(void (*handler)(int))
    {
        for (size_t i = 0; i < kCount; ++i) {
            struct sigaction current
            {
            };
            sigaction(kSignals[i], nullptr, &current);
            if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
                continue;
            struct sigaction ours
            {
            };
            ours.sa_handler = handler;
            sigemptyset(&ours.sa_mask);
            for (int s : kSignals)
                sigaddset(&ours.sa_mask, s);
            ours.sa_flags = SA_RESTART;
            taken[i] = sigaction(kSignals[i], &ours, &before[i]) == 0;
        }
    }

    /** Gives signal back what it did before; safe in a signal handler. */
    void giveBack(int signal)
    {
        for (size_t i = 0; i < kCount; ++i) {
            if (kSignals[i] == signal && taken[i]) {
                sigaction(signal, &before[i], nullptr);
                taken[i] = false;
            }
        }
    }

    void giveBackAll()
    {
        for (int s : kSignals)
            giveBack(s);
    }
};

/** Holds SIGINT and SIGTERM back from the calling thread for as long as it lives, so that no
 * stop falls between making a file and noting it for removal. */
class StopsHeld
{
public:
    StopsHeld()
    {
        sigset_t stops;
        sigemptyset(&stops);
        for (int s : StopSignals::kSignals)
            sigaddset(&stops, s);
        pthread_sigmask(SIG_BLOCK, &stops, &m_before);
    }
    ~StopsHeld() { pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    StopsHeld(const StopsHeld&) = delete;
    StopsHeld& operator=(const StopsHeld&) = delete;

private:
    sigset_t m_before;
};

} // namespace orvane
