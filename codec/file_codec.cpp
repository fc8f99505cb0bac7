#include "codec/file_codec.h"

#include "codec/byte_stream.h"
#include "codec/compressor.h"
#include "codec/expander.h"
#include "codec/leftovers.h"
#include "codec/stream_scan.h"
#include "codec/stop_signals.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::codec {

namespace {

using StreamOperation = CodecResult (*)(CodecState&, ByteSource&, ByteSink&);

/** A failure for the reason the last system call left in errno. */
FileOutcome systemFailure(FileResult result)
{
    return {result, errno};
}

// Paths live in fixed buffers: a call allocates nothing but its two streams.
using PathBuffer = char[PATH_MAX + 64];

// ---- Unfinished files: ".NAME.NUMBER.part" beside the destination, locked while written ----

// The unfinished file of the call that runs now, removed should SIGINT or SIGTERM stop it.
PathBuffer g_unfinished = {};
std::atomic<bool> g_holdsUnfinished{false};
orvane::StopSignals g_callersSignals;

// Only calls that are safe in a signal handler: unlink, sigaction, raise.
void removeUnfinished(int signal)
{
    const int saved = errno;
    if (g_holdsUnfinished.exchange(false))
        unlink(g_unfinished);
    g_callersSignals.giveBack(signal);
    // Blocked until this handler returns, then handled as the caller had it.
    raise(signal);
    errno = saved;
}


void forgetUnfinished()
{
    g_holdsUnfinished = false;
    g_callersSignals.giveBackAll();
}

/** Whether name has the form ".NAME.NUMBER.part" of the unfinished files. */
bool isUnfinishedName(const char* name)
{
    static const char kSuffix[] = ".part";
    const size_t length = std::strlen(name);
    const size_t end = length - (sizeof kSuffix - 1);
    if (length < sizeof kSuffix + 3 || name[0] != '.' || std::strcmp(name + end, kSuffix) != 0)
        return false;
    size_t digits = end;
    while (digits > 0 && std::isdigit((unsigned char)name[digits - 1]))
        --digits;
    return digits < end && digits >= 3 && name[digits - 1] == '.';
}

/** Removes, from the folder of target, the unfinished files that calls stopped by force left:
 * regular files of the caller's of that name form, old and not locked. */
void removeLeftoversBeside(const char* target)
{
    const char* slash = std::strrchr(target, '/');
    PathBuffer folder;
    if (!slash)
        std::strcpy(folder, ".");
    else if (slash == target)
        std::strcpy(folder, "/");
    else
        std::snprintf(folder, sizeof folder, "%.*s", int(slash - target), target);
    RemoveLeftovers(folder, isUnfinishedName);
}

// Writes into created a new, unique file name beside target and creates that file, locked for
// as long as it is open; -1 when the folder does not allow it.
int createBeside(const char* target, PathBuffer& created);

/** createBeside, and from the moment the file exists until forgetUnfinished(), SIGINT and
 * SIGTERM remove it before they act. */
int createWatched(const char* target, PathBuffer& created)
{
    g_callersSignals.takeWith(removeUnfinished);
    int fd;
    {
        const orvane::StopsHeld held;
        fd = createBeside(target, created);
        if (fd >= 0) {
            std::memcpy(g_unfinished, created, std::strlen(created) + 1);
            g_holdsUnfinished = true;
        }
    }
    if (fd < 0)
        g_callersSignals.giveBackAll();
    return fd;
}

int createBeside(const char* target, PathBuffer& created)
{
    static unsigned counter = 0;
    const char* slash = std::strrchr(target, '/');
    const int folderLength = slash ? int(slash - target) : 0;
    const char* name = slash ? slash + 1 : target;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    for (int attempt = 0; attempt < 64; ++attempt) {
        const unsigned long tag = (unsigned long)now.tv_nsec ^ ((unsigned long)getpid() << 20) ^
                                  (unsigned long)(++counter * 2654435761u);
        const int length = slash ? std::snprintf(created, sizeof created, "%.*s/.%s.%lu.part",
                                                 folderLength, target, name, tag % 1000000007ul)
                                 : std::snprintf(created, sizeof created, ".%s.%lu.part", name,
                                                 tag % 1000000007ul);
        if (length < 0 || size_t(length) >= sizeof created)
            return -1;
        const int fd = ::open(created, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST)
            return -1;
    }
    return -1;
}

/** The destination file of one call: a new file renamed over the target, or the target itself. */
class Destination
{
public:
    ~Destination()
    {
        if (m_file)
            std::fclose(m_file);
        if (m_partPath[0] != 0) {
            unlink(m_partPath);
            forgetUnfinished();
        }
    }

