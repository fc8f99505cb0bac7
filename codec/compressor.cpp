#include "codec/compressor.h"

#include "codec/bit_io.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) && !defined(ORVANE_CODEC_PORTABLE)
#define ORVANE_CODEC_SSE2 1
#include <emmintrin.h>
#else
#define ORVANE_CODEC_SSE2 0
#endif

namespace orvane::codec {

namespace {

constexpr unsigned kBucketMask = kBucketCount - 1;
constexpr unsigned kPosMask = kLinkPositions - 1;
constexpr uint16_t kRunLink = 0x8000; // flags the link of a run position
constexpr uint16_t kStretchMask = kBlockSize - 1;
constexpr unsigned kNowhere = kPosMask + 1; // further back than any candidate

#if !ORVANE_CODEC_SSE2
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Bit k set for each byte k of x that is 0.
inline unsigned zeroBytes(uint64_t x)
{
    // Exact per byte: the sum of the low seven bits never carries into the next byte.
    const uint64_t nonZero = (x | ((x & ~kHighBits) + ~kHighBits)) & kHighBits;
    return unsigned(((~nonZero & kHighBits) * 0x0002040810204081ull) >> 56);
}
#endif

inline unsigned bucketOf(const uint8_t* p)
{
    return ((unsigned(p[0]) << 8) ^ (unsigned(p[1]) << 4) ^ p[2]) & kBucketMask;
}

// Bit k set when w[i + k - 1 .. i + k + 2] are all one byte, for k 0..15; reads w[i - 1 ..
// i + 17], or w[i .. i + 17] with bit 0 left clear when fromBlockStart.
inline unsigned runMask16(const uint8_t* w, unsigned i, bool fromBlockStart)
{
#if ORVANE_CODEC_SSE2
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    const __m128i b0 = fromBlockStart
                           ? _mm_slli_si128(b1, 1)
                           : _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i - 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 1));
    const __m128i b3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 2));
    const __m128i same = _mm_and_si128(
        _mm_and_si128(_mm_cmpeq_epi8(b0, b1), _mm_cmpeq_epi8(b1, b2)), _mm_cmpeq_epi8(b2, b3));
    const unsigned mask = unsigned(_mm_movemask_epi8(same));
#else
    unsigned mask = 0;
    for (unsigned half = 0; half < 2; ++half) {
        const uint8_t* p = w + i + 8 * half;
        const uint64_t x1 = detail::loadLittle64(p);
        const uint64_t x0 = fromBlockStart && half == 0 ? x1 << 8 : detail::loadLittle64(p - 1);
        const uint64_t differ =
            (x0 ^ x1) | (x1 ^ detail::loadLittle64(p + 1)) | (x1 ^ detail::loadLittle64(p + 2));
        mask |= unsigned(zeroBytes(differ)) << (8 * half);
    }
#endif
    return fromBlockStart ? mask & ~1u : mask;
}

// Enters positions i .. i + 15, none a run position, one at a time: each gets the link its
// bucket's newest gives and becomes the newest. Returns the last's bucket.
inline unsigned enter16(const uint8_t* w, unsigned i, uint16_t* next, uint16_t* buckets,
                        uint16_t pos)
{
#if ORVANE_CODEC_SSE2
    // The buckets of all sixteen at once, so that no position waits for the one before.
    const __m128i zero = _mm_setzero_si128();
    const __m128i mask = _mm_set1_epi16(int16_t(kBucketMask));
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i));
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + i + 2));
    auto bucket = [&](__m128i x0, __m128i x1, __m128i x2) {
        return _mm_and_si128(
            _mm_xor_si128(_mm_xor_si128(_mm_slli_epi16(x0, 8), _mm_slli_epi16(x1, 4)), x2), mask);
    };
    uint16_t h[16];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h),
                     bucket(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero),
                            _mm_unpacklo_epi8(b2, zero)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(h + 8),
                     bucket(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero),
                            _mm_unpackhi_epi8(b2, zero)));
    for (unsigned k = 0; k < 16; ++k) {
        next[i + k] = buckets[h[k]];
        buckets[h[k]] = uint16_t(pos + k);
    }
    return h[15];
