// The codec in memory: stream format, compressor choices, expander, bit packing.

#include "codec/bit_io.h"
#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/compressor.h"
#include "codec/expander.h"
#include "codec/reference/codec_model.h"
#include "codec/stream_scan.h"
#include "map_bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace orvane::codec;
using orvane::codec::reference::CodecModel;

namespace {

using Bytes = std::vector<uint8_t>;

// The tests that name exact output rely on the zeros: a copy reaching before the stream's start
// reads whatever the window holds, so DistanceZeroKeepsTheSlot can expect 0 bytes only from such a
// state.
std::unique_ptr<CodecState> freshState()
{
    return std::make_unique<CodecState>(); // zeroed, as in a newly loaded library
}

// Runs one Compress call on a state the caller keeps, so the window left by one call is what the
// next one starts from. A failure is reported without stopping, and the bytes written so far are
// still returned.
Bytes compress(CodecState& state, const Bytes& data)
{
    Bytes out;
    MemorySource source(data.data(), data.size());
    VectorSink sink(out);
    EXPECT_EQ(Compress(state, source, sink), CodecResult::Ok);
    return out;
}

// Hands the result back unchecked, because some callers expect InputEnded or WriteFailed.
CodecResult expandInto(CodecState& state, const Bytes& stream, ByteSink& sink)
{
    MemorySource source(stream.data(), stream.size());
    return Expand(state, source, sink);
}

// Expands stream every way the expander goes: handing windows to a sink that takes copies, and
// building the bytes in the memory of a sink with room, plenty or just enough. All start from
// the same state and must give the same bytes and result and leave the same window.
Bytes expand(CodecState& state, const Bytes& stream, CodecResult expected = CodecResult::Ok)
{
    // The first expansion changes the window, so the starting state is copied here and each later
    // expansion gets its own copy. The caller's state moves on by one expansion, not three.
    const auto before = std::make_unique<CodecState>(state);
    Bytes out;
    VectorSink copies(out);
    EXPECT_EQ(expandInto(state, stream, copies), expected);

    // The densest token, an 18-bit copy, gives 17 bytes, so eight bytes of room for each stream
    // byte cannot run out. The second room is exactly what the first expansion delivered, which
    // for a cut stream means its whole windows.
    const size_t rooms[] = {8 * stream.size() + 64, out.size()}; // 8 bits give at most a byte
    for (const size_t room : rooms) {
        SCOPED_TRACE(testing::Message() << "built in place, room for " << room);
        auto placing = std::make_unique<CodecState>(*before);
        Bytes memory(room, 0xA5); // not what any byte should be left as
        BufferSink place(memory.data(), memory.size());
        EXPECT_EQ(expandInto(*placing, stream, place), expected);
        // Cutting the memory to the size the sink reports makes the next comparison check the
        // length as well as the bytes.
        memory.resize(place.size());
        EXPECT_EQ(memory, out);
        // Later calls start from this window, so equal output alone would not show that the ways
        // of expanding can stand in for each other.
        EXPECT_EQ(std::memcmp(placing->window, state.window, sizeof state.window), 0);
    }
    return out;
}

// ---- inputs -------------------------------------------------------------------------------

Bytes randomBytes(size_t n, uint32_t seed)
{
    // The standard fixes the sequence of mt19937 for a given seed, so a failing case comes back on
    // the next run.
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b)
        x = uint8_t(rng());
    return b;
}

Bytes runOf(size_t n, uint8_t value)
{
    // Parentheses choose the count-and-value constructor. Braces would make a list of two bytes.
    return Bytes(n, value);
}

// Words from a small vocabulary: many matches of every length and distance.
Bytes wordsText(size_t n, uint32_t seed)
{
    static const char* const words[] = {"the ",  "orc ",    "door ", "corridor ", "stairs ",
                                        "trap ", "torch ",  "a ",    "dragon ",   "gold ",
                                        "\n",    "room 1 ", "of ",   "dungeon ",  "keep "};
    std::mt19937 rng(seed);
    Bytes b;
    // The loop stops at or past n and the resize cuts back to it, so the last word may be broken
    // off. With n at 0 the result is empty.
    while (b.size() < n) {
        const char* w = words[rng() % std::size(words)];
        b.insert(b.end(), w, w + std::strlen(w));
    }
    b.resize(n);
    return b;
}

// Rows of bitmap-like pixels with a few changes: long-range copies across the window's end.
Bytes pixelRows(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    // The row is shorter than the 8192-byte window, so the previous row is still in reach at
    // distance 1500. As 8192 is not a multiple of 1500, the end of the window falls at a different
    // place in the row from lap to lap.
    const size_t row = 1500;
    Bytes base(row, 0xFF);
    for (size_t x = 0; x < row; x += 75)
        base[x] = base[x + 1] = base[x + 2] = 0x20;
    Bytes b;
    while (b.size() < n) {
        Bytes r = base;
        // One changed byte per row splits what would otherwise be an unbroken repeat of the row
        // above.
        r[rng() % row] = uint8_t(rng());
        b.insert(b.end(), r.begin(), r.end());
    }
    b.resize(n);
    return b;
}

// Runs of 1 to 80 bytes from a small alphabet: runs meet block boundaries and each other in
// every way.
Bytes runsOfFew(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    static const uint8_t alphabet[] = {0x00, 0xFF, 0x20, 0x41};
    Bytes b;
    // Neighbouring runs may draw the same value and merge, so runs longer than 80 bytes also
    // occur.
    while (b.size() < n)
        b.insert(b.end(), 1 + rng() % 80, alphabet[rng() % std::size(alphabet)]);
    b.resize(n);
    return b;
}

