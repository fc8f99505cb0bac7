#pragma once

#include "codec/byte_stream.h"
#include "codec/codec_state.h"

#include <cstdint>

namespace orvane::codec {

/** What the tokens of a compressed stream say, without expanding it. */
struct StreamScan
{
    enum Outcome
    {
        Whole,    ///< a whole stream that fills its input exactly
        Cut,      ///< the input ends before the end marker's last bit
        NotWhole, ///< the marker's distance or padding bits are not 0, or bytes follow
        TooLarge, ///< the tokens give more than the limit
    };
    Outcome outcome = Cut;
    uint64_t output = 0; ///< bytes the tokens give, up to where the scan stopped
};

/**
 * Walks the tokens in source as the expander reads them and counts the bytes they give. A
 * whole stream ends with an end marker whose 13 distance bits are 0, followed by 0 bits up to
 * the next byte and nothing else: what the compressor writes. Stops as soon as the count passes
 * limit. Reads only source, through state.stream; allocates nothing.
 */
StreamScan ScanStream(CodecState& state, ByteSource& source, uint64_t limit);

} // namespace orvane::codec
