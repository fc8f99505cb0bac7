// The codec against zlib and libdeflate on the same inputs, all in memory.

#include "map_bitmap.h"
#include "sample_text.h"

#include "codec/byte_stream.h"
#include "codec/codec_state.h"
#include "codec/compressor.h"
#include "codec/expander.h"

#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using namespace orvane::codec;

// Each input is made on first use and kept for the whole run, so all codecs work on the same
// bytes. The returned reference stays valid, as a std::map does not move its elements when others
// are added. A name other than the three listed gives 1 << 20 = 1,048,576 random bytes, which is
// how "random1M" is served.
const Bytes& input(const std::string& name)
{
    static std::map<std::string, Bytes> made;
    auto it = made.find(name);
    if (it == made.end()) {
        Bytes data = name == "map576"     ? orvane::bench::MapBitmap(576)
                     : name == "map2016"  ? orvane::bench::MapBitmap(2016)
                     : name == "text256K" ? orvane::bench::EnglishText(256 << 10)
                                          : orvane::bench::RandomBytes(1 << 20);
        it = made.emplace(name, std::move(data)).first;
    }
    return it->second;
}

// Throughput counts original bytes in both directions, so compressing and expanding rates can be
// compared. The ratio is compressed over original: 262,144 bytes packed into 65,536 give 0.25, and
// smaller is better.
void report(benchmark::State& state, size_t original, size_t compressed)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(original));
    state.counters["compressed"] = double(compressed);
    state.counters["ratio"] = double(compressed) / double(original);
}

// Returns the compressed size, with 0 standing for failure. The buffer must already have its full
// size, because the sink writes into it and does not enlarge the vector.
size_t compressOnce(CodecState& codec, const Bytes& data, Bytes& out)
{
    MemorySource source(data.data(), data.size());
    BufferSink sink(out.data(), out.size());
    if (Compress(codec, source, sink) != CodecResult::Ok)
        return 0;
    return sink.size();
}

void BM_Compress(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    // The codec state and the output buffer are made before the loop, so their allocation is not
    // timed and each run reuses them.
    auto codec = std::make_unique<CodecState>();
    Bytes out(MaxCompressedSize(data.size()));
    size_t size = 0;
    for (auto _ : state) {
        size = compressOnce(*codec, data, out);
        // Keeps the optimiser from dropping work whose result is otherwise unread inside the loop.
        benchmark::DoNotOptimize(out.data());
    }
    if (size == 0)
        state.SkipWithError("compression failed");
    report(state, data.size(), size);
}

void BM_Expand(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    auto codec = std::make_unique<CodecState>();
    Bytes packed(MaxCompressedSize(data.size()));
    // The buffer starts at the worst-case size and is cut to the bytes really written, so the
    // expander is given exactly the compressed stream. A failed compression leaves it empty.
    packed.resize(compressOnce(*codec, data, packed));
    Bytes out(data.size());
    bool ok = true;
    for (auto _ : state) {
        MemorySource source(packed.data(), packed.size());
        BufferSink sink(out.data(), out.size());
        ok = Expand(*codec, source, sink) == CodecResult::Ok && sink.size() == data.size();
        benchmark::DoNotOptimize(out.data());
    }
    // The full comparison with the input is made once, after the loop, to keep it out of the
    // measured time.
    if (!ok || out != data)
        state.SkipWithError("expansion failed");
    report(state, data.size(), packed.size());
}