// A drawn map as 24-bit pixel rows: white, a grey grid, black walls, text-like dots, a
// coloured area. Its runs, periods and near-repeats exercise every shortcut of the search.
Bytes drawnMap(int rows, uint32_t seed)
{
    // A row takes 576 * 3 = 1728 bytes, the number make() divides by to choose how many rows to
    // draw.
    constexpr int width = 576;
    std::mt19937 rng(seed);
    std::vector<uint32_t> px(size_t(width) * rows, 0xFFFFFF);
    // Both corners are inclusive and are clamped to the picture, so a shape may start near the
    // right or bottom edge and run over it.
    auto fill = [&](int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = std::max(0, y0); y <= std::min(rows - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x)
                px[size_t(y) * width + x] = c;
    };
    for (int v = 0; v < width; v += 24)
        fill(v, 0, v, rows - 1, 0xC0C0C0);
    for (int v = 0; v < rows; v += 24)
        fill(0, v, width - 1, v, 0xC0C0C0);
    // Fewer than four rows give no shapes at all, which also means the remainder by rows is not
    // taken for such tiny maps.
    for (int k = 0; k < rows / 4; ++k) {
        const int x = int(rng() % width), y = int(rng() % rows);
        switch (rng() % 4) {
        case 0:
            fill(x, y, x + 10 + int(rng() % 90), y + 2, 0x000000); // wall
            break;
        case 1:
            fill(x, y, x + 2, y + 20 + int(rng() % 40), 0x000000);
            break;
        case 2:
            for (int dot = 0; dot < 12; ++dot) // a word of text
                if (rng() % 2)
                    fill(x + 2 * dot, y + int(rng() % 7), x + 2 * dot + 1, y + 1, 0x000000);
            break;
        default:
            fill(x, y, x + 30, y + 10, 0x4060FF);
        }
    }
    Bytes b;
    b.reserve(px.size() * 3);
    // The lowest byte of each pixel goes first, so 0x4060FF becomes FF 60 40. White, black and
    // grey pixels have three equal bytes and form byte runs, while the coloured area repeats with
    // a period of three.
    for (uint32_t p : px) {
        b.push_back(uint8_t(p));
        b.push_back(uint8_t(p >> 8));
        b.push_back(uint8_t(p >> 16));
    }
    return b;
}

// ---- tokens -------------------------------------------------------------------------------

struct Token
{
    // Tells which of the other fields count. lit() and cp() set the fields that do not apply to 0,
    // so the defaulted comparison can look at all of them.
    bool copy;
    unsigned length; // 1 for a literal
    // Kept as the raw 13-bit field: 0 stands for a whole window, 8192 bytes back.
    unsigned distance;
    uint8_t literal;
    bool operator==(const Token&) const = default;
};

Token lit(uint8_t byte)
{
    return {false, 1, 0, byte};
}
Token cp(unsigned length, unsigned distance)
{
    return {true, length, distance, 0};
}

// GoogleTest prints the elements of differing token lists with this, and without it would show
// them as raw bytes. The literal goes through int because a uint8_t would print as a character.
std::ostream& operator<<(std::ostream& os, const Token& t)
{
    if (t.copy)
        return os << "copy(" << t.length << "," << t.distance << ")";
    return os << "lit(" << int(t.literal) << ")";
}

// Reads fields bit by bit, sharing no code with the codec's own BitReader. It keeps a reference to
// the bytes, so they must outlive it.
class BitCursor
{
public:
    explicit BitCursor(const Bytes& b) : m_bytes(b) {}
    bool has(size_t n) const { return m_bit + n <= 8 * m_bytes.size(); }
    // The first bit read becomes bit 0 of the result. There is no check against the end, so the
    // caller must know that n bits remain, from has() or from the stream being well formed.
    unsigned take(unsigned n)
    {
        unsigned v = 0;
        for (unsigned k = 0; k < n; ++k, ++m_bit)
            v |= unsigned((m_bytes[m_bit / 8] >> (m_bit % 8)) & 1) << k;
        return v;
    }
    size_t bit() const { return m_bit; }

private:
    const Bytes& m_bytes;
    size_t m_bit = 0;
};

struct Parsed
{
    std::vector<Token> tokens;
    // Runs parallel to tokens, and the end marker is in neither list. For the stream C2 3E 00 00
    // it holds just 9, and markerEndBit is 14.
    std::vector<size_t> tokenEndBit; // bit just past each token
    size_t markerEndBit = 0;         // bit just past the end marker's length code
    size_t markerFullEndBit = 0;     // bit just past its 13 distance bits
};

// Reads the tokens of a well-formed stream.
Parsed parse(const Bytes& stream)
{
    Parsed p;
    BitCursor c(stream);
    for (;;) {
        // Only the leading bit of a token is checked. The fields after it are read on trust, so
        // parse() is for compressor output and not for cut streams.
        if (!c.has(1)) {
            ADD_FAILURE() << "stream without end marker";
            return p;
        }
        if (c.take(1) == 0) {
            p.tokens.push_back(lit(uint8_t(c.take(8))));
        } else {
            const unsigned code = c.take(4);
            // Length codes 0 to 14 stand for lengths 3 to 17. Code 15 would be length 18 but is
            // taken by the end marker, which is why no copy is longer than 17.
            if (code == 15) {
                p.markerEndBit = c.bit();
                EXPECT_EQ(c.take(13), 0u) << "end marker distance";
                p.markerFullEndBit = c.bit();
                return p;
            }
            const unsigned distance = c.take(13);
            p.tokens.push_back(cp(code + 3, distance));
        }
        p.tokenEndBit.push_back(c.bit());
    }
}

// Packs tokens least significant bit first, one bit at a time.
Bytes pack(const std::vector<Token>& tokens, bool endMarker = true)
{
    Bytes out;
    size_t bit = 0;
    // A zero byte is added whenever the position reaches a byte boundary, so out.back() is the
    // byte that holds the current bit, and unused bits at the end stay zero.
    auto put = [&](unsigned v, unsigned n) {
        for (unsigned k = 0; k < n; ++k, ++bit) {
            if (bit % 8 == 0)
                out.push_back(0);
            out.back() |= uint8_t(((v >> k) & 1) << (bit % 8));
        }
    };
    for (const Token& t : tokens) {
        if (t.copy) {
            put(1, 1);
            // Copies must have lengths 3 to 17. A length of 18 would be packed as code 15 and read
            // back as the end marker.
            put(t.length - 3, 4);
            put(t.distance, 13);
        } else {
            put(0, 1);
            put(t.literal, 8);
        }
    }
    if (endMarker) {
        put(1, 1);
        put(15, 4);
        put(0, 13);
    }
    return out;
}

} // namespace