#else
    // The bucket as a running value from one position to the next.
    unsigned h = bucketOf(w + i);
    for (unsigned k = 0;; ++k) {
        next[i + k] = buckets[h];
        buckets[h] = uint16_t(pos + k);
        if (k == 15)
            return h;
        h = ((h << 4) ^ w[i + k + 3]) & kBucketMask;
    }
#endif
}

// runMask16 of w[i .. i + 64), bit k for position i + k; reads w[i - 1 .. i + 65].
inline uint64_t runMask64(const uint8_t* w, unsigned i, bool fromBlockStart)
{
    return uint64_t(runMask16(w, i, fromBlockStart)) | uint64_t(runMask16(w, i + 16, false)) << 16 |
           uint64_t(runMask16(w, i + 32, false)) << 32 | uint64_t(runMask16(w, i + 48, false)) << 48;
}

// Stores the links of run positions first, first + 1, ... back to their stretch's start at
// dst[0 .. 16).
inline void storeStretch16(uint16_t* dst, unsigned first)
{
#if ORVANE_CODEC_SSE2
    const __m128i v = _mm_add_epi16(_mm_set1_epi16(int16_t(kRunLink | first)),
                                    _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), v);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 8), _mm_add_epi16(v, _mm_set1_epi16(8)));
#else
    for (unsigned k = 0; k < 16; ++k)
        dst[k] = uint16_t(kRunLink | (first + k));
#endif
}

// Enters the positions of the block, giving each its link (see CodecState::next), with the
// links and buckets that entering them one at a time gives. A run position's link follows
// from how far back the last position that is no run position lies, and it is in the bucket
// of the position before it: so a stretch of them only makes its newest the bucket's newest,
// done once the stretch has ended. The others are entered one at a time. Every slot of 16
// positions is first given the run links that the last position before it that is no run
// position gives, and each such position gives the 16 after it theirs, so that nothing
// depends on where stretches end. Kept out of line: measured faster.
[[gnu::noinline]] void enterBlock(CodecState& st, unsigned start, unsigned n, uint16_t startPos)
{
    if (n <= 2)
        return; // nothing is entered, and nothing searches from these positions
    uint16_t* const next = st.next + (startPos - start); // by window position, for this block
    uint16_t* const buckets = st.buckets;
    const uint8_t* const w = st.window;
    const unsigned end = start + n - 2;      // the last two reach into a block not read yet
    const unsigned toPos = startPos - start; // from a window position to its stream position
    unsigned last = start;                   // the last position before the slot that is no run
    uint16_t before = 0;                     // where the block's first takes nothing over
    uint16_t* newest = &before;              // the bucket of the position before
    for (unsigned base = start; base < end; base += 64) {
        const unsigned count = std::min(64u, end - base);
        uint64_t others = ~runMask64(w, base, base == start); // the block's first is one
        if (count < 64)
            others &= (uint64_t(1) << count) - 1;
        if (others == ~uint64_t(0)) {
            // No run position (as in text): entered one at a time, with no run links to give.
            *newest = uint16_t(base - 1 + toPos);
            unsigned bucket = 0;
            for (unsigned g = 0; g < 64; g += 16)
                bucket = enter16(w, base + g, next, buckets, uint16_t(base + g + toPos));
            newest = buckets + bucket;
            last = base + 63;
            continue;
        }
        storeStretch16(next + base, base - last);
        for (unsigned g = 16; g < 64; g += 16) {
            // The highest of the others below g, if any.
            const uint64_t below = others << (64 - g);
            const unsigned highest = base + g - 1 - unsigned(__builtin_clzll(below | 1));
            last = below != 0 ? highest : last;
            storeStretch16(next + base + g, base + g - last);
        }
        if (others != 0)
            last = base + 63 - unsigned(__builtin_clzll(others));
        for (; others != 0; others &= others - 1) {
            const unsigned i = base + unsigned(__builtin_ctzll(others));
            *newest = uint16_t(i - 1 + toPos); // the newest of the stretch before, if any
            storeStretch16(next + i + 1, 1);
            newest = buckets + bucketOf(w + i);
            next[i] = *newest;
            *newest = uint16_t(i + toPos);
        }
    }
    *newest = uint16_t(end - 1 + toPos);
}