// zlib streams as compress2() writes them, each set up once and reset per run.
size_t zlibCompress(z_stream& z, const Bytes& data, Bytes& out)
{
    // Readies the stream for new data but keeps its level and allocated memory, so the set-up cost
    // stays outside the measurement.
    deflateReset(&z);
    // The cast is needed where zlib declares next_in as a pointer to non-const; deflate only reads
    // from it.
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = uInt(data.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    // Z_FINISH asks for the whole stream in one call. Any result but Z_STREAM_END, such as a full
    // output buffer, is reported as 0.
    return deflate(&z, Z_FINISH) == Z_STREAM_END ? out.size() - z.avail_out : 0;
}

void BM_ZlibCompress1(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    z_stream z{};
    deflateInit(&z, 1);
    // The bound is asked for after deflateInit(), as it depends on the stream's settings. It is
    // large enough for the single call in zlibCompress().
    Bytes out(deflateBound(&z, uLong(data.size())));
    size_t size = 0;
    for (auto _ : state) {
        size = zlibCompress(z, data, out);
        benchmark::DoNotOptimize(out.data());
    }
    deflateEnd(&z);
    if (size == 0)
        state.SkipWithError("deflate failed");
    report(state, data.size(), size);
}

void BM_ZlibInflate(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    z_stream d{};
    deflateInit(&d, 1);
    Bytes packed(deflateBound(&d, uLong(data.size())));
    // The input is packed once by zlib itself at level 1, before timing starts, so only inflation
    // is measured.
    packed.resize(zlibCompress(d, data, packed));
    deflateEnd(&d);

    z_stream z{};
    inflateInit(&z);
    Bytes out(data.size());
    bool ok = true;
    for (auto _ : state) {
        // Needed before each run, because the previous one left the stream at its end. The
        // pointers and counts are set again since inflate() moves them.
        inflateReset(&z);
        z.next_in = packed.data();
        z.avail_in = uInt(packed.size());
        z.next_out = out.data();
        z.avail_out = uInt(out.size());
        ok = inflate(&z, Z_FINISH) == Z_STREAM_END;
        benchmark::DoNotOptimize(out.data());
    }
    inflateEnd(&z);
    if (!ok || out != data)
        state.SkipWithError("inflate failed");
    report(state, data.size(), packed.size());
}

// libdeflate level 1, with its compressor or decompressor made once.
struct Libdeflate
{
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(1);
    libdeflate_decompressor* decompressor = libdeflate_alloc_decompressor();
    ~Libdeflate()
    {
        libdeflate_free_compressor(compressor);
        libdeflate_free_decompressor(decompressor);
    }
    Libdeflate() = default;
    // Copying is forbidden because two objects would then free the same compressor and
    // decompressor.
    Libdeflate(const Libdeflate&) = delete;
    Libdeflate& operator=(const Libdeflate&) = delete;

    // Returns 0 when the result does not fit into out. The stream is raw deflate without the
    // header and checksum that the zlib benchmarks write, so sizes differ by those few bytes too.
    size_t compress(const Bytes& data, Bytes& out)
    {
        return libdeflate_deflate_compress(compressor, data.data(), data.size(), out.data(),
                                           out.size());
    }
    // Allocates for the worst case, then shrinks to the real size; a failure gives an empty
    // vector.
    Bytes compressed(const Bytes& data)
    {
        Bytes out(libdeflate_deflate_compress_bound(compressor, data.size()));
        out.resize(compress(data, out));
        return out;
    }
};

void BM_LibdeflateCompress1(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    Libdeflate deflate;
    Bytes out(libdeflate_deflate_compress_bound(deflate.compressor, data.size()));
    size_t size = 0;
    for (auto _ : state) {
        size = deflate.compress(data, out);
        benchmark::DoNotOptimize(out.data());
    }
    if (size == 0)
        state.SkipWithError("libdeflate compression failed");
    report(state, data.size(), size);
}

void BM_LibdeflateExpand(benchmark::State& state, const char* name)
{
    const Bytes& data = input(name);
    Libdeflate deflate;
    const Bytes packed = deflate.compressed(data);
    Bytes out(data.size());
    bool ok = !packed.empty();
    for (auto _ : state) {
        // Given this pointer, libdeflate accepts output shorter than the buffer as a success, so
        // the size is compared separately.
        size_t got = 0;
        ok = libdeflate_deflate_decompress(deflate.decompressor, packed.data(), packed.size(),
                                           out.data(), out.size(), &got) == LIBDEFLATE_SUCCESS &&
             got == data.size();
        benchmark::DoNotOptimize(out.data());
    }
    if (!ok || out != data)
        state.SkipWithError("libdeflate expansion failed");
    report(state, data.size(), packed.size());
}

} // namespace

// In each registration the second argument becomes part of the benchmark's name and the string is
// what the function receives. The string must match a name known to input(), or the random bytes
// are used instead.
BENCHMARK_CAPTURE(BM_Compress, map576, "map576");
BENCHMARK_CAPTURE(BM_Compress, map2016, "map2016");
BENCHMARK_CAPTURE(BM_Compress, text256K, "text256K");
BENCHMARK_CAPTURE(BM_Compress, random1M, "random1M");
BENCHMARK_CAPTURE(BM_Expand, map576, "map576");
BENCHMARK_CAPTURE(BM_Expand, map2016, "map2016");
BENCHMARK_CAPTURE(BM_Expand, text256K, "text256K");
BENCHMARK_CAPTURE(BM_Expand, random1M, "random1M");
// The zlib and libdeflate cases repeat the same four inputs, so every codec has a row for each of
// them in both directions.
BENCHMARK_CAPTURE(BM_ZlibCompress1, map576, "map576");
BENCHMARK_CAPTURE(BM_ZlibCompress1, map2016, "map2016");
BENCHMARK_CAPTURE(BM_ZlibCompress1, text256K, "text256K");
BENCHMARK_CAPTURE(BM_ZlibCompress1, random1M, "random1M");
BENCHMARK_CAPTURE(BM_ZlibInflate, map576, "map576");
BENCHMARK_CAPTURE(BM_ZlibInflate, map2016, "map2016");
BENCHMARK_CAPTURE(BM_ZlibInflate, text256K, "text256K");
BENCHMARK_CAPTURE(BM_ZlibInflate, random1M, "random1M");
BENCHMARK_CAPTURE(BM_LibdeflateCompress1, map576, "map576");
BENCHMARK_CAPTURE(BM_LibdeflateCompress1, map2016, "map2016");
BENCHMARK_CAPTURE(BM_LibdeflateCompress1, text256K, "text256K");
BENCHMARK_CAPTURE(BM_LibdeflateCompress1, random1M, "random1M");
BENCHMARK_CAPTURE(BM_LibdeflateExpand, map576, "map576");
BENCHMARK_CAPTURE(BM_LibdeflateExpand, map2016, "map2016");
BENCHMARK_CAPTURE(BM_LibdeflateExpand, text256K, "text256K");
BENCHMARK_CAPTURE(BM_LibdeflateExpand, random1M, "random1M");