// ---- the worked examples ------------------------------------------------------------------

struct Example
{
    // Becomes part of the test's name, so it has to be unique within the suite and made of
    // letters, digits or underscores.
    const char* name;
    Bytes source;
    Bytes stream;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Example.
void PrintTo(const Example& e, std::ostream* os)
{
    *os << e.name;
}

class CodecExample : public ::testing::TestWithParam<Example>
{
};

// Pins the exact bytes, not just a successful round trip: a compressor making other valid choices
// would fail here.
TEST_P(CodecExample, CompressesFromAFreshWindowToTheseBytes)
{
    auto state = freshState();
    EXPECT_EQ(compress(*state, GetParam().source), GetParam().stream);
}

// Starts from the written-out stream instead of compressor output, so a mistake made alike in both
// directions still shows.
TEST_P(CodecExample, ExpandsBackToTheSource)
{
    auto state = freshState();
    EXPECT_EQ(expand(*state, GetParam().stream), GetParam().source);
}

// TenEqualBytes, traced: literal 0x61 is 0x61 << 1 = 0xC2 in 9 bits. The copy of length 9 at
// distance 1 is 1 | 6 << 1 | 1 << 5 = 0x2D, placed at bit 9, which gives 0x5A in the second byte.
// The marker's 0x1F starts at bit 27 and gives 0xF8 in the fourth byte. That makes 45 bits, padded
// to 6 bytes.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, CodecExample,
    ::testing::Values(
        Example{"Empty", {}, {0x1F, 0x00, 0x00}},
        Example{"OneByte", {0x61}, {0xC2, 0x3E, 0x00, 0x00}},
        Example{"TenEqualBytes", runOf(10, 0x61), {0xC2, 0x5A, 0x00, 0xF8, 0x00, 0x00}},
        Example{"AbcFourTimes",
                {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63},
                {0xC2, 0x88, 0x19, 0x6B, 0x03, 0xE0, 0x03, 0x00}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- round trips --------------------------------------------------------------------------

enum class Kind
{
    Random,
    Run,
    Words,
    Pixels,
    Map
};

const char* nameOf(Kind kind)
{
    // Indexed by the enumerator's value, so the names must stay in the order of Kind.
    static const char* const names[] = {"Random", "Run", "Words", "Pixels", "Map"};
    return names[int(kind)];
}

void PrintTo(Kind kind, std::ostream* os)
{
    *os << nameOf(kind);
}

// Gives exactly n bytes of the chosen kind. The default seed keeps the round-trip inputs the same
// from run to run.
Bytes make(Kind kind, size_t n, uint32_t seed = 7)
{
    switch (kind) {
    case Kind::Random:
        return randomBytes(n, seed);
    case Kind::Run:
        return runOf(n, 0xA5);
    case Kind::Words:
        return wordsText(n, seed);
    case Kind::Pixels:
        return pixelRows(n, seed);
    case Kind::Map: {
        // Rounding the rows up by one gives at least n bytes, so the resize only cuts: 8192 / 1728
        // + 1 = 5 rows, or 8640 bytes, cut to 8192. Size 0 still draws one row, which is cut to
        // nothing.
        Bytes map = drawnMap(int(n / 1728 + 1), seed);
        map.resize(n);
        return map;
    }
    }
    return {};
}

class CodecRoundTrip : public ::testing::TestWithParam<std::tuple<Kind, size_t>>
{
};

// Random data presses hardest on the bound, since literals take 9 bits per byte. 8192 literals and
// the marker need 73728 + 18 bits, which is 9219 bytes.
TEST_P(CodecRoundTrip, GivesBackTheSourceWithinTheSizeBound)
{
    const auto [kind, size] = GetParam();
    const Bytes source = make(kind, size);
    auto state = freshState();
    const Bytes stream = compress(*state, source);
    EXPECT_LE(stream.size(), MaxCompressedSize(size));
    EXPECT_EQ(expand(*state, stream), source);
}

// The sizes sit on and next to the 1024-byte block and the 8192-byte window. The last one ends
// inside both a block and a window.
INSTANTIATE_TEST_SUITE_P(Sizes, CodecRoundTrip,
                         ::testing::Combine(::testing::Values(Kind::Random, Kind::Run, Kind::Words,
                                                              Kind::Pixels, Kind::Map),
                                            ::testing::Values(0, 1, 2, 1023, 1024, 1025, 8191, 8192,
                                                              8193, 4 * 8192, 5 * 8192 + 1000)),
                         [](const auto& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    std::to_string(std::get<1>(info.param));
                         });

// ---- the compressor's exact choices -------------------------------------------------------

TEST(CodecCompressor, MatchesThePlainModelAcrossCallsInBothDirections)
{
    // Both keep their window from call to call, so stale bytes must steer both alike.
    auto state = freshState();
    // Lives through all the steps just as state does. A fresh model for each step would not see
    // the old bytes that decide some matches.
    auto model = std::make_unique<CodecModel>();
    struct Step
    {
        bool compressing;
        Bytes data;
    };
    // The order is part of the test, because each step starts from the window the one before it
    // left. Moving or adding a step changes what the later ones are run against.
    const Step steps[] = {
        {true, orvane::bench::MapBitmap(576)},
        {true, drawnMap(90, 1)},
        {true, wordsText(30000, 1)},
        {true, {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62}}, // ties settled by old bytes
        {true, pixelRows(3 * 8192 + 333, 2)},
        {true, runOf(9000, 0x00)},
        {false, compress(*freshState(), wordsText(12000, 3))},
        {true, wordsText(700, 4)},
        {false, randomBytes(5000, 5)}, // garbage: wrong bytes, same in both
        {false, pack({cp(17, 1), cp(3, 8000), cp(17, 17), lit(1)})}, // reaching before its start
        {true, randomBytes(20000, 6)},
        {true, pixelRows(2 * 8192, 7)},
        {true, drawnMap(40, 2)},
        {true, runsOfFew(60000, 3)},
        {true, runsOfFew(5000, 4)},
        {true, wordsText(8192 * 3 + 1024, 8)},
        {true, Bytes{1, 2}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "step of " << step.data.size() << " bytes");
        if (step.compressing) {
            const Bytes expected = model->compress(step.data);
            EXPECT_EQ(compress(*state, step.data), expected);
        } else {
            // The model decides whether the input counts as complete, so for garbage the expander
            // has to agree on the result as well as on the bytes.
            bool ok = false;
            const Bytes expected = model->expand(step.data, &ok);
            EXPECT_EQ(expand(*state, step.data, ok ? CodecResult::Ok : CodecResult::InputEnded),
                      expected);
        }
        // Comparing the windows after each step reports a difference where it arises, not at some
        // later step whose output happens to depend on it.
        EXPECT_EQ(std::memcmp(state->window, model->window, sizeof model->window), 0);
    }
}

// The tokens the compressor must give for a run of one byte, block by block.
std::vector<Token> expectedRunTokens(size_t n, uint8_t value)
{
    std::vector<Token> t;
    for (size_t s = 0; s < n; s += 1024) {
        // Copies do not cross a block's end, so each block is worked out alone. For 1027 bytes,
        // block 0 is one literal, 60 copies of 17 and a copy of 3 (1 + 1020 + 3), and block 1 is a
        // single copy of 3 at distance 3.
        size_t r = std::min<size_t>(1024, n - s);
        bool first = true;
        // The first byte has nothing before it in the stream to copy from. Once it is out, the
        // byte just before is available, so block 0 uses distance 1 from its first copy on.
        if (s == 0) {
            t.push_back(lit(value));
            --r;
            first = false;
        }
        // A block's last two positions are never entered, so a later block first finds the
        // third-last byte of the block before.
        while (r >= 3) {
            // Takes as much as it can each time and does not balance the rest: 18 remaining bytes
            // give a copy of 17 and a literal, not two shorter copies.
            const unsigned length = unsigned(std::min<size_t>(17, r));
            t.push_back(cp(length, first ? 3 : 1));
            r -= length;
            first = false;
        }
        // The one or two bytes left are too few for a copy. The last decrement wraps r around,
        // which does no harm as r is set anew for each block.
        while (r-- > 0)
            t.push_back(lit(value));
    }
    return t;
}

class CodecRun : public ::testing::TestWithParam<std::tuple<size_t, uint8_t>>
{
};

TEST_P(CodecRun, IsOneLiteralAndShortCopiesKeptInsideTheirBlocks)
{
    const auto [n, value] = GetParam();
    auto state = freshState();
    compress(*state, wordsText(9000, 9)); // whatever an earlier call left must not matter
    EXPECT_EQ(parse(compress(*state, runOf(n, value))).tokens, expectedRunTokens(n, value));
}

// The lengths sit where the token list changes shape: 3 is still all literals, 4 has the first
// copy, 18 fills the longest copy and 19 leaves one byte over. 1025 puts a lone literal in the
// second block, and 1027 and 2051 end in a copy of 3 at distance 3.
INSTANTIATE_TEST_SUITE_P(Lengths, CodecRun,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 18, 19, 1024, 1025, 1027,
                                                              2051, 8192 + 1024 + 5, 3 * 8192 + 7),
                                            ::testing::Values(0x00, 0x61, 0xFF)),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "_of_" +
                                    std::to_string(int(std::get<1>(info.param)));
                         });

