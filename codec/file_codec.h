#pragma once

#include "codec/codec_state.h"

#include <cstdint>

namespace orvane::codec {

/** How a whole-file operation ended. */
enum class FileResult
{
    Ok,
    SourceUnreadable,      ///< missing path, or cannot be opened or read
    SameFile,              ///< source and destination are one file (same device and inode)
    DestinationUnwritable, ///< missing path, cannot be created or replaced
    WriteFailed,           ///< a write, flush or the final rename failed
    InputEnded,            ///< the compressed source ended before its end marker
    SourceNotRegular,      ///< the source is a folder, device, FIFO or socket
    TooLarge,              ///< the expansion would pass its limit
    NotWholeStream,        ///< more than the end marker's padding follows it, or its bits are not 0
};

/** How a whole-file operation ended, and why when a system call failed. */
struct FileOutcome
{
    FileResult result = FileResult::Ok;
    int systemError = 0; ///< errno of the system call that failed; 0 when none did
};

/** How far the expansion of a file from outside may go. */
struct ExpandBounds
{
    uint64_t limit = UINT64_MAX; ///< the most bytes it may write
    bool wholeStream = false;    ///< the stream must fill the source exactly, as ScanStream checks
};

/**
 * Compresses the file source into the file destination with the tables of state.
 *
 * The source is opened first: when that fails nothing else is touched. A source that is a
 * folder is SourceNotRegular. A regular (or absent)
 * destination is written as a new file in its own folder and renamed over it only when the whole
 * stream was written and flushed to disk; on any failure that file is removed and the destination
 * stays as it was. A symbolic link as destination is followed; an existing destination that is a
 * device or a pipe is written in place. The new file keeps the mode of the one it replaces.
 * The unfinished file, its leftovers and SIGINT and SIGTERM are handled as DOIT tells.
 * A source that fails while being read is compressed up to that point.
 */
FileOutcome CompressPath(CodecState& state, const char* source, const char* destination);

/** Expands the compressed file source into destination, writing it as CompressPath does but
 * without waiting for the disk: the expansion can always be made again from the source. */
FileOutcome ExpandPath(CodecState& state, const char* source, const char* destination);

/**
 * ExpandPath for a source from outside. One that is no regular file is refused from its status
 * before it is opened for reading, and again after a non-blocking open (SourceNotRegular). The
 * expansion stops with TooLarge, the destination as it was, before it writes more than
 * bounds.limit bytes. With bounds.wholeStream the stream is scanned first, and its first fault
 * (InputEnded, NotWholeStream or TooLarge) is found before the destination is touched.
 */
FileOutcome ExpandPathBounded(CodecState& state, const char* source, const char* destination,
                              const ExpandBounds& bounds);

} // namespace orvane::codec
