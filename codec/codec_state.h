#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

inline constexpr unsigned kWindowSize = 8192; // ring of the stream; distances are 13 bits
inline constexpr unsigned kWindowMask = kWindowSize - 1;
inline constexpr unsigned kMinCopy = 3;
inline constexpr unsigned kMaxCopy = 17;
inline constexpr unsigned kEndCode = 15;     // length code of the end marker
inline constexpr unsigned kBlockSize = 1024; // compressor reads the source in these
inline constexpr unsigned kBucketCount = 1024;
inline constexpr unsigned kProbeLimit = 100;
inline constexpr unsigned kGuardBytes = kMaxCopy; // copy of window[0..16] behind the ring
inline constexpr uint16_t kEmpty = 0xFFFF;        // empty link or bucket
inline constexpr uint16_t kBucketLink = 0x8000;   // back link 0x8000 + bucket: newest of its chain
inline constexpr size_t kStreamBufferSize = 6144; // compressed bytes go through buffers this big

/** How a whole-stream operation ended. */
enum class CodecResult
{
    Ok,          ///< the whole stream was written, end marker included
    WriteFailed, ///< the sink refused bytes; the operation stopped there
    InputEnded,  ///< the compressed input ended (or failed) before its end marker
};

/**
 * Everything the compressor and the expander keep: fixed-size tables and the buffers of the
 * compressed side. Nothing is allocated per call. The tables are not cleared between calls;
 * bytes left in the window by earlier calls (of either direction) may influence which of several
 * equally long matches is chosen, never what a stream expands to. A zero-initialised state is a
 * fresh library.
 */
struct CodecState
{
    /** Ring positions 0..8191, then the guard bytes 8192..8208. The expander uses 0..8191. */
    uint8_t window[kWindowSize + kGuardBytes];
    /** Newest window position of each bucket, or kEmpty. */
    uint16_t buckets[kBucketCount];
    /** Next older position in the same chain, or kEmpty. */
    uint16_t next[kWindowSize + 1];
    /** What points at a position: the newer position, kBucketLink + bucket, or kEmpty. */
    uint16_t back[kWindowSize];
    /** Buffer of the compressed side (bytes written by the compressor, read by the expander). */
    uint8_t stream[kStreamBufferSize];
    /** Stdio buffers of the source and destination files of a whole-file call. */
    char sourceFileBuffer[kStreamBufferSize];
    char destinationFileBuffer[kStreamBufferSize];
};

} // namespace orvane::codec