TEST(CodecCompressor, MatchesThePlainModelForRunsAtEveryPlaceInABlock)
{
    // Runs start and end on both sides of the block's start and end and of every 16th
    // position, after an earlier run of the same byte so that the search meets both.
    auto state = freshState();
    auto model = std::make_unique<CodecModel>();
    const size_t lengths[] = {3, 4, 5, 15, 16, 17, 18, 19, 31, 33, 40, 1000, 1025};
    // The offsets near 1006 make runs of 17 to 19 bytes end on the block's end or next to it: 1006
    // + 18 is exactly 1024, while 1007 + 18 goes one byte over.
    const size_t offsets[] = {0, 1, 2, 14, 15, 16, 17, 500, 1005, 1006, 1007, 1020, 1021, 1022};
    for (const uint8_t value : {uint8_t(0x00), uint8_t(0x5A)})
        for (const size_t length : lengths)
            for (const size_t offset : offsets) {
                SCOPED_TRACE(testing::Message()
                             << length << " bytes " << int(value) << " at " << offset);
                // The seed follows length and offset, so the surroundings differ from case to case
                // and yet stay the same from run to run.
                Bytes source = randomBytes(3 * 1024, uint32_t(length * 31 + offset));
                std::fill_n(source.begin() + 300, 25, value);
                const size_t at = 1024 + offset;
                // The clamp keeps the fill inside the source if the lists grow. With the present
                // ones nothing is cut: the furthest run ends at 2046 + 1025 = 3071, just under
                // 3072.
                std::fill_n(source.begin() + long(at), std::min(length, source.size() - at), value);
                // Stops at the first mismatch, so one fault does not report itself again for the
                // rest of the 364 cases.
                ASSERT_EQ(compress(*state, source), model->compress(source));
            }
}