    FileOutcome open(const char* path, const struct stat& source)
    {
        constexpr FileResult kUnwritable = FileResult::DestinationUnwritable;
        struct stat existing
        {
        };
        const bool exists = stat(path, &existing) == 0;
        if (exists) {
            if (existing.st_dev == source.st_dev && existing.st_ino == source.st_ino)
                return {FileResult::SameFile};
            if (S_ISDIR(existing.st_mode))
                return {kUnwritable, EISDIR};
            if (!S_ISREG(existing.st_mode)) {
                // A device or a pipe cannot be replaced; it is written in place.
                m_file = std::fopen(path, "wbe");
                return m_file ? FileOutcome{} : systemFailure(kUnwritable);
            }
            // The effective user's right, as open() checks it (access() asks for the real one).
            if (faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0 || !realpath(path, m_targetPath))
                return systemFailure(kUnwritable);
        } else {
            if (errno != ENOENT)
                return systemFailure(kUnwritable); // unreachable
            struct stat link
            {
            };
            if (lstat(path, &link) == 0)
                return {kUnwritable, ENOENT}; // a link that leads to nothing
            if (std::strlen(path) >= sizeof m_targetPath)
                return {kUnwritable, ENAMETOOLONG};
            std::strcpy(m_targetPath, path);
        }

        removeLeftoversBeside(m_targetPath);
        const int fd = createWatched(m_targetPath, m_partPath);
        if (fd < 0)
            return systemFailure(kUnwritable);
        if (exists) {
            // The replacement keeps what the old file allowed and, where permitted, its owner.
            fchmod(fd, existing.st_mode & 07777);
            if ((existing.st_uid != geteuid() || existing.st_gid != getegid()) &&
                fchown(fd, existing.st_uid, existing.st_gid) != 0) {
                // Not ours to give away: the new file stays ours.
            }
        }
        m_file = fdopen(fd, "wb");
        if (!m_file) {
            const FileOutcome failed = systemFailure(kUnwritable);
            close(fd);
            return failed;
        }
        return {};
    }

    std::FILE* file() const { return m_file; }

    /** Flushes, closes and puts the file in place, first on the disk itself when durable;
     * the errno of the first step that fails, or 0. */
    int commit(bool durable)
    {
        std::FILE* file = m_file;
        m_file = nullptr;
        int error = std::fflush(file) == 0 ? 0 : errno;
        if (error == 0 && durable && m_partPath[0] != 0 && fsync(fileno(file)) != 0)
            error = errno;
        if (std::fclose(file) != 0 && error == 0)
            error = errno;
        if (error != 0 || m_partPath[0] == 0)
            return error;
        if (rename(m_partPath, m_targetPath) != 0)
            return errno;
        m_partPath[0] = 0;
        forgetUnfinished();
        return 0;
    }

private:
    std::FILE* m_file = nullptr;
    PathBuffer m_targetPath = {};
    PathBuffer m_partPath = {}; // removed unless committed
};

/** The reason a source that is no regular file of this status is refused. */
FileOutcome notRegular(const struct stat& info)
{
    return {FileResult::SourceNotRegular, S_ISDIR(info.st_mode) ? EISDIR : 0};
}

/** Opens path for reading only when it is a regular file, without waiting on a FIFO. */
std::FILE* openRegular(const char* path, FileOutcome* failure)
{
    struct stat info
    {
    };
    if (stat(path, &info) != 0) {
        *failure = systemFailure(FileResult::SourceUnreadable);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        *failure = notRegular(info);
        return nullptr;
    }
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        *failure = systemFailure(FileResult::SourceUnreadable);
        return nullptr;
    }
    // What was opened may not be what was looked at.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        *failure = notRegular(info);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "rb");
    if (!file) {
        *failure = systemFailure(FileResult::SourceUnreadable);
        close(fd);
    }
    return file;
}

