#pragma once

#include "codec/byte_stream.h"
#include "codec/codec_state.h"

#include <cstddef>

namespace orvane::codec {

/**
 * Compresses everything source gives into sink: literal and copy tokens over the 8192-byte
 * window, then the end marker, padded with 0 bits to a whole byte.
 *
 * The source is read in 1024-byte blocks; a short read ends it, and a source that fails counts
 * as ended. The choices are fixed (hash chains, greedy longest match, at most 100 candidates,
 * nearest first among equals, no copy across a block), so the same bytes in the same state give
 * the same stream. Empties the buckets first; reads and leaves the window and links of state.
 *
 * Returns Ok once the whole stream went to the sink, or WriteFailed when the sink refused bytes;
 * it then stops at the next block and the sink holds an incomplete stream. Reads and writes only
 * state, the source and the sink; allocates nothing.
 */
CodecResult Compress(CodecState& state, ByteSource& source, ByteSink& sink);

/** The largest stream n source bytes can give: 9 bits a byte plus the end marker, padded. */
constexpr size_t MaxCompressedSize(size_t n)
{
    return (9 * n + 18 + 7) / 8;
}

} // namespace orvane::codec