// Sets every bucket whose newest position has left the window to just out of it at pos.
// Done once a lap (see CodecState::buckets).
void refreshBuckets(CodecState& st, unsigned pos)
{
    const uint16_t out = uint16_t((pos - kWindowSize) & kPosMask);
#if ORVANE_CODEC_SSE2
    // Ages below 32768 compare alike signed and unsigned.
    const __m128i now = _mm_set1_epi16(int16_t(pos));
    const __m128i mask = _mm_set1_epi16(int16_t(kPosMask));
    const __m128i inWindow = _mm_set1_epi16(int16_t(kWindowSize - 1));
    const __m128i outside = _mm_set1_epi16(int16_t(out));
    for (unsigned k = 0; k < kBucketCount; k += 8) {
        __m128i* const at = reinterpret_cast<__m128i*>(st.buckets + k);
        const __m128i b = _mm_loadu_si128(at);
        const __m128i gone = _mm_cmpgt_epi16(_mm_and_si128(_mm_sub_epi16(now, b), mask), inWindow);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(gone, outside), _mm_andnot_si128(gone, b)));
    }
#else
    for (uint16_t& b : st.buckets)
        if (((pos - b) & kPosMask) >= kWindowSize)
            b = out;
#endif
}

#if ORVANE_CODEC_SSE2
// Bit k set where p[k] and q[k] differ, k 0..15.
inline unsigned differing16(const uint8_t* p, const uint8_t* q)
{
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
    return unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
}

// Equal leading bytes of a and b, at most 17; both are read 17 bytes far. Branch-free: which
// byte differs first is not predictable.
inline unsigned matchLength(const uint8_t* a, const uint8_t* b)
{
    // Bytes 1 .. 16 again for byte 16.
    const unsigned differ = differing16(a, b) | (differing16(a + 1, b + 1) << 1 & 1u << 16);
    return unsigned(__builtin_ctz(differ | 1u << 17));
}
#else
// Index of the first non-zero byte of x, or 8 when x is 0; no branch.
inline unsigned firstSetByte(uint64_t x)
{
    return (unsigned(__builtin_ctzll(x | (uint64_t(1) << 63))) >> 3) + (x == 0);
}

inline unsigned matchLength(const uint8_t* a, const uint8_t* b)
{
    const unsigned low = firstSetByte(detail::loadLittle64(a) ^ detail::loadLittle64(b));
    const unsigned high = firstSetByte(detail::loadLittle64(a + 8) ^ detail::loadLittle64(b + 8));
    const unsigned last = a[16] == b[16];
    return low + (low == 8) * (high + (high == 8) * last);
}
#endif

// Leading bytes of p[0 .. 18) that are p[0]: each byte compared with the next, so that no
// step waits for the byte itself.
inline unsigned runLength18(const uint8_t* p)
{
    return matchLength(p, p + 1) + 1;
}

// How many of the candidates after the run position d need not be visited, at most probes;
// the chain goes on from the last of them. They are d - 1, d - 2, ... down to the start of d's
// stretch of run positions, back before d: each was entered right before the one above it, in
// the same bucket. What each of them matches follows from the bytes: with La the bytes of v
// at a (at most 17) and r the end of the run, candidate c matches r - c bytes where that is
// below La, La where it is above, and at least La at c = r - La. So only r - La, or failing
// that the last candidate within reach, can beat the best; the others are passed.
// a: the search's position; runA: how many of its first byte it begins with (at most 17), or
// 0 until someone needed it.
inline unsigned candidatesToPass(const uint8_t* w, unsigned a, unsigned d, unsigned back,
                                 unsigned best, unsigned probes, unsigned& runA)
{
    const uint8_t v = w[d];
    const unsigned reach = std::min(back, probes); // d - reach is the lowest within reach
    unsigned atA = 0;
    if (v == w[a]) {
        if (runA == 0)
            runA = std::min(runLength18(w + a), kMaxCopy);
        atA = runA;
    }
    const unsigned aboveD = runLength18(w + d); // r - d, counted up to 18
    if (aboveD >= atA)
        return reach;                     // all of them match La, as d did: none can beat it
    const unsigned toPeak = atA - aboveD; // r - La is d - toPeak
    if (reach >= toPeak)
        return toPeak - 1;
    // The matches grow all the way down to the lowest within reach.
    return aboveD + reach > best ? reach - 1 : reach;
}