TEST(CodecCompressor, KeepsEveryCopyInsideOneBlockAndTheWindow)
{
    auto state = freshState();
    const Bytes inputs[] = {wordsText(40000, 11), pixelRows(5 * 8192 + 77, 12),
                            randomBytes(3000, 13), wordsText(1030, 14)};
    for (const Bytes& input : inputs) {
        const Parsed p = parse(compress(*state, input));
        // Position in the source of the next token's first byte. It moves by the token's length,
        // which works for literals too because theirs is 1.
        size_t pos = 0;
        for (const Token& t : p.tokens) {
            if (t.copy) {
                EXPECT_GE(t.length, 3u);
                EXPECT_LE(t.length, 17u);
                EXPECT_GE(t.distance, 1u);
                // The window also holds bytes from earlier calls. A copy reaching further back
                // than pos would read those, and another reader's window would hold something else
                // there.
                EXPECT_LE(t.distance, pos);
                // Compares the blocks of the copy's first and last byte. At 1020 a length of 4
                // ends at 1023 and passes, while a length of 5 ends at 1024 in the next block and
                // fails.
                EXPECT_EQ(pos / 1024, (pos + t.length - 1) / 1024) << "copy at " << pos;
            } else {
                EXPECT_EQ(t.literal, input[pos]);
            }
            pos += t.length;
        }
        EXPECT_EQ(pos, input.size());
    }
}

TEST(CodecCompressor, CutsChainsIntoTheBlockItOverwrites)
{
    // A string seen at 700 and at 1024, then again at 500 and 700 of the second lap: once block
    // 0 is read again, the link from 1024 to the old 700 must be gone, or the search at 500
    // would copy from the new 700, which the expander has not written yet.
    // Zeros around it keep every other position out of the string's bucket.
    Bytes source(8192 + 1024, 0);
    Bytes whole(17), prefix(17);
    for (uint8_t k = 0; k < 17; ++k)
        whole[k] = prefix[k] = uint8_t(0x80 + k);
    // The two strings share just their first five bytes. A search at 8192 + 500 may rightly find
    // five bytes at 1024, whereas the new string at slot 700 would offer all 17 and be preferred,
    // so following the old link shows in the output.
    prefix[5] = 0x7F;
    // Positions from 8192 on fall into the same window slots as the first lap, so 8192 + 700
    // overwrites slot 700.
    const std::pair<size_t, const Bytes*> placed[] = {
        {700, &prefix}, {1024, &prefix}, {8192 + 500, &whole}, {8192 + 700, &whole}};
    for (const auto& [at, bytes] : placed)
        std::copy(bytes->begin(), bytes->end(), source.begin() + long(at));

    auto state = freshState();
    const Bytes stream = compress(*state, source);
    EXPECT_EQ(stream, std::make_unique<CodecModel>()->compress(source));
    // Expanding from a fresh window makes a copy from bytes not yet written come out wrong, even
    // if the model were to make the same choice.
    EXPECT_EQ(expand(*freshState(), stream), source);
}

TEST(CodecCompressor, EarlierCallsNeverChangeWhatAStreamExpandsTo)
{
    const Bytes target = pixelRows(3 * 8192 + 500, 21);
    // Two separate states, so target is expanded by a reader that does not share the writer's
    // window.
    auto writer = freshState();
    auto reader = freshState();
    // Each round leaves different bytes in both windows before the target passes through.
    const Bytes histories[] = {wordsText(20000, 22), runOf(10000, 0xFF), randomBytes(9000, 23),
                               pixelRows(8192, 24)};
    for (const Bytes& history : histories) {
        compress(*writer, history);
        // The reader takes the whole round trip, so its state has been used in both directions
        // before the target arrives.
        expand(*reader, compress(*reader, history));
        EXPECT_EQ(expand(*reader, compress(*writer, target)), target);
    }
}

// ---- the expander -------------------------------------------------------------------------

struct Tokens
{
    const char* name;
    Bytes stream;
    Bytes output;
};

void PrintTo(const Tokens& t, std::ostream* os)
{
    *os << t.name;
}

// After a whole window, distance 0 reads the slot about to be written: 8192 bytes back.
Tokens wholeWindowBack()
{
    Tokens t{"DistanceZeroCopiesFromAWholeWindowBack", {}, randomBytes(kWindowSize, 81)};
    std::vector<Token> tokens;
    for (const uint8_t byte : t.output)
        tokens.push_back(lit(byte));
    // A distance of 8192 does not fit in 13 bits and is written as 0. With exactly 8192 literals
    // out, the next slot is 0 again, so the two copies repeat output bytes 0 to 4 and then 5 to
    // 21.
    tokens.push_back(cp(5, 0));
    tokens.push_back(cp(17, 0));
    t.stream = pack(tokens);
    t.output.insert(t.output.end(), t.output.begin(), t.output.begin() + 22);
    return t;
}

class CodecExpandTokens : public ::testing::TestWithParam<Tokens>
{
};

// These are streams the compressor would not write, such as copies from before the start or at
// distance 0. The expander takes them without an error, and the output follows from the zeroed
// window.
TEST_P(CodecExpandTokens, AcceptsAnyTokensOnAFreshWindow)
{
    auto state = freshState();
    EXPECT_EQ(expand(*state, GetParam().stream), GetParam().output);
}

