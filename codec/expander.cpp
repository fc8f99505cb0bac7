#include "codec/expander.h"

#include "codec/bit_io.h"

#include <cstring>

namespace orvane::codec {

namespace {

constexpr unsigned kLiteralBits = 9;
constexpr unsigned kMarkerBits = 5; // flag and length code: enough to see the end marker
constexpr unsigned kCopyBits = 18;
constexpr uint64_t kSixLiteralFlags =
    1ull | 1ull << 9 | 1ull << 18 | 1ull << 27 | 1ull << 36 | 1ull << 45;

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

// Writes the six literals of bits whose flags kSixLiteralFlags found clear.
inline void putSixLiterals(uint8_t* dst, uint64_t bits)
{
    dst[0] = uint8_t(bits >> 1);
    dst[1] = uint8_t(bits >> 10);
    dst[2] = uint8_t(bits >> 19);
    dst[3] = uint8_t(bits >> 28);
    dst[4] = uint8_t(bits >> 37);
    dst[5] = uint8_t(bits >> 46);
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

// What expandInPlace stopped at.
enum class InPlace
{
    End,  // the end marker
    Near, // the end of the room or of the input, closer than a step may reach
};

constexpr size_t kSlack = 64; // the most a step writes beyond its bytes
constexpr size_t kPrefetchAhead = 1024;
constexpr unsigned kStepBits = 3 * kCopyBits; // the most a step takes from the input
constexpr uint64_t kTokenMask = (1u << kCopyBits) - 1;
constexpr uint64_t kRunToken = 1u | (kMaxCopy - kMinCopy) << 1 | 1u << 5; // 17 of the last byte

inline void copy16(uint8_t* dst, const uint8_t* src)
{
    uint8_t piece[16];
    std::memcpy(piece, src, 16);
    std::memcpy(dst, piece, 16);
}

inline void copy8(uint8_t* dst, const uint8_t* src)
{
    uint64_t piece;
    std::memcpy(&piece, src, 8);
    std::memcpy(dst, &piece, 8);
}

// The n bytes (3..17) of a copy that reaches before the call's first byte, out[0]: what lies
// before it is the window, untouched so far. One byte at a time, as the format defines it.
void copyFromBefore(const uint8_t* w, uint8_t* out, size_t o, unsigned distance, unsigned n)
{
    for (unsigned k = 0; k < n; ++k) {
        const ptrdiff_t from = ptrdiff_t(o + k) - ptrdiff_t(distance);
        out[o + k] = from >= 0 ? out[from] : w[from + ptrdiff_t(kWindowSize)];
    }
}

// Expands into out[0 .. room), the sink's own memory, which then holds every byte a copy can
// reach but those before the call's first. Wide steps: each may take three tokens at once and
// write up to kSlack bytes beyond those it expands, which the next ones overwrite. Stops at the
// end marker, or where the room or the input left is too short for a step; n is how many
// bytes were expanded.
InPlace expandInPlace(const uint8_t* w, BitReader& in, uint8_t* out, size_t room, size_t& n)
{
    size_t o = 0;
    while (o + kSlack <= room && in.fill() >= kStepBits) {
        // The bits in locals while the buffer holds enough input; the reader refills it.
        BitReader::Cursor c = in.cursor();
        while (o + kSlack <= room) {
            if (c.count() < kStepBits) {
                if (!c.canRefill())
                    break;
                c.refillAhead();
            }
            const uint64_t bits = c.bits();
            // Stores into lines that are not in the cache yet hold up the copies that read
            // them back soon after: have the lines come ahead.
            __builtin_prefetch(out + o + kPrefetchAhead, 1);
            if ((bits & 1) == 0) {
                if ((bits & kSixLiteralFlags) == 0) {
                    putSixLiterals(out + o, bits);
                    o += 6;
                    c.skip(6 * kLiteralBits);
                    continue;
                }
                out[o++] = uint8_t(bits >> 1);
                c.skip(kLiteralBits);
                continue;
            }
            if ((bits & kTokenMask) == kRunToken && o != 0) {
                // What drawn maps give most: 17 more of the last byte, often several in a row.
                const unsigned second = (bits >> kCopyBits & kTokenMask) == kRunToken;
                const unsigned third = second & ((bits >> 2 * kCopyBits & kTokenMask) == kRunToken);
                const unsigned runs = 1 + second + third;
                std::memset(out + o, out[o - 1], kSlack);
                o += runs * kMaxCopy;
                c.skip(runs * kCopyBits);
                continue;
            }
            const unsigned code = unsigned(bits >> 1) & 15;
            if (code == kEndCode) {
                c.skip(kMarkerBits);
                in.resume(c);
                n = o;
                return InPlace::End;
            }
            const unsigned length = code + kMinCopy;
            // Distance 0 reads the ring position about to be written: the byte 8192 back.
            const unsigned distance = ((unsigned(bits >> 5) - 1) & kWindowMask) + 1;
            c.skip(kCopyBits);
            uint8_t* const dst = out + o;
            const uint8_t* const src = dst - distance;
            if (distance > o) {
                copyFromBefore(w, out, o, distance, length);
            } else if (distance >= 16) {
                // Each piece is read after the bytes it needs were written.
                copy16(dst, src);
                copy16(dst + 16, src + 16);
            } else if (distance == 1) {
                std::memset(dst, dst[-1], 16); // 16 bytes at most: 17 are a run
            } else if (distance >= 8) {
                copy8(dst, src);
                copy8(dst + 8, src + 8);
                copy8(dst + 16, src + 16);
            } else {
                for (unsigned k = 0; k < length; ++k)
                    dst[k] = src[k];
            }
            o += length;
        }
        in.resume(c);
    }
    n = o;
    return InPlace::Near;
}

// Leaves the ring as expanding out[0 .. n) through it would have.
void keepLastWindow(uint8_t* w, const uint8_t* out, size_t n)
{
    if (n < kWindowSize) {
        std::memcpy(w, out, n);
        return;
    }
    const size_t from = n - kWindowSize; // the oldest byte still in the ring
    const size_t at = from & kWindowMask;
    std::memcpy(w + at, out + from, kWindowSize - at);
    std::memcpy(w, out + from + (kWindowSize - at), at);
}

// The tokens as the format gives them, through the ring, from window position i on: what
// expands into a sink that keeps no memory of its own, and the last bytes of any other.
CodecResult expandInWindow(uint8_t* const w, BitReader& in, ByteSink& sink, unsigned i)
{
    for (;;) {
        if (in.count() < kCopyBits && in.fill() < kCopyBits &&
            !holdsWholeToken(in.bits(), in.count()))
            return CodecResult::InputEnded;
        const uint64_t bits = in.bits();

        if ((bits & 1) == 0) {
            // Literals come in streaks where data does not repeat: six at a time when the
            // bits are there and the window has room.
            if ((bits & kSixLiteralFlags) == 0 && in.count() >= 6 * kLiteralBits &&
                i + 6 <= kWindowSize) {
                putSixLiterals(w + i, bits);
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

} // namespace

CodecResult Expand(CodecState& st, ByteSource& source, ByteSink& sink)
{
    BitReader in(source, st.stream, sizeof st.stream);
    size_t room = 0;
    uint8_t* const out = sink.space(room);
    if (out == nullptr)
        return expandInWindow(st.window, in, sink, 0);
    size_t n = 0;
    const InPlace stop = expandInPlace(st.window, in, out, room, n);
    // The ring as those bytes would have left it; the sink holds the windows they filled.
    keepLastWindow(st.window, out, n);
    if (stop == InPlace::End) {
        sink.commit(n);
        return CodecResult::Ok;
    }
    sink.commit(n & ~size_t(kWindowMask));
    return expandInWindow(st.window, in, sink, unsigned(n) & kWindowMask);
}

} // namespace orvane::codec
