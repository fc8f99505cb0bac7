#include "codec/failure_text.h"

#include "codec/orvane_codec.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::codec {

namespace {

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/** The platform's reason why destination cannot be written, or nothing when it can be. */
std::string unwritableReason(const std::string& path)
{
    std::string folder = folderOf(path);
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return std::strerror(EISDIR);
        // The effective user's right, as the library's open checks it.
        if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
            return std::strerror(errno);
        if (!S_ISREG(info.st_mode))
            return {}; // written in place
        // The new file is made beside the one that a link leads to.
        if (char* real = realpath(path.c_str(), nullptr)) {
            folder = folderOf(real);
            std::free(real);
        }
    } else if (errno != ENOENT) {
        return std::strerror(errno);
    } else {
        struct stat link
        {
        };
        if (lstat(path.c_str(), &link) == 0)
            return "it is a symbolic link to nothing";
    }
    if (faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return std::strerror(errno);
    return {};
}

/** What kind of thing other than a regular file path names. */
std::string kindOf(const std::string& path)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0)
        return "no regular file";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "no regular file";
}

} // namespace

std::string DescribeExpandFailure(int32_t status, const std::string& source,
                                  const std::string& destination, uint64_t limit)
{
    const std::string cannot = "Cannot expand " + source + ": ";
    switch (status) {
    case kOrvaneGuardRefused:
        return "The compression library refused the call.";
    case kOrvaneSourceNotRegular:
        return cannot + "it is " + kindOf(source) + ", not a regular file.";
    case kOrvaneStreamCut:
        return cannot + "it is damaged or incomplete: the compressed stream ends before its end "
                        "marker.";
    case kOrvaneTooLarge:
        return cannot + "it expands to more than " + std::to_string(limit) + " bytes.";
    case kOrvaneNotWholeStream:
        return cannot + "it is no compressed stream, or a damaged one: the file does not end "
                        "with the stream's end marker.";
    case kOrvaneWriteFailed:
        return "Cannot write " + destination + " (is the disk full?).";
    default:
        return DescribeFailure(Direction::Expand, source, destination);
    }
}

std::string DescribeFailure(Direction direction, const std::string& source,
                            const std::string& destination)
{
    const int fd = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "Cannot open " + source + ": " + std::strerror(errno) + ".";
    struct stat sourceInfo
    {
    };
    const bool isFolder = fstat(fd, &sourceInfo) == 0 && S_ISDIR(sourceInfo.st_mode);
    close(fd);
    if (isFolder)
        return "Cannot open " + source + ": it is a folder.";

    struct stat destinationInfo
    {
    };
    if (stat(destination.c_str(), &destinationInfo) == 0 &&
        destinationInfo.st_dev == sourceInfo.st_dev && destinationInfo.st_ino == sourceInfo.st_ino)
        return source + " and " + destination + " are the same file.";
    const std::string refusal = unwritableReason(destination);
    if (!refusal.empty())
        return "Cannot write " + destination + ": " + refusal + ".";
    if (direction == Direction::Expand)
        return "Cannot expand " + source + ": it is damaged or incomplete, or " + destination +
               " could not be written.";
    return "Cannot write " + destination + " (is the disk full?).";
}

} // namespace orvane::codec