// The search from a run position a through the rest of its stretch: the back candidates a - 1
// down to the stretch's start, as far as the probes go; returns how many that took. The first,
// a - 1, matches as far as a's run goes, runA (three bytes at least), and becomes the best.
// The others, a - 2 down to the stretch's start, lie in the same run and further from its
// end: each matches exactly as far as a - 1 (where a's run stops, theirs goes on), so none can
// beat it and they are counted, not visited.
inline unsigned searchOwnStretch(unsigned runA, unsigned back, unsigned& best, unsigned& probes)
{
    best = runA;
    const unsigned passed = std::min(back, probes);
    probes -= passed;
    return passed;
}

// Whether the bytes before and from stream position a (w[a - 1 .. a + 16] in the window) are
// all one byte, from the links: then a .. a + 14 are run positions, and the stretch at a + 14
// reaches back before a. a + 14 must be entered.
inline bool continuesRun17(const uint16_t* next, unsigned a)
{
    return next[a + kMaxCopy - 3] >= (kRunLink | (kMaxCopy - 2));
}

// What the match search found: the best length, 2 when no candidate matched 3 bytes or more,
// and the window position of that candidate.
struct Match
{
    unsigned length;
    unsigned position;
};

// The match search at a, an entered position with at least kMinCopy bytes left in its block:
// the longest match among at most 100 candidates of a's chain, the nearest among equals, up to
// 17 bytes (not yet cut to the block). posA: the stream position of a; maxDist: the furthest
// back a candidate may lie and still be in the window. The chain is walked by stream position,
// so that each step to the next candidate is one load.
inline Match longestMatch(const uint8_t* w, const uint16_t* next, unsigned a, unsigned posA,
                          unsigned maxDist)
{
    unsigned best = kMinCopy - 1;
    unsigned bestPos = 0;
    unsigned probes = kProbeLimit;
    // What runs of a's first byte match depends on how far a's own run goes, counted once.
    unsigned runA = 0;
    // The candidate d lies dist back from a; once that is further than the window still
    // reaches, the chain has left it.
    unsigned d = 0;
    unsigned dist = kNowhere;
    const unsigned link = next[posA];
    if (link < kRunLink) {
        d = link;
        dist = (posA - link) & kPosMask;
    } else {
        runA = std::min(runLength18(w + a), kMaxCopy);
        const unsigned passed = searchOwnStretch(runA, link & kStretchMask, best, probes);
        bestPos = a - 1;
        if (best < kMaxCopy && probes != 0) {
            const unsigned beyond = next[posA - passed]; // from the stretch's start
            d = beyond;
            dist = (posA - beyond) & kPosMask;
        }
    }
    uint8_t key = w[a + best];
    while (dist <= maxDist) {
        const unsigned at = d & kWindowMask; // where d's bytes are
        // One byte decides whether this candidate can beat the best.
        if (w[at + best] == key) {
            const unsigned length = matchLength(w + a, w + at);
            if (length > best) {
                best = length;
                bestPos = at;
                if (best == kMaxCopy)
                    break;
                key = w[a + best];
            }
        }
        if (--probes == 0)
            break;
        const unsigned step = next[d];
        if (__builtin_expect(step >= kRunLink, 0)) {
            // Through a run of one byte the chain steps back one position at a time, and what
            // those candidates give follows from the bytes: they count as probes unvisited.
            const unsigned back = step & kStretchMask;
            const unsigned beyond = next[d - back]; // the link from the stretch's start
            const unsigned passed = candidatesToPass(w, a, at, back, best, probes, runA);
            probes -= passed;
            if (probes == 0)
                break;
            if (passed < back) {
                // Short of the stretch's start the chain goes on at the run position below.
                d -= passed + 1;
                dist += passed + 1;
                continue;
            }
            d = beyond;
        } else {
            d = step;
        }
        dist = (posA - d) & kPosMask;
    }
    return {best, bestPos};
}

