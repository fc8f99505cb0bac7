#pragma once

#include <cstdint>
#include <vector>

namespace orvane::codec::reference {

/**
 * The compressor and the expander done plainly, one step at a time: a back-link table with
 * unlinking, a full chain walk with its probe count, a 16-bit bit accumulator, a byte-at-a-time
 * bit reader. It keeps its window and tables from call to call as the library does, so a
 * sequence of calls in one model gives what the same sequence gives in one library state.
 * About 42 KB: allocate it on the heap.
 */
class CodecModel
{
public:
    using Bytes = std::vector<uint8_t>;

    /** The whole stream of src, end marker and padding included. */
    Bytes compress(const Bytes& src);

    /**
     * The bytes stream expands to; ok tells whether its end marker was reached. When it was
     * not, only the whole windows written before the input ended are returned.
     */
    Bytes expand(const Bytes& stream, bool* ok);

    /** Ring positions 0..8191, then the 17 guard bytes. */
    uint8_t window[8192 + 17] = {};

private:
    void enter(unsigned s, unsigned n);
    void code(unsigned s, unsigned n);
    void emit(unsigned value, unsigned n);

    uint16_t m_buckets[1024] = {};
    uint16_t m_next[8192] = {};
    uint16_t m_back[8192] = {};
    Bytes* m_out = nullptr;
    uint16_t m_acc = 0;
    unsigned m_count = 0;
};

} // namespace orvane::codec::reference
