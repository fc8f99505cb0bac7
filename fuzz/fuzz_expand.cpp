// Any bytes as a compressed stream: no crash, no access outside the window, output bounded by
// the input, whole windows before the final part; a stream the scan finds whole expands to the
// bytes it counted, and one the expander finds cut is cut for the scan too. Built in the memory
// of a sink with room for the bound instead: the same bytes, the same result, the same window.

#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/expander.h"
#include "codec/stream_scan.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

class CheckingSink final : public orvane::codec::ByteSink
{
public:
    bool write(const uint8_t* src, size_t n) override
    {
        // Only the last write may be shorter than a window, and it is never empty.
        if (m_short || n == 0 || n > orvane::codec::kWindowSize)
            __builtin_trap();
        m_short = n < orvane::codec::kWindowSize;
        bytes.insert(bytes.end(), src, src + n);
        total += n;
        return true;
    }
    size_t total = 0;
    std::vector<uint8_t> bytes;

private:
    bool m_short = false;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Kept from input to input, as the library keeps its tables from call to call.
    static auto* state = new orvane::codec::CodecState();
    static auto* placing = new orvane::codec::CodecState();
    *placing = *state;
    orvane::codec::MemorySource source(data, size);
    CheckingSink sink;
    const auto result = orvane::codec::Expand(*state, source, sink);
    if (result == orvane::codec::CodecResult::WriteFailed)
        __builtin_trap();
    {
        std::vector<uint8_t> placed((size * 8 / 18 + 1) * 17);
        orvane::codec::MemorySource placedSource(data, size);
        orvane::codec::BufferSink place(placed.data(), placed.size());
        if (orvane::codec::Expand(*placing, placedSource, place) != result ||
            place.size() != sink.total ||
            !std::equal(sink.bytes.begin(), sink.bytes.end(), placed.begin()) ||
            std::memcmp(placing->window, state->window, orvane::codec::kWindowSize) != 0)
            __builtin_trap();
    }
    // Every token takes at least 9 bits and gives at most 17 bytes per 18 bits.
    if (sink.total > (size * 8 / 18 + 1) * 17)
        __builtin_trap();
    orvane::codec::MemorySource again(data, size);
    const orvane::codec::StreamScan scan = orvane::codec::ScanStream(*state, again, UINT64_MAX);
    if (scan.outcome == orvane::codec::StreamScan::Whole &&
        (result != orvane::codec::CodecResult::Ok || scan.output != sink.total))
        __builtin_trap();
    if (result == orvane::codec::CodecResult::InputEnded &&
        scan.outcome != orvane::codec::StreamScan::Cut)
        __builtin_trap();
    return 0;
}