constexpr uint32_t kRunToken = 1u | (kMaxCopy - kMinCopy) << 1 | 1u << 5; // 17 of the byte before
constexpr uint32_t copyToken(unsigned length, unsigned distance)
{
    return 1u | (length - kMinCopy) << 1 | distance << 5;
}
constexpr uint32_t literalToken(uint8_t byte)
{
    return unsigned(byte) << 1;
}

// The tokens of the block at start, n bytes long, into tokens (room for n), with the choices
// of the plain search: greedy, each the longest match of longestMatch() cut to the block, a
// literal where none reaches 3 bytes. startPos: the block's stream position; reach: how far
// back from the block's start positions are still in the window. Returns how many.
unsigned chooseTokens(const CodecState& st, unsigned start, unsigned n, unsigned startPos,
                      unsigned reach, uint32_t* tokens)
{
    const uint8_t* const w = st.window;
    const uint16_t* const next = st.next;
    unsigned a = start;
    unsigned remaining = n;
    unsigned count = 0;
    while (remaining != 0) {
        // Inside a run of one byte the first candidate is a - 1 (a run position links to the
        // position before it) and matches all 17 bytes: the search would end right there.
        const unsigned posA = startPos + (a - start);
        if (remaining >= kMaxCopy && continuesRun17(next, posA)) {
            tokens[count++] = kRunToken;
            a += kMaxCopy;
            remaining -= kMaxCopy;
            continue;
        }
        unsigned length = 0;
        if (remaining >= kMinCopy) {
            // The last two positions of a block are not entered: no candidates.
            const Match m = longestMatch(w, next, a, posA, a - start + reach);
            length = std::min(m.length, remaining);
            if (length >= kMinCopy)
                tokens[count++] = copyToken(length, (a - m.position) & kWindowMask);
        }
        if (length < kMinCopy) {
            tokens[count++] = literalToken(w[a]);
            length = 1;
        }
        a += length;
        remaining -= length;
    }
    return count;
}

// Codes the block at start, n bytes long: its tokens chosen, then written. Kept out of line,
// as enterBlock: measured faster than inlined into the call loop.
[[gnu::noinline]] void codeBlock(CodecState& st, unsigned start, unsigned n, unsigned startPos,
                                 unsigned reach, BitWriter& out)
{
    uint32_t tokens[kBlockSize];
    out.putTokens(tokens, chooseTokens(st, start, n, startPos, reach, tokens));
}

} // namespace

CodecResult Compress(CodecState& st, ByteSource& source, ByteSink& sink)
{
    // Stream positions of the call: nothing of an earlier call is live.
    unsigned pos = 0;
    std::fill(std::begin(st.buckets), std::end(st.buckets), uint16_t(-kWindowSize & kPosMask));
    BitWriter out(sink, st.stream, sizeof st.stream);

    unsigned start = 0;
    bool wrapped = false;
    for (;;) {
        if (start == 0 && wrapped)
            refreshBuckets(st, pos);
        const size_t n = source.read(st.window + start, kBlockSize);
        if (n == 0)
            break;
        if (start == 0)
            std::memcpy(st.window + kWindowSize, st.window, kGuardBytes);
        enterBlock(st, start, unsigned(n), uint16_t(pos));
        // Once the window has wrapped, the block after this one is the oldest still there.
        codeBlock(st, start, unsigned(n), pos, wrapped ? kWindowSize - kBlockSize : start, out);
        if (out.failed())
            return CodecResult::WriteFailed;
        if (n < kBlockSize)
            break; // the source has ended
        start += kBlockSize;
        pos = (pos + kBlockSize) & kPosMask;
        if (start == kWindowSize) {
            start = 0;
            wrapped = true;
        }
    }
    out.put(1u | kEndCode << 1, 18);
    return out.finish() ? CodecResult::Ok : CodecResult::WriteFailed;
}

} // namespace orvane::codec
