#include "codec/expander.h"

#include "codec/bit_io.h"

#include <cstring>

namespace orvane::codec {

namespace {

constexpr unsigned kLiteralBits = 9;
constexpr unsigned kMarkerBits = 5; // flag and length code: enough to see the end marker
constexpr unsigned kCopyBits = 18;

// Near the end of the input: whether the held bits complete the next token.
bool holdsWholeToken(uint64_t bits, unsigned count)
{
    if (count == 0)
        return false;
    if ((bits & 1) == 0)
        return count >= kLiteralBits;
    if (count < kMarkerBits)
        return false;
    return ((bits >> 1) & 15) == kEndCode || count >= kCopyBits;
}

// Copies n bytes (3..17) between regions that do not overlap.
inline void copyShort(uint8_t* dst, const uint8_t* src, unsigned n)
{
    if (n >= 8) {
        uint64_t head, tail;
        std::memcpy(&head, src, 8);
        if (n > 16) {
            uint64_t middle;
            std::memcpy(&middle, src + 8, 8);
            std::memcpy(dst + 8, &middle, 8);
            dst[16] = src[16];
        } else {
            std::memcpy(&tail, src + n - 8, 8);
            std::memcpy(dst + n - 8, &tail, 8);
        }
        std::memcpy(dst, &head, 8);
    } else if (n >= 4) {
        uint32_t head, tail;
        std::memcpy(&head, src, 4);
        std::memcpy(&tail, src + n - 4, 4);
        std::memcpy(dst, &head, 4);
        std::memcpy(dst + n - 4, &tail, 4);
    } else {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
    }
}

// Copies n bytes (9..17) front to back from src, at least 8 bytes before dst: each 8-byte
// piece is read only after the bytes it needs were written.
inline void copyOverlapping(uint8_t* dst, const uint8_t* src, unsigned n)
{
    uint64_t piece;
    std::memcpy(&piece, src, 8);
    std::memcpy(dst, &piece, 8);
    if (n > 16) {
        std::memcpy(&piece, src + 8, 8);
        std::memcpy(dst + 8, &piece, 8);
    }
    std::memcpy(&piece, src + n - 8, 8);
    std::memcpy(dst + n - 8, &piece, 8);
}

// Sets n bytes (3..17) to value, exactly those: the bytes beyond are window contents.
inline void fillShort(uint8_t* dst, uint8_t value, unsigned n)
{
    const uint64_t v = value * 0x0101010101010101ull;
    if (n >= 8) {
        std::memcpy(dst, &v, 8);
        std::memcpy(dst + (n > 16 ? 8 : n - 8), &v, 8);
        dst[n - 1] = value; // the 17th byte, when there is one
    } else if (n >= 4) {
        std::memcpy(dst, &v, 4);
        std::memcpy(dst + n - 4, &v, 4);
    } else {
        dst[0] = dst[1] = dst[2] = value;
    }
}

} // namespace

CodecResult Expand(CodecState& st, ByteSource& source, ByteSink& sink)
{
    BitReader in(source, st.stream, sizeof st.stream);
    uint8_t* const w = st.window;
    unsigned i = 0;
    for (;;) {
        if (in.count() < kCopyBits && in.fill() < kCopyBits &&
            !holdsWholeToken(in.bits(), in.count()))
            return CodecResult::InputEnded;
        const uint64_t bits = in.bits();

        if ((bits & 1) == 0) {
            // Literals come in streaks where data does not repeat: six at a time when the
            // bits are there and the window has room.
            constexpr uint64_t sixFlags =
                1ull | 1ull << 9 | 1ull << 18 | 1ull << 27 | 1ull << 36 | 1ull << 45;
            if ((bits & sixFlags) == 0 && in.count() >= 6 * kLiteralBits && i + 6 <= kWindowSize) {
                w[i] = uint8_t(bits >> 1);
                w[i + 1] = uint8_t(bits >> 10);
                w[i + 2] = uint8_t(bits >> 19);
                w[i + 3] = uint8_t(bits >> 28);
                w[i + 4] = uint8_t(bits >> 37);
                w[i + 5] = uint8_t(bits >> 46);
                i += 6;
                in.skip(6 * kLiteralBits);
                if (i == kWindowSize) {
                    if (!sink.write(w, kWindowSize))
                        return CodecResult::WriteFailed;
                    i = 0;
                }
                if (in.count() < 6 * kLiteralBits)
                    in.fill();
                continue;
            }
            w[i++] = uint8_t(bits >> 1);
            in.skip(kLiteralBits);
            if (i == kWindowSize) {
                if (!sink.write(w, kWindowSize))
                    return CodecResult::WriteFailed;
                i = 0;
            }
            continue;
        }

        // What drawn maps give most: 17 more of the previous byte, far from the window's end.
        constexpr unsigned runCopy = 1u | (kMaxCopy - kMinCopy) << 1 | 1u << 5;
        if ((bits & ((1u << kCopyBits) - 1)) == runCopy && i != 0 && i + kMaxCopy < kWindowSize) {
            fillShort(w + i, w[i - 1], kMaxCopy);
            i += kMaxCopy;
            in.skip(kCopyBits);
            continue;
        }

        const unsigned code = unsigned(bits >> 1) & 15;
        if (code == kEndCode) {
            in.skip(kMarkerBits);
            return i == 0 || sink.write(w, i) ? CodecResult::Ok : CodecResult::WriteFailed;
        }
        const unsigned length = code + kMinCopy;
        const unsigned distance = unsigned(bits >> 5) & kWindowMask;
        in.skip(kCopyBits);
        unsigned from = (i - distance) & kWindowMask;

        if (distance != 0 && distance <= i && i + length <= kWindowSize) {
            // Neither side wraps: the common case, by how the copy overlaps.
            uint8_t* const dst = w + i;
            if (distance >= length)
                copyShort(dst, dst - distance, length);
            else if (distance == 1)
                fillShort(dst, dst[-1], length); // a run of the previous byte
            else if (distance >= 8)
                copyOverlapping(dst, dst - distance, length);
            else
                for (unsigned k = 0; k < length; ++k)
                    dst[k] = (dst - distance)[k]; // may read what this loop wrote
            i += length;
        } else if ((from + length <= i || from >= i + length) && i + length <= kWindowSize &&
                   from + length <= kWindowSize) {
            copyShort(w + i, w + from, length); // from the far side of the ring
            i += length;
        } else {
            // Overlapping or wrapping: one byte at a time, as the format defines it.
            for (unsigned k = 0; k < length; ++k) {
                w[i] = w[from];
                from = (from + 1) & kWindowMask;
                if (++i == kWindowSize) {
                    if (!sink.write(w, kWindowSize))
                        return CodecResult::WriteFailed;
                    i = 0;
                }
            }
            continue;
        }
        if (i == kWindowSize) {
            if (!sink.write(w, kWindowSize))
                return CodecResult::WriteFailed;
            i = 0;
        }
    }
}

} // namespace orvane::codec
