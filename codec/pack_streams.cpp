#include "codec/pack_streams.h"

#include "codec/leftovers.h"
#include "codec/stop_signals.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace orvane::pack {

namespace {

const char kPrefix[] = "orvane-pack-";
constexpr size_t kPrefixLength = sizeof kPrefix - 1;
constexpr size_t kRandomLength = 6; // the XXXXXX of mkstemp

/** Whether name has the form mkstemp gives the run's temporary files. */
bool isTemporaryName(const char* name)
{
    if (std::strncmp(name, kPrefix, kPrefixLength) != 0 ||
        std::strlen(name) != kPrefixLength + kRandomLength)
        return false;
    for (const char* c = name + kPrefixLength; *c; ++c) {
        if (!std::isalnum((unsigned char)*c))
            return false;
    }
    return true;
}

std::string systemReason()
{
    return std::strerror(errno);
}

/** Writes all size bytes to fd; false with errno when a write fails. */
bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        size -= size_t(written);
    }
    return true;
}

/** What one step of a copy failed at. */
enum class Copy
{
    Done,
    ReadFailed,
    WriteFailed
};

/** Copies from one descriptor to the other until the end of from; errno tells a failure. */
Copy copyAll(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return Copy::Done;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return Copy::ReadFailed;
        }
        if (!writeAll(to, buffer, size_t(got)))
            return Copy::WriteFailed;
    }
}

} // namespace

bool IsStandardStream(const char* word)
{
    return std::strcmp(word, "-") == 0;
}

bool HoldStandardDescriptor(int fd)
{
    if (fcntl(fd, F_GETFD) != -1)
        return true;
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0 && null != fd) {
        dup2(null, fd);
        ::close(null);
    }
    return false;
}

TemporaryFile::TemporaryFile(std::string* error)
{
    const char* variable = std::getenv("TMPDIR");
    const std::string folder = variable && *variable ? variable : "/tmp";
    static bool swept = false;
    if (!swept)
        codec::RemoveLeftovers(folder.c_str(), isTemporaryName);
    swept = true;

    std::string name = folder + "/" + kPrefix + std::string(kRandomLength, 'X');
    int failure = 0;
    {
        const StopsHeld held; // no stop between the file's making and its noting
        m_fd = mkostemp(name.data(), O_CLOEXEC);
        failure = errno;
        if (m_fd >= 0) {
            m_path = name;
            m_onStop.emplace(m_path.c_str());
        }
    }
    if (m_fd < 0) {
        *error = "Cannot make a temporary file in " + folder + ": " + std::strerror(failure) + ".";
        return;
    }
    flock(m_fd, LOCK_EX | LOCK_NB);
}

TemporaryFile::~TemporaryFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_path.empty())
        unlink(m_path.c_str());
}

bool TemporaryFile::takeStandardInput(std::string* error)
{
    switch (copyAll(STDIN_FILENO, m_fd)) {
    case Copy::Done:
        return true;
    case Copy::ReadFailed:
        *error = "Cannot read standard input: " + systemReason() + ".";
        break;
    case Copy::WriteFailed:
        *error = "Cannot write " + name() + ": " + systemReason() + ".";
        break;
    }
    return false;
}

bool TemporaryFile::sendToStandardOutput(std::string* error)
{
    // The descriptor held may be of the file the library replaced.
    ::close(m_fd);
    m_fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        *error = "Cannot read " + name() + ": " + systemReason() + ".";
        return false;
    }
    flock(m_fd, LOCK_EX | LOCK_NB);
    switch (copyAll(m_fd, STDOUT_FILENO)) {
    case Copy::Done:
        // A file system that writes late tells of a failure only here.
        if (::close(STDOUT_FILENO) == 0 || errno == EINTR)
            return true;
        break;
    case Copy::ReadFailed:
        *error = "Cannot read " + name() + ": " + systemReason() + ".";
        return false;
    case Copy::WriteFailed:
        break;
    }
    *error = "Cannot write standard output: " + systemReason() + ".";
    return false;
}

} // namespace orvane::pack
