#pragma once

// The public interface of liborvane.so: two whole-file operations, a bounded form of the
// expansion for files from outside, the reason of the last call, and the load and unload entry
// points. The editor loads the library at run time; this header gives it the exact types and
// the guard value.

#include <cstdint>

#define ORVANE_API __attribute__((visibility("default")))

/** The value the first argument of DOIT and UNDOIT must have; any other makes them do nothing. */
constexpr int16_t kOrvaneGuard = 0x4F56;

/** What UNDOITBOUNDED returns, and LASTREASON tells of every call. */
enum OrvaneStatus : int32_t
{
    kOrvaneOk = 0,                    ///< the call did its whole work
    kOrvaneGuardRefused = 1,          ///< guard is not kOrvaneGuard: nothing was touched
    kOrvaneSourceUnreadable = 2,      ///< the source is null, missing or cannot be opened
    kOrvaneSourceNotRegular = 3,      ///< the source is a folder, device, FIFO or socket
    kOrvaneSameFile = 4,              ///< source and destination are one file
    kOrvaneDestinationUnwritable = 5, ///< the destination is null or cannot be created or replaced
    kOrvaneWriteFailed = 6,           ///< a write, flush or the final rename failed
    kOrvaneStreamCut = 7,             ///< the stream ends, or cannot be read, before its end marker
    kOrvaneTooLarge = 8,              ///< the expansion would pass the limit
    kOrvaneNotWholeStream = 9,        ///< wholeStream: the file does not end with the end marker
};

/**
 * The most bytes a whole stream of compressedBytes bytes (end marker and padding included) can
 * expand to: the bits besides the end marker's as copies of 17 bytes (18 bits each), and what
 * is left over as one literal when it holds 9 bits.
 */
constexpr uint64_t OrvaneLargestExpansion(uint64_t compressedBytes)
{
    if (compressedBytes < 3)
        return 0;
    if (compressedBytes > UINT64_MAX / 8)
        return UINT64_MAX;
    const uint64_t bits = compressedBytes * 8 - 18;
    return bits / 18 * 17 + (bits % 18 >= 9 ? 1 : 0);
}

extern "C" {

/**
 * Compresses the file source into the file destination (paths as given, relative to the
 * current directory when not absolute).
 *
 * Returns the saved instance value (nonzero, see LIBMAIN) when the whole compressed stream was
 * written, and also, touching nothing, when guard is not kOrvaneGuard. Returns 0 when the call
 * cannot complete: source or destination is null; the source cannot be opened (or is a folder);
 * source and destination are the same file (same device and inode); the destination cannot be
 * created or written. A source whose reading fails part way is compressed up to that point.
 * LASTREASON tells which of these it was.
 *
 * The stream is written to a new file ".NAME.NUMBER.part" in the destination's folder (NAME the
 * destination's), locked while it is written, that replaces the destination only once it is
 * complete, so after a 0 the destination is exactly as before (or still absent). An existing
 * destination that is not a regular file (a device, a pipe) is written in place. A destination
 * the effective user may not write is refused (root may replace a read-only file). While that
 * file is written, SIGINT and SIGTERM first remove it and then act as the caller had them (an
 * ignored signal is left alone); the caller's handlers are back when the call returns. Files of
 * that name form in the same folder that a killed call left (the caller's own, untouched for an
 * hour and not locked) are removed. Never reads or writes any other file; never ends the
 * calling program. Calls must not overlap: the library has one set of tables and no lock.
 */
ORVANE_API uint16_t DOIT(int16_t guard, const char* source, const char* destination);

/**
 * Expands the compressed file source into the file destination. Returns, touches and refuses as
 * DOIT does, and also returns 0 when the compressed stream ends or cannot be read before its end
 * marker. Bytes after the end marker are ignored.
 */
ORVANE_API uint16_t UNDOIT(int16_t guard, const char* source, const char* destination);

/**
 * Expands the compressed file source into destination as UNDOIT does, with the checks a file
 * from outside needs, and returns kOrvaneOk or the first reason it stopped.
 *
 * A source that is no regular file (a folder, a device such as /dev/zero, a FIFO, a socket) is
 * refused before it is opened for reading; the open does not wait for a FIFO's writer. The
 * expansion stops with kOrvaneTooLarge before it writes more than limit bytes. With wholeStream
 * nonzero the stream is first checked to fill the file exactly, as the compressor writes it: the
 * end marker's 13 distance bits are 0, then 0 bits up to the next byte, then the end of the file
 * (kOrvaneNotWholeStream otherwise; kOrvaneStreamCut when the file ends before the marker's last
 * bit); a stream that fails this check, or would pass limit, is refused before the destination
 * is touched. With wholeStream 0, bytes after the end marker are ignored, as by UNDOIT.
 *
 * On anything but kOrvaneOk the destination is as it was (or still absent), unless it is a
 * device or a pipe, which is written in place. Never reads or writes any other file; never ends
 * the calling program; must not overlap other calls.
 */
ORVANE_API int32_t UNDOITBOUNDED(int16_t guard, const char* source, const char* destination,
                                 uint64_t limit, int32_t wholeStream);

/**
 * Why the last DOIT, UNDOIT or UNDOITBOUNDED call of this process ended as it did; kept until
 * the next of them, whatever its result. Returns the status: kOrvaneOk after a call that did
 * its whole work (and before any call), else the first reason the call stopped, the values
 * UNDOITBOUNDED returns. A wrong guard gives kOrvaneGuardRefused for DOIT and UNDOIT as well,
 * although they return the instance value for it.
 *
 * When text is not null, *text is set to a short English phrase for that status, without paths
 * ("the source cannot be opened"): static storage, never null, never to be freed or written.
 * When systemError is not null, *systemError is set to the errno value of the system call that
 * failed (ENOENT, EACCES, ENOSPC ...), or 0 when none did: a wrong guard, the same file twice,
 * a stream that is cut, too large or not whole, a null path. Reads and writes no file; LIBMAIN
 * and WEP leave the reason as it is. Calls must not overlap, as for every call of the library.
 */
ORVANE_API int32_t LASTREASON(const char** text, int32_t* systemError);

/**
 * Saves instance as the value DOIT and UNDOIT return, and returns 1. The load constructor of the
 * library calls it with a nonzero value that identifies the loaded copy, so nobody needs to. A
 * zero instance is refused (returns 0, the saved value stays), since 0 is their failure result.
 * The other arguments are ignored.
 */
ORVANE_API int16_t LIBMAIN(uint16_t instance, uint16_t dataSegment, uint16_t heapSize,
                           const char* commandLine);

/**
 * Unload entry point, called by the library's unload destructor; returns 1. Every call of DOIT
 * and UNDOIT closes its files before it returns, so no stream is left to flush here.
 */
ORVANE_API int16_t WEP(int16_t exitCode);

} // extern "C"
