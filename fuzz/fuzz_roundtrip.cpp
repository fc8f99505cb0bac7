// Any bytes compressed and expanded again come back unchanged, whatever earlier inputs left in
// the tables, and never take more than 9 bits a byte; one expansion hands windows to its sink,
// the other builds the bytes in the sink's memory. The input is repeated (its first byte
// says how often) so that sources pass the window's end and copies reach across it.

#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/compressor.h"
#include "codec/expander.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orvane::codec;
    // Two sets of tables that keep what earlier inputs left: one compresses, both expand.
    static auto* writer = new CodecState();
    static auto* reader = new CodecState();

    const size_t copies = size == 0 ? 1 : 1 + data[0] % 16;
    std::vector<uint8_t> input;
    for (size_t k = 0; k < copies; ++k)
        input.insert(input.end(), data, data + size);

    std::vector<uint8_t> stream;
    {
        MemorySource source(input.data(), input.size());
        VectorSink sink(stream);
        if (Compress(*writer, source, sink) != CodecResult::Ok)
            __builtin_trap();
    }
    if (stream.size() > MaxCompressedSize(input.size()))
        __builtin_trap();

    {
        std::vector<uint8_t> back;
        MemorySource source(stream.data(), stream.size());
        VectorSink sink(back);
        if (Expand(*writer, source, sink) != CodecResult::Ok || back != input)
            __builtin_trap();
    }
    {
        // Built in place, in memory with room for exactly the input.
        std::vector<uint8_t> back(input.size());
        MemorySource source(stream.data(), stream.size());
        BufferSink sink(back.data(), back.size());
        if (Expand(*reader, source, sink) != CodecResult::Ok || sink.size() != input.size() ||
            back != input)
            __builtin_trap();
    }
    return 0;
}
