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
inline constexpr size_t kStreamBufferSize = 6144; // compressed bytes go through buffers this big
inline constexpr unsigned kLinkPositions = 32768; // compressor's stream positions: modulo this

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
 *
 * The compressor's chains: every position of a block but its last two is entered, in order,
 * into the bucket of its three bytes, and its chain is the positions entered before it in the
 * same bucket, newest first. The chains are kept as links from each position to the one before
 * it; a link further back than the window reaches has left the window, which is where cutting
 * the chains as blocks are overwritten would end them, so nothing is ever unlinked.
 */
struct CodecState
{
    /** Ring positions 0..8191, then the guard bytes 8192..8208. The expander uses 0..8191. */
    uint8_t window[kWindowSize + kGuardBytes];
    /**
     * The stream position, counted from the call's start modulo 32768, of the newest entered
     * position of each bucket. One that is 8192 or more back holds nothing; the compressor
     * starts all of them 8192 back and brings those that have left the window back to that
     * at the start of every lap, so that none is ever more than 16383 back.
     */
    uint16_t buckets[kBucketCount];
    /**
     * For each entered position, at its stream position modulo 32768, its link: the stream
     * position that its bucket's newest held when it was entered, the one before it in its
     * chain, which is 8192 or more back when the chain has left the window there. A link is at
     * most 16383 back from its position and is read at most 8191 later, so its distance modulo
     * 32768 is the true one and its slot has not been written again.
     * A run position (its byte, the one before and the two after all alike, and not the first
     * of its block) has the same three bytes as the position before it, so its link is to that
     * position; it holds 0x8000 plus its distance to the nearest position before it that is no
     * run position (its stretch's start): the chain steps back one position at a time down to
     * there. What positions not entered hold is never read.
     */
    uint16_t next[kLinkPositions + 64]; // and room for wide stores beyond the last
    /** Buffer of the compressed side (bytes written by the compressor, read by the expander). */
    uint8_t stream[kStreamBufferSize];
    /** Stdio buffers of the source and destination files of a whole-file call. */
    char sourceFileBuffer[kStreamBufferSize];
    char destinationFileBuffer[kStreamBufferSize];
};

} // namespace orvane::codec