FileResult scanned(StreamScan::Outcome outcome)
{
    switch (outcome) {
    case StreamScan::Whole:
        return FileResult::Ok;
    case StreamScan::Cut:
        return FileResult::InputEnded;
    case StreamScan::NotWhole:
        return FileResult::NotWholeStream;
    case StreamScan::TooLarge:
        break;
    }
    return FileResult::TooLarge;
}

/** Runs operation from sourcePath into destinationPath; bounds, when given, as
 * ExpandPathBounded takes them. */
FileOutcome run(CodecState& st, const char* sourcePath, const char* destinationPath,
                StreamOperation operation, bool durable, const ExpandBounds* bounds = nullptr)
{
    if (!sourcePath)
        return {FileResult::SourceUnreadable};
    if (!destinationPath)
        return {FileResult::DestinationUnwritable};

    FileOutcome refused;
    std::FILE* source = bounds ? openRegular(sourcePath, &refused) : std::fopen(sourcePath, "rbe");
    if (!source)
        return bounds ? refused : systemFailure(FileResult::SourceUnreadable);
    struct stat sourceInfo
    {
    };
    if (fstat(fileno(source), &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) {
        const FileOutcome failed = S_ISDIR(sourceInfo.st_mode)
                                       ? notRegular(sourceInfo)
                                       : systemFailure(FileResult::SourceUnreadable);
        std::fclose(source);
        return failed;
    }
    std::setvbuf(source, st.sourceFileBuffer, _IOFBF, sizeof st.sourceFileBuffer);
    if (bounds && bounds->wholeStream) {
        FileSource in(source);
        FileOutcome scan{scanned(ScanStream(st, in, bounds->limit).outcome)};
        if (scan.result == FileResult::Ok && (in.failed() || std::fseek(source, 0, SEEK_SET) != 0))
            scan = systemFailure(FileResult::SourceUnreadable);
        if (scan.result != FileResult::Ok) {
            std::fclose(source);
            return scan;
        }
    }

    FileOutcome outcome;
    {
        Destination destination;
        outcome = destination.open(destinationPath, sourceInfo);
        if (outcome.result == FileResult::Ok) {
            std::setvbuf(destination.file(), st.destinationFileBuffer, _IOFBF,
                         sizeof st.destinationFileBuffer);
            FileSource in(source);
            FileSink file(destination.file());
            LimitedSink out(file, bounds ? bounds->limit : UINT64_MAX);
            switch (operation(st, in, out)) {
            case CodecResult::Ok:
                if (const int error = destination.commit(durable))
                    outcome = {FileResult::WriteFailed, error};
                break;
            case CodecResult::WriteFailed:
                // The write that failed left its reason; the limit is the library's own.
                outcome = out.passed() ? FileOutcome{FileResult::TooLarge}
                                       : systemFailure(FileResult::WriteFailed);
                break;
            case CodecResult::InputEnded:
                outcome = {FileResult::InputEnded};
                break;
            }
        }
        // The destination closes (and an unfinished one disappears) before its buffer is free.
    }
    std::fclose(source);
    return outcome;
}

} // namespace

FileOutcome CompressPath(CodecState& state, const char* source, const char* destination)
{
    // A compressed file may be the only copy of a map: it is on the disk before it replaces one.
    return run(state, source, destination, &Compress, true);
}

FileOutcome ExpandPathBounded(CodecState& state, const char* source, const char* destination,
                              const ExpandBounds& bounds)
{
    return run(state, source, destination, &Expand, false, &bounds);
}

FileOutcome ExpandPath(CodecState& state, const char* source, const char* destination)
{
    // An expansion can always be made again from its source, which it leaves as it was, so it
    // is put in place (still whole, by a rename) without waiting for the disk.
    return run(state, source, destination, &Expand, false);
}

} // namespace orvane::codec
