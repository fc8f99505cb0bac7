#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/**
 * A FIFO that tells whether anything opened it for reading. A reader is let go at once (it sees
 * an empty file), so a reader that would wait on the FIFO for ever makes its test fail instead
 * of hanging it.
 */
class WatchedFifo
{
public:
    explicit WatchedFifo(std::string path) : m_path(std::move(path))
    {
        m_made = mkfifo(m_path.c_str(), 0600) == 0;
        m_watch = std::thread([this] {
            while (!m_stop) {
                // Opening for writing without waiting succeeds only while a reader has it open.
                const int fd = ::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_opened = true;
                    ::close(fd);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~WatchedFifo()
    {
        m_stop = true;
        m_watch.join();
    }
    WatchedFifo(const WatchedFifo&) = delete;
    WatchedFifo& operator=(const WatchedFifo&) = delete;

    bool made() const { return m_made; }
    const std::string& path() const { return m_path; }
    /** True once something held it open for reading. */
    bool opened() const { return m_opened; }

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_stop{false};
    std::thread m_watch;
};
