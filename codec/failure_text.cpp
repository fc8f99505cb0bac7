/*
 * Turns the stored result of the last codec call into one sentence for the user. AskReason fetches
 * status, errno and phrase through a function pointer, and must run before another codec call
 * replaces them. DescribeFailure then chooses the wording by status, filling in the system's error
 * text or the library's phrase where the cause varies.
 */
#include "codec/failure_text.h"

#include <cstring>
#include <sys/stat.h>

namespace orvane::codec {

namespace {

/** What kind of thing other than a regular file path names. */
std::string kindOf(const std::string& path)
{
    struct stat info
    {
    };
    // stat follows links, so a link to a folder counts as a folder. The path may have changed
    // since the call was refused; one that has vanished gets the neutral phrase.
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

/** The system's words for the reason when a system call failed, else the library's. */
std::string detailOf(const CallReason& reason)
{
    // Both branches become a std::string, so strerror's text is copied before a later call can
    // overwrite its buffer.
    return reason.systemError != 0 ? std::strerror(reason.systemError) : reason.text;
}

} // namespace

CallReason AskReason(decltype(&LASTREASON) lastReason)
{
    const char* text = nullptr;
    CallReason reason;
    reason.status = lastReason(&text, &reason.systemError);
    // Copies the phrase, so the reason does not depend on the library staying loaded.
    reason.text = text ? text : "";
    return reason;
}

std::string DescribeFailure(Direction direction, const CallReason& reason,
                            const std::string& source, const std::string& destination,
                            uint64_t limit)
{
    const std::string cannot = "Cannot expand " + source + ": ";
    switch (reason.status) {
    case kOrvaneGuardRefused:
        return "The compression library refused the call.";
    case kOrvaneSourceUnreadable:
        return "Cannot open " + source + ": " + detailOf(reason) + ".";
    case kOrvaneSourceNotRegular:
        // For a folder named maps, compressing gives "Cannot open maps: it is a folder." and
        // expanding gives "Cannot expand maps: it is a folder, not a regular file."
        if (direction == Direction::Compress)
            return "Cannot open " + source + ": it is " + kindOf(source) + ".";
        return cannot + "it is " + kindOf(source) + ", not a regular file.";
    case kOrvaneSameFile:
        return source + " and " + destination + " are the same file.";
    case kOrvaneDestinationUnwritable:
    case kOrvaneWriteFailed:
        return "Cannot write " + destination + ": " + detailOf(reason) + ".";
    case kOrvaneStreamCut:
        return cannot + "it is damaged or incomplete: the compressed stream ends before its end "
                        "marker.";
    case kOrvaneTooLarge:
        return cannot + "it expands to more than " + std::to_string(limit) + " bytes.";
    case kOrvaneNotWholeStream:
        return cannot + "it is no compressed stream, or a damaged one: the file does not end "
                        "with the stream's end marker.";
    }
    // A status without a case lands here, kOrvaneOk included, so pass only the reason of a call
    // that failed.
    return "The compression library failed: " + reason.text + ".";
}

} // namespace orvane::codec
