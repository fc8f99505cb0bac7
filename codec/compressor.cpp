#include "codec/compressor.h"

#include "codec/bit_io.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace orvane::codec {

namespace {

constexpr unsigned kBucketMask = kBucketCount - 1;

using U16x8 = uint16_t __attribute__((vector_size(16)));
using S16x8 = int16_t __attribute__((vector_size(16)));

inline U16x8 loadU16x8(const uint16_t* p)
{
    U16x8 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline bool allLanes(S16x8 mask)
{
    uint64_t half[2];
    std::memcpy(half, &mask, sizeof half);
    return (half[0] & half[1]) == ~uint64_t(0);
}

// The oldest block is about to be overwritten: cut every chain in front of its positions.
void unlinkBlock(CodecState& st, unsigned start)
{
    uint16_t* const next = st.next;
    uint16_t* const buckets = st.buckets;
    const uint16_t* const back = st.back;
    for (unsigned group = start; group < start + kBlockSize; group += 8) {
        // A link from inside the block need not be cut: entering the new block rewrites it
        // (or, past a short last block, nothing reaches it any more).
        const U16x8 v = loadU16x8(back + group);
        const U16x8 offset = v - uint16_t(start);
        if (allLanes((offset < uint16_t(kBlockSize)) | (v == kEmpty)))
            continue;
        for (unsigned i = group; i < group + 8; ++i) {
            const uint16_t link = back[i];
            if (link < kBucketLink) {
                if (unsigned(link - start) >= kBlockSize)
                    next[link & kWindowMask] = kEmpty;
            } else if (link != kEmpty) {
                buckets[(link - kBucketLink) & kBucketMask] = kEmpty;
            }
        }
    }
}

inline unsigned bucketOf(const uint8_t* p)
{
    return ((unsigned(p[0]) << 8) ^ (unsigned(p[1]) << 4) ^ p[2]) & kBucketMask;
}

// Stores first, first + 1, ... into dst[0 .. count).
inline void storeCounting(uint16_t* dst, unsigned first, unsigned count)
{
    constexpr U16x8 steps = {0, 1, 2, 3, 4, 5, 6, 7};
    if (count < 8) {
        for (unsigned k = 0; k < count; ++k)
            dst[k] = uint16_t(first + k);
        return;
    }
    for (unsigned k = 0; k + 8 <= count; k += 8) {
        const U16x8 v = steps + uint16_t(first + k);
        std::memcpy(dst + k, &v, sizeof v);
    }
    const U16x8 last = steps + uint16_t(first + count - 8); // overlaps what is already stored
    std::memcpy(dst + count - 8, &last, sizeof last);
}

// First position at or after p, before end, whose byte differs from value (or end).
inline unsigned runEnd(const uint8_t* w, unsigned p, unsigned end, uint8_t value)
{
    const uint64_t pattern = value * 0x0101010101010101ull;
    while (p < end) {
        const uint64_t diff = detail::loadLittle64(w + p) ^ pattern;
        if (diff != 0)
            return std::min(end, p + (unsigned(__builtin_ctzll(diff)) >> 3));
        p += 8;
    }
    return end;
}

void enterBlock(CodecState& st, unsigned start, unsigned n)
{
    uint16_t* const next = st.next;
    uint16_t* const back = st.back;
    uint16_t* const buckets = st.buckets;
    if (n <= 2) {
        for (unsigned i = start; i < start + n; ++i)
            next[i] = back[i] = kEmpty;
        return;
    }
    // Their three bytes would reach into a block not read yet.
    next[start + n - 2] = back[start + n - 2] = kEmpty;
    next[start + n - 1] = back[start + n - 1] = kEmpty;

    const uint8_t* const w = st.window;
    const unsigned end = start + n - 2; // positions start .. end - 1 are entered
    unsigned i = start;
    while (i < end) {
        const unsigned h = bucketOf(w + i);
        const uint16_t newest = buckets[h];
        back[i] = uint16_t(kBucketLink | h);
        next[i] = newest;
        if (newest != kEmpty)
            back[newest] = uint16_t(i);
        buckets[h] = uint16_t(i);
        ++i;
        // In a run of one byte every position falls in the same bucket and links to the one
        // before it: the links are counting sequences. Runs shorter than eight bytes are
        // cheaper one position at a time.
        if ((int(detail::loadLittle64(w + i - 1) == w[i - 1] * 0x0101010101010101ull) &
             int(i + 6 < end)) != 0) {
            const unsigned stop = std::min(end, runEnd(w, i + 2, start + n, w[i]) - 2);
            if (stop > i) {
                storeCounting(next + i, i - 1, stop - i);
                storeCounting(back + i - 1, i, stop - i);
                back[stop - 1] = uint16_t(kBucketLink | h);
                buckets[h] = uint16_t(stop - 1);
                i = stop;
            }
        }
    }
}

// Index of the first non-zero byte of x, or 8 when x is 0; no branch.
inline unsigned firstSetByte(uint64_t x)
{
    return (unsigned(__builtin_ctzll(x | (uint64_t(1) << 63))) >> 3) + (x == 0);
}

// Equal leading bytes of a and b, at most 17; both are read 17 bytes far. Branch-free: which
// byte differs first is not predictable.
inline unsigned matchLength(const uint8_t* a, const uint8_t* b)
{
    const unsigned low = firstSetByte(detail::loadLittle64(a) ^ detail::loadLittle64(b));
    const unsigned high = firstSetByte(detail::loadLittle64(a + 8) ^ detail::loadLittle64(b + 8));
    const unsigned last = a[16] == b[16];
    return low + (low == 8) * (high + (high == 8) * last);
}

// Lowest x at or above floor with w[x .. d] all v (given w[d] is v).
inline unsigned runStart(const uint8_t* w, unsigned d, unsigned floor, uint8_t v)
{
    const uint64_t pattern = v * 0x0101010101010101ull;
    unsigned x = d;
    while (x >= floor + 8) {
        const uint64_t diff = detail::loadLittle64(w + x - 8) ^ pattern; // bytes x-8 .. x-1
        if (diff != 0)
            return x - (unsigned(__builtin_clzll(diff)) >> 3);
        x -= 8;
    }
    if (x > floor && x >= 8) {
        // Bytes x-8 .. x-1 again, those below floor counted as different.
        const uint64_t belowFloor = (uint64_t(1) << (8 * (8 - (x - floor)))) - 1;
        const uint64_t diff = (detail::loadLittle64(w + x - 8) ^ pattern) | belowFloor;
        return x - (unsigned(__builtin_clzll(diff)) >> 3);
    }
    while (x > floor && w[x - 1] == v)
        --x;
    return x;
}

// Leading bytes of p[0 .. 18) that are v.
inline unsigned runLength18(const uint8_t* p, uint8_t v)
{
    const uint64_t pattern = v * 0x0101010101010101ull;
    const unsigned low = firstSetByte(detail::loadLittle64(p) ^ pattern);
    const unsigned high = firstSetByte(detail::loadLittle64(p + 8) ^ pattern);
    const unsigned tail = (p[16] == v) + ((p[16] == v) & (p[17] == v));
    return low + (low == 8) * (high + (high == 8) * tail);
}

// How many of the candidates after d need not be visited, at most probes; the chain goes on
// with the one after them. When d starts three equal bytes v, the next candidates are d-1,
// d-2, ... for as long as its block has v there: each of those positions was entered right
// after the one before it, in the same bucket. What each of them matches follows from the
// bytes: with La the bytes of v at a (at most 17) and r the end of the run, candidate c
// matches r - c bytes where that is below La, La where it is above, and at least La at
// c = r - La. So only r - La, or failing that the last candidate within reach, can beat the
// best; the others are passed.
inline unsigned candidatesToPass(const uint8_t* w, unsigned a, unsigned d, unsigned best,
                                 unsigned probes)
{
    const uint8_t v = w[d];
    if ((w[d + 1] != v) | (w[d + 2] != v))
        return 0;
    const unsigned blockStart = d & ~(kBlockSize - 1);
    const unsigned floor = runStart(w, d, std::max(blockStart, d > probes ? d - probes : 0u), v);
    if (floor == d)
        return 0;
    const unsigned atA = std::min(runLength18(w + a, v), kMaxCopy);
    const unsigned aboveD = runLength18(w + d, v); // r - d, counted up to 18
    if (aboveD >= atA)
        return d - floor;                 // all of them match La, as d did: none can beat it
    const unsigned toPeak = atA - aboveD; // r - La is d - toPeak
    if (d - floor >= toPeak)
        return toPeak - 1;
    // The matches grow all the way down to floor.
    return aboveD + (d - floor) > best ? d - floor - 1 : d - floor;
}

// Whether p[0 .. 18) are all one byte.
inline bool runOf18(const uint8_t* p)
{
    const uint64_t pattern = p[0] * 0x0101010101010101ull;
    // One branch for all four: which of them fails is not predictable.
    return (int(detail::loadLittle64(p) == pattern) & int(detail::loadLittle64(p + 8) == pattern) &
            int(p[16] == p[0]) & int(p[17] == p[0])) != 0;
}

void codeBlock(CodecState& st, unsigned start, unsigned n, BitWriter& out)
{
    const uint8_t* const w = st.window;
    const uint16_t* const next = st.next;
    unsigned a = start;
    unsigned remaining = n;
    unsigned runFrom = 0; // after copies within a run: w[runFrom .. a - 1] are all one byte
    bool inRun = false;
    while (remaining != 0) {
        // Inside a run of one byte the first candidate is a - 1 (entered just before a, in the
        // same block and bucket) and matches all 17 bytes: the search would end right there.
        if (a > start && remaining >= kMaxCopy && runOf18(w + a - 1)) {
            if (!inRun)
                runFrom = a - 1;
            inRun = true;
            out.put(1u | (kMaxCopy - kMinCopy) << 1 | 1u << 5, 18);
            a += kMaxCopy;
            remaining -= kMaxCopy;
            continue;
        }
        unsigned best = kMinCopy - 1;
        unsigned bestPos = 0;
        unsigned probes = kProbeLimit;
        uint8_t key = w[a + best];
        unsigned d = next[a];
        if (inRun && remaining >= 3 && w[a] == w[a - 1] && w[a + 1] == w[a - 1] &&
            w[a + 2] == w[a - 1]) {
            const uint8_t v = w[a - 1];
            // Where a run goes on past the copies, the first candidate is a - 1 and the rest of
            // the run can match no more than it (what candidatesToPass finds, found directly).
            const unsigned length = matchLength(w + a, w + a - 1);
            if (length > best) {
                best = length;
                bestPos = a - 1;
                key = w[a + best];
            }
            if (best == kMaxCopy)
                d = kEmpty;
            else {
                const unsigned reach = std::max(start, a > kProbeLimit ? a - kProbeLimit : 0u);
                const unsigned floor = runStart(w, std::max(runFrom, reach), reach, v);
                probes -= 1 + (a - 1 - floor);
                d = probes == 0 ? kEmpty : next[floor];
            }
        }
        inRun = false;
        while (d != kEmpty) {
            // One byte decides whether this candidate can beat the best.
            if (w[d + best] == key) {
                const unsigned length = matchLength(w + a, w + d);
                if (length > best) {
                    best = length;
                    bestPos = d;
                    if (best == kMaxCopy)
                        break;
                    key = w[a + best];
                }
            }
            if (--probes == 0)
                break;
            // Through a run of one byte the chain steps back one position at a time, and what
            // those candidates give follows from the bytes: they count as probes unvisited.
            const unsigned passed = candidatesToPass(w, a, d, best, probes);
            probes -= passed;
            if (probes == 0)
                break;
            d = next[d - passed];
        }
        best = std::min(best, remaining);
        if (best >= kMinCopy) {
            const unsigned distance = (a - bestPos) & kWindowMask;
            out.put(1u | (best - kMinCopy) << 1 | distance << 5, 18);
            a += best;
            remaining -= best;
        } else {
            out.put(unsigned(w[a]) << 1, 9);
            ++a;
            --remaining;
        }
    }
}

} // namespace

CodecResult Compress(CodecState& st, ByteSource& source, ByteSink& sink)
{
    std::fill(std::begin(st.buckets), std::end(st.buckets), kEmpty);
    BitWriter out(sink, st.stream, sizeof st.stream);

    unsigned start = 0;
    bool wrapped = false;
    for (;;) {
        if (wrapped)
            unlinkBlock(st, start);
        const size_t n = source.read(st.window + start, kBlockSize);
        if (n == 0)
            break;
        if (start == 0)
            std::memcpy(st.window + kWindowSize, st.window, kGuardBytes);
        enterBlock(st, start, unsigned(n));
        codeBlock(st, start, unsigned(n), out);
        if (out.failed())
            return CodecResult::WriteFailed;
        if (n < kBlockSize)
            break; // the source has ended
        start += kBlockSize;
        if (start == kWindowSize) {
            start = 0;
            wrapped = true;
        }
    }
    out.put(1u | kEndCode << 1, 18);
    return out.finish() ? CodecResult::Ok : CodecResult::WriteFailed;
}

} // namespace orvane::codec