// In OverlappingCopy the copy is longer than its distance, so it must go byte by byte and read
// what it has just written. In the second case the copy stands at slot 1, and 1 - 8191 modulo 8192
// is slot 2, so it reads three zeros from slots not yet written.
INSTANTIATE_TEST_SUITE_P(
    Streams, CodecExpandTokens,
    ::testing::Values(Tokens{"OverlappingCopy",
                             pack({lit('a'), lit('b'), cp(7, 2)}),
                             {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a'}},
                      Tokens{"CopyBeforeTheStartReadsTheWindow",
                             pack({lit(9), cp(3, 8191), lit(8)}),
                             {9, 0, 0, 0, 8}},
                      Tokens{"DistanceZeroKeepsTheSlot", pack({cp(4, 0), lit(1)}), {0, 0, 0, 0, 1}},
                      wholeWindowBack(),
                      Tokens{"LongestCopy", pack({lit(5), cp(17, 1)}), Bytes(18, 5)},
                      Tokens{"MarkerWithoutItsDistanceBits", {0x1F}, {}},
                      Tokens{"BytesAfterTheMarker", {0xC2, 0x3E, 0x00, 0x00, 0xFF, 0x12}, {0x61}}),
    [](const auto& info) { return std::string(info.param.name); });

// One trailer is the stream itself, so the expander has to stop at the first marker and not run on
// into the second copy.
TEST(CodecExpander, IgnoresWhateverFollowsTheEndMarker)
{
    auto state = freshState();
    const Bytes source = wordsText(20000, 31);
    const Bytes stream = compress(*state, source);
    const Bytes trailers[] = {{0x00}, {0xFF, 0xFF, 0xFF}, randomBytes(100, 32), stream};
    for (const Bytes& trailer : trailers) {
        Bytes longer = stream;
        longer.insert(longer.end(), trailer.begin(), trailer.end());
        EXPECT_EQ(expand(*state, longer), source);
    }
}

TEST(CodecExpander, CutStreamFailsWithOnlyTheWholeWindowsBeforeTheCut)
{
    auto state = freshState();
    const Bytes source = wordsText(3 * 8192 + 777, 41);
    const Bytes stream = compress(*state, source);
    const Parsed p = parse(stream);
    // Rounds up to whole bytes. With the marker's length code ending at bit 14, two bytes are
    // enough even though the full stream takes four.
    const size_t needed = (p.markerEndBit + 7) / 8; // the marker's distance bits are never read

    for (size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const Bytes part(stream.begin(), stream.begin() + cut);
        if (cut >= needed) {
            EXPECT_EQ(expand(*state, part), source);
            continue;
        }
        // Counts the output of tokens lying wholly inside the cut, since a token missing even one
        // bit gives nothing.
        size_t decoded = 0;
        for (size_t k = 0; k < p.tokens.size() && p.tokenEndBit[k] <= 8 * cut; ++k)
            decoded += p.tokens[k].length;
        const Bytes out = expand(*state, part, CodecResult::InputEnded);
        // A window not yet full is held back when the input ends early: 20000 decoded bytes would
        // deliver 16384. The caller therefore gets a correct beginning but not all that was
        // decoded.
        ASSERT_EQ(out.size(), decoded / 8192 * 8192);
        EXPECT_TRUE(std::equal(out.begin(), out.end(), source.begin()));
    }
}

// Accepts each write, drops the bytes and notes the size, which shows how the expander divides its
// output.
class RecordingSink final : public ByteSink
{
public:
    bool write(const uint8_t*, size_t n) override
    {
        sizes.push_back(n);
        return true;
    }
    std::vector<size_t> sizes;
};

TEST(CodecExpander, WritesWholeWindowsThenTheRest)
{
    // An empty output causes no write at all, and an exact multiple of 8192 is not followed by an
    // empty one. 20000 splits into 2 * 8192 + 3616.
    const std::pair<size_t, std::vector<size_t>> cases[] = {{0, {}},
                                                            {1, {1}},
                                                            {8191, {8191}},
                                                            {8192, {8192}},
                                                            {8193, {8192, 1}},
                                                            {16384, {8192, 8192}},
                                                            {20000, {8192, 8192, 3616}}};
    auto state = freshState();
    for (const auto& [size, writes] : cases) {
        const Bytes stream = compress(*state, wordsText(size, 51));
        MemorySource source(stream.data(), stream.size());
        RecordingSink sink;
        EXPECT_EQ(Expand(*state, source, sink), CodecResult::Ok);
        EXPECT_EQ(sink.sizes, writes) << size << " bytes";
    }
}

TEST(CodecExpander, TakesStreaksOfLiteralsAcrossTheWindowEndAtEveryOffset)
{
    // A few literals and a copy first shift where the streak meets the end of the window.
    const size_t total = 8192 + 40 + 20;
    // The shortest lead and copy leave the most to fill: total - 4 literals.
    const Bytes bytes = randomBytes(total, 91);
    // Each leading literal moves the streak by 9 bits, so eight successive leads go through all
    // eight bit positions within a byte. The copy takes 18 bits whatever its length, so shift
    // moves the streak in the output only.
    for (unsigned lead = 1; lead <= 12; ++lead)
        for (unsigned shift = 3; shift <= 8; ++shift) {
            SCOPED_TRACE(testing::Message() << lead << " literals then a copy of " << shift);
            std::vector<Token> tokens(lead, lit(7));
            tokens.push_back(cp(shift, 1));
            // The copy at distance 1 repeats the literal 7, so literals and copy together give
            // lead + shift bytes of 7.
            Bytes expected(lead + shift, 7);
            for (size_t k = 0; expected.size() < total; ++k) {
                tokens.push_back(lit(bytes[k]));
                expected.push_back(bytes[k]);
            }
            const Bytes stream = pack(tokens);
            auto state = freshState();
            MemorySource source(stream.data(), stream.size());
            RecordingSink sink;
            ASSERT_EQ(Expand(*state, source, sink), CodecResult::Ok);
            ASSERT_EQ(sink.sizes, (std::vector<size_t>{8192, total - 8192}));
            ASSERT_EQ(expand(*state, stream), expected);
        }
}

TEST(CodecExpander, GivesAtMostSeventeenBytesPerEighteenBitsOfAnyInput)
{
    auto state = freshState();
    for (uint32_t seed = 0; seed < 50; ++seed) {
        const Bytes garbage = randomBytes(1 + seed * 37, seed);
        Bytes out;
        MemorySource source(garbage.data(), garbage.size());
        VectorSink sink(out);
        const CodecResult result = Expand(*state, source, sink);
        // Garbage may happen to contain an end marker, so Ok and InputEnded are both possible.
        // This sink does not refuse, so WriteFailed would be wrong.
        EXPECT_NE(result, CodecResult::WriteFailed);
        // The division rounds down and the added 17 covers a last token. For 38 bytes that is 304
        // / 18 = 16 tokens, so at most 16 * 17 + 17 = 289 bytes.
        EXPECT_LE(out.size(), garbage.size() * 8 / 18 * 17 + 17);
    }
}

// ---- sinks that refuse --------------------------------------------------------------------

// A fixed buffer that takes only copies, as BufferSink did before it lent its memory.
class CopyingSink final : public ByteSink
{
public:
    CopyingSink(uint8_t* buffer, size_t capacity) : m_inner(buffer, capacity) {}
    bool write(const uint8_t* src, size_t n) override { return m_inner.write(src, n); }
    size_t size() const { return m_inner.size(); }

private:
    // Held as a member and not a base class, so the expander sees a plain ByteSink and cannot ask
    // BufferSink for its memory.
    BufferSink m_inner;
};

TEST(CodecSink, RefusedWritesFailBothDirections)
{
    auto state = freshState();
    const Bytes source = wordsText(50000, 61);
    const Bytes stream = compress(*state, source);
    // Large enough for either direction and used by each case below. The capacity given to the
    // sink is what limits a case, not the size of this buffer.
    Bytes buffer(std::max(source.size(), stream.size()));

    // One byte short must fail just as no room does, so a refusal of the very last bytes has to be
    // noticed too.
    const std::pair<size_t, CodecResult> compressCases[] = {
        {0, CodecResult::WriteFailed},
        {stream.size() / 2, CodecResult::WriteFailed},
        {stream.size() - 1, CodecResult::WriteFailed},
        {stream.size(), CodecResult::Ok}};
    for (const auto& [capacity, result] : compressCases) {
        MemorySource in(source.data(), source.size());
        BufferSink out(buffer.data(), capacity);
        EXPECT_EQ(Compress(*state, in, out), result) << capacity;
    }

    // 8191 is one short of the first window. source.size() - 1 has room for the six whole windows,
    // 49152 bytes, and refuses just the last 848.
    const std::pair<size_t, CodecResult> expandCases[] = {
        {0, CodecResult::WriteFailed},
        {8191, CodecResult::WriteFailed},
        {source.size() - 1, CodecResult::WriteFailed},
        {source.size(), CodecResult::Ok}};
    for (const auto& [capacity, result] : expandCases) {
        MemorySource in(stream.data(), stream.size());
        BufferSink out(buffer.data(), capacity);
        EXPECT_EQ(Expand(*state, in, out), result) << capacity;
        if (result == CodecResult::Ok) {
            EXPECT_TRUE(std::equal(source.begin(), source.end(), buffer.begin()));
        }
        // Built in place or handed over, the sink ends up holding the same whole windows.
        Bytes copies(capacity);
        CopyingSink handed(copies.data(), capacity);
        EXPECT_EQ(expandInto(*state, stream, handed), result) << capacity;
        EXPECT_EQ(out.size(), handed.size()) << capacity;
        // Only the bytes the sinks report are compared, since buffer may still hold bytes from
        // earlier cases beyond them.
        EXPECT_TRUE(
            std::equal(copies.begin(), copies.begin() + long(handed.size()), buffer.begin()));
    }
}

// ---- bit packing --------------------------------------------------------------------------

TEST(CodecBits, WriterAndReaderAgreeWithPlainPackingAtAnyBufferSize)
{
    std::mt19937 rng(71);
    std::vector<std::pair<uint32_t, unsigned>> fields;
    for (int k = 0; k < 5000; ++k) {
        const unsigned widths[] = {1, 4, 8, 9, 13, 18, 32};
        const unsigned n = widths[rng() % std::size(widths)];
        // Shifting a 32-bit value by 32 is undefined, so the full width is handled apart. The mask
        // is needed because the value read back is later compared with v as a whole.
        fields.emplace_back(n == 32 ? uint32_t(rng()) : uint32_t(rng()) & ((1u << n) - 1), n);
    }
    // Plain reference: one bit at a time.
    Bytes plain;
    size_t bit = 0;
    for (const auto& [v, n] : fields)
        for (unsigned k = 0; k < n; ++k, ++bit) {
            if (bit % 8 == 0)
                plain.push_back(0);
            plain.back() |= uint8_t(((v >> k) & 1) << (bit % 8));
        }

    // The small buffers fill up after a field or two, so fields keep meeting the end of the
    // buffer. 6144 shows the same bytes with room to spare.
    for (const size_t capacity : {size_t(4), size_t(8), size_t(12), size_t(6144)}) {
        SCOPED_TRACE(capacity);
        Bytes written;
        VectorSink sink(written);
        Bytes buffer(capacity);
        BitWriter writer(sink, buffer.data(), capacity);
        for (const auto& [v, n] : fields)
            writer.put(v, n);
        // The last bits may still be in the writer or its buffer, so written is complete only
        // after finish().
        ASSERT_TRUE(writer.finish());
        EXPECT_EQ(written, plain);

        MemorySource source(written.data(), written.size());
        Bytes readBuffer(capacity + 5); // not a multiple of 8
        BitReader reader(source, readBuffer.data(), readBuffer.size());
        for (const auto& [v, n] : fields) {
            // Refills only when the next field is not fully there, so fields that straddle two
            // fills are covered at many bit positions.
            if (reader.count() < n)
                reader.fill();
            ASSERT_GE(reader.count(), n);
            const uint64_t mask = n == 32 ? 0xFFFFFFFFull : (1ull << n) - 1;
            ASSERT_EQ(reader.bits() & mask, v);
            reader.skip(n);
        }
        // Only the padding remains, and nothing beyond it.
        EXPECT_LT(reader.fill(), 8u);
        EXPECT_EQ(reader.bits(), 0u);
    }
}

TEST(CodecBits, TokensGoOutAsTheirFieldsWouldAtAnyBufferSize)
{
    // Literals (bit 0 clear, 9 bits) and copies (bit 0 set, 18 bits), handed over in runs of
    // any length between single fields, against the same fields one by one.
    std::mt19937 rng(72);
    std::vector<uint32_t> tokens(4000);
    // Whole tokens with their fields in place: a copy of length 9 at distance 1 is 1 | 6 << 1 | 1
    // << 5 = 45. The remainder by 15 keeps the length code at 14 or less, so no token looks like
    // the end marker.
    for (uint32_t& t : tokens)
        t = rng() % 3 == 0 ? (rng() & 0xFF) << 1 : 1u | (rng() % 15) << 1 | (rng() & 0x1FFF) << 5;
    for (const size_t capacity : {size_t(4), size_t(8), size_t(12), size_t(6144)}) {
        SCOPED_TRACE(capacity);
        Bytes plain, packed;
        VectorSink plainSink(plain), packedSink(packed);
        Bytes plainBuffer(capacity), packedBuffer(capacity);
        BitWriter one(plainSink, plainBuffer.data(), capacity);
        BitWriter many(packedSink, packedBuffer.data(), capacity);
        for (size_t k = 0; k < tokens.size();) {
            // Runs have 0 to 39 tokens, so empty runs are handed over as well, and the last one is
            // cut to what is left.
            const size_t n = std::min<size_t>(rng() % 40, tokens.size() - k);
            for (size_t j = k; j < k + n; ++j)
                one.put(tokens[j], (tokens[j] & 1) != 0 ? 18 : 9);
            many.putTokens(tokens.data() + k, n);
            k += n;
            // Seven bits change the position within the byte, so the runs start at varying
            // offsets. The value is drawn once and given to both writers.
            const uint32_t between = rng() & 0x7F; // a field of another width in between
            one.put(between, 7);
            many.put(between, 7);
        }
        ASSERT_TRUE(one.finish());
        ASSERT_TRUE(many.finish());
        EXPECT_EQ(packed, plain);
    }
}

// ---- telling a whole stream ---------------------------------------------------------------

namespace {

// The default limit is the largest possible, so output size plays no part unless a test passes its
// own.
StreamScan scan(CodecState& state, const Bytes& stream, uint64_t limit = UINT64_MAX)
{
    MemorySource source(stream.data(), stream.size());
    return ScanStream(state, source, limit);
}

} // namespace

TEST(CodecScan, TellsAWholeStreamFromOneThatIsCutOrFollowedByMore)
{
    auto state = freshState();
    for (const size_t size : {size_t(0), size_t(1), size_t(8192), size_t(20000)}) {
        SCOPED_TRACE(size);
        const Bytes stream = compress(*state, wordsText(size, 81));
        const StreamScan whole = scan(*state, stream);
        EXPECT_EQ(whole.outcome, StreamScan::Whole);
        EXPECT_EQ(whole.output, size);
        // The limit is inclusive: an output of exactly that size is still whole, and one byte less
        // makes it too large.
        EXPECT_EQ(scan(*state, stream, size).outcome, StreamScan::Whole);
        // For an empty output size - 1 would wrap round to the largest value and set no limit.
        if (size > 0) {
            EXPECT_EQ(scan(*state, stream, size - 1).outcome, StreamScan::TooLarge);
        }
        // A single zero byte already counts as more, although the expander would ignore it.
        for (const Bytes& trailer : {Bytes{0x00}, Bytes{0x00, 0x00, 0x00}, stream}) {
            Bytes longer = stream;
            longer.insert(longer.end(), trailer.begin(), trailer.end());
            EXPECT_EQ(scan(*state, longer).outcome, StreamScan::NotWhole);
        }
        // Stricter than the expander, which accepts a stream that has lost only the marker's
        // distance bits. Here each missing byte makes it cut.
        for (size_t cut = 0; cut < stream.size(); ++cut)
            ASSERT_EQ(scan(*state, Bytes(stream.begin(), stream.begin() + cut)).outcome,
                      StreamScan::Cut)
                << "cut at " << cut;
    }
}

TEST(CodecScan, WantsTheMarkersBitsAndItsPaddingZero)
{
    // One literal 'a' and the end marker; the expander takes every one of them.
    const std::pair<Bytes, StreamScan::Outcome> cases[] = {
        {{0xC2, 0x3E, 0x00, 0x00}, StreamScan::Whole},
        {{0xC2, 0x3E, 0x01, 0x00}, StreamScan::NotWhole}, // a distance bit of the marker
        {{0xC2, 0x3E, 0x00, 0x04}, StreamScan::NotWhole}, // its last distance bit
        {{0xC2, 0x3E, 0x00, 0x08}, StreamScan::NotWhole}, // a padding bit
        {{0xC2, 0x3E}, StreamScan::Cut},                  // the marker without its distance
    };
    auto state = freshState();
    for (const auto& [stream, outcome] : cases) {
        SCOPED_TRACE(testing::PrintToString(stream));
        EXPECT_EQ(scan(*state, stream).outcome, outcome);
        // The expander gives the same single byte for each case, so the differences above are the
        // scan's alone.
        EXPECT_EQ(expand(*state, stream), Bytes{0x61});
    }
}

TEST(CodecScan, CountsWhatTheExpanderGivesForAnyInput)
{
    auto state = freshState();
    for (uint32_t seed = 0; seed < 200; ++seed) {
        Bytes input = randomBytes(1 + seed % 40, seed);
        // Random bytes seldom make a whole stream, so every second input is packed properly. Its
        // copy has length 3 to 17 and mostly reaches before the start, which must not change the
        // count.
        if (seed % 2 == 0)
            input = pack({lit(uint8_t(seed)), cp(3 + seed % 15, 1 + seed)});
        Bytes out;
        MemorySource source(input.data(), input.size());
        VectorSink sink(out);
        const CodecResult expanded = Expand(*state, source, sink);
        const StreamScan found = scan(*state, input);
        SCOPED_TRACE(seed);
        // Checked in this direction only, because Ok does not mean whole: the expander also
        // accepts trailing bytes.
        if (found.outcome == StreamScan::Whole) {
            EXPECT_EQ(expanded, CodecResult::Ok);
            EXPECT_EQ(found.output, out.size());
        }
        // The reverse does not hold either: C2 3E is cut for the scan and Ok for the expander.
        if (expanded == CodecResult::InputEnded) {
            EXPECT_EQ(found.outcome, StreamScan::Cut);
        }
    }
}
