/*
 * Measures a compressed stream without expanding it, by topping up a bit reader, telling each
 * token from its lowest bits and skipping it, until the end marker, missing input or the limit
 * stops the loop.
 */
#include "codec/stream_scan.h"

#include "codec/bit_io.h"

namespace orvane::codec {

namespace {

constexpr unsigned kLiteralBits = 9;
constexpr unsigned kCopyBits = 18; // also the end marker's
constexpr unsigned kDistanceShift = 5;

} // namespace

StreamScan ScanStream(CodecState& st, ByteSource& source, uint64_t limit)
{
    BitReader in(source, st.stream, sizeof st.stream);
    StreamScan scan;
    for (;;) {
        if (in.count() < kCopyBits)
            in.fill();
        const uint64_t bits = in.bits();
        const bool literal = (bits & 1) == 0;
        // Judged by the token's own size: 9 bits left after a refill are still a whole literal,
        // though too few for a copy.
        if (in.count() < (literal ? kLiteralBits : kCopyBits)) {
            scan.outcome = StreamScan::Cut;
            return scan;
        }
        if (literal) {
            scan.output += 1;
            in.skip(kLiteralBits);
        } else if (const unsigned code = unsigned(bits >> 1) & 15; code != kEndCode) {
            scan.output += code + kMinCopy;
            in.skip(kCopyBits);
        } else {
            in.skip(kCopyBits);
            // The bits held are the rest of the marker's byte and whole bytes after it.
            const unsigned padding = in.count() & 7;
            const bool zeros = ((bits >> kDistanceShift) & kWindowMask) == 0 &&
                               (in.bits() & ((1u << padding) - 1)) == 0;
            in.skip(padding);
            scan.outcome = zeros && in.count() == 0 && in.fill() == 0 ? StreamScan::Whole
                                                                      : StreamScan::NotWhole;
            return scan;
        }
        // Reached only after a token that gives bytes, so an output equal to limit passes and a
        // limit of 0 still accepts an empty stream.
        if (scan.output > limit) {
            scan.outcome = StreamScan::TooLarge;
            return scan;
        }
    }
}

} // namespace orvane::codec
