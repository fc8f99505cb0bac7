// The library against the plain model: the same calls, one after the other in one state, must
// give the same streams, the same expanded bytes and leave the same window. The input is a
// list of pieces, each a two-byte header and its bytes:
//   flags: bit 0 expand (else compress); bit 1 expand the last stream compressed instead of
//          the piece's bytes; bits 2..5 the piece is repeated 1..16 times; bit 6 each repeat
//          changes one byte, so that near-repeats reach across the window's end; bit 7 expand
//          in place, into the memory of a sink with room for just the bytes the model gives
//   length: the piece has 1 + 8 * length bytes (fewer at the end of the input)

#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/compressor.h"
#include "codec/expander.h"
#include "codec/reference/codec_model.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace orvane::codec;

Bytes piece(const uint8_t* data, size_t size, unsigned flags)
{
    const unsigned repeats = 1 + ((flags >> 2) & 15);
    Bytes out;
    for (unsigned k = 0; k < repeats; ++k) {
        out.insert(out.end(), data, data + size);
        if ((flags & 0x40) != 0 && size != 0)
            out[out.size() - size + k % size] += uint8_t(k);
    }
    return out;
}

void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Fresh on every input, so that a finding repeats from its input alone.
    auto state = std::make_unique<CodecState>();
    auto model = std::make_unique<reference::CodecModel>();
    Bytes lastStream;

    size_t at = 0;
    while (at + 2 <= size) {
        const unsigned flags = data[at];
        const size_t length = std::min<size_t>(1 + 8 * size_t(data[at + 1]), size - at - 2);
        at += 2;
        const Bytes bytes = piece(data + at, length, flags);
        at += length;

        if ((flags & 1) == 0) {
            Bytes stream;
            MemorySource source(bytes.data(), bytes.size());
            VectorSink sink(stream);
            check(Compress(*state, source, sink) == CodecResult::Ok);
            check(stream == model->compress(bytes));
            lastStream = stream;
        } else {
            const Bytes& input = (flags & 2) != 0 ? lastStream : bytes;
            bool ok = false;
            const Bytes expected = model->expand(input, &ok);
            Bytes out;
            MemorySource source(input.data(), input.size());
            CodecResult result;
            if ((flags & 0x80) != 0) {
                out.resize(expected.size());
                BufferSink sink(out.data(), out.size());
                result = Expand(*state, source, sink);
                out.resize(sink.size());
            } else {
                VectorSink sink(out);
                result = Expand(*state, source, sink);
            }
            check(out == expected);
            check(result == (ok ? CodecResult::Ok : CodecResult::InputEnded));
        }
        check(std::memcmp(state->window, model->window, sizeof model->window) == 0);
    }
    return 0;
}
