#pragma once

// The public interface of liborvane.so: two whole-file operations and the load and unload entry
// points. The editor loads the library at run time; this header gives it the exact types and
// the guard value.

#include <cstdint>

#define ORVANE_API __attribute__((visibility("default")))

/** The value the first argument of DOIT and UNDOIT must have; any other makes them do nothing. */
constexpr int16_t kOrvaneGuard = 0x4F56;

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
