#pragma once

#include "codec/byte_stream.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvane::codec {

namespace detail {
inline uint64_t loadLittle64(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    return v;
}
inline void storeLittle64(uint8_t* p, uint64_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap64(v);
    std::memcpy(p, &v, sizeof v);
}
inline void storeLittle32(uint8_t* p, uint32_t v)
{
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    std::memcpy(p, &v, sizeof v);
}
} // namespace detail

/**
 * Packs fields least significant bit first into bytes: the first bit of the stream is bit 0 of the
 * first byte. Bytes are gathered in the caller's buffer and handed to the sink whenever it is
 * full. After the sink has refused bytes, nothing more is handed to it.
 */
class BitWriter
{
public:
    /** capacity must be a non-zero multiple of 4. The buffer and sink must outlive the writer. */
    BitWriter(ByteSink& sink, uint8_t* buffer, size_t capacity)
        : m_sink(sink), m_buffer(buffer), m_capacity(capacity)
    {
    }

    /** Appends the n low bits of value (n at most 32; value must fit in n bits). */
    void put(uint32_t value, unsigned n)
    {
        m_acc |= uint64_t(value) << m_count;
        m_count += n;
        // The low four bytes are stored every time and kept once they are whole: no branch
        // on a pattern of token sizes.
        detail::storeLittle32(m_buffer + m_pos, uint32_t(m_acc));
        const unsigned whole = m_count >= 32 ? 32 : 0;
        m_pos += whole / 8;
        m_acc >>= whole;
        m_count -= whole;
        if (m_pos == m_capacity)
            flush();
    }

    /**
     * Appends n tokens of the compressed stream, each as put() would: one with bit 0 clear
     * (a literal) takes 9 bits, one with bit 0 set (a copy) 18.
     */
    void putTokens(const uint32_t* tokens, size_t n);

    /** Pads the last byte with 0 bits and hands everything to the sink; false if it ever refused.
     */
    bool finish();

    /** True once the sink has refused bytes. */
    bool failed() const { return m_failed; }

private:
    void flush();

    ByteSink& m_sink;
    uint8_t* m_buffer;
    size_t m_capacity;
    size_t m_pos = 0;
    uint64_t m_acc = 0;
    unsigned m_count = 0; // below 32 between calls
    bool m_failed = false;
};

/**
 * Takes fields least significant bit first from a byte source, reading it through the caller's
 * buffer. Reads ahead of the bits taken, never past what the source gives.
 */
class BitReader
{
public:
    /** capacity must be at least 8. The buffer and source must outlive the reader. */
    BitReader(ByteSource& source, uint8_t* buffer, size_t capacity)
        : m_source(source), m_buffer(buffer), m_capacity(capacity), m_pos(buffer), m_end(buffer)
    {
    }

    /** Bits held; fewer than asked for by fill() only at the end of the input. */
    unsigned count() const { return m_count; }

    /** The held bits, the next bit of the stream at bit 0; bits from count() upward are 0. */
    uint64_t bits() const { return m_acc; }

    /** Drops the next n held bits (n at most count()). */
    void skip(unsigned n)
    {
        m_acc >>= n;
        m_count -= n;
    }

    /**
     * The reader's state for a loop that keeps it in locals, refilling only from the bytes
     * already in the buffer; the reader goes on from it after resume().
     */
    class Cursor
    {
    public:
        uint64_t bits() const { return m_acc; }
        unsigned count() const { return m_count; }
        void skip(unsigned n)
        {
            m_acc >>= n;
            m_count -= n;
        }
        /** Whether refill() may be called: 8 bytes are left in the buffer. */
        bool canRefill() const { return m_end - m_pos >= 8; }
        /** Tops the held bits up to at least 56, leaving bits above count() that are the next
         * ones of the stream (so that the next refill sets them again alike). */
        void refillAhead()
        {
            m_acc |= detail::loadLittle64(m_pos) << m_count;
            m_pos += (63 - m_count) >> 3;
            m_count |= 56;
        }
        /** Tops the held bits up to at least 56. */
        void refill()
        {
            const unsigned bytes = (63 - m_count) >> 3;
            m_acc |= (detail::loadLittle64(m_pos) & ((uint64_t(1) << (8 * bytes)) - 1)) << m_count;
            m_count += 8 * bytes;
            m_pos += bytes;
        }

    private:
        friend class BitReader;
        uint64_t m_acc;
        unsigned m_count;
        const uint8_t* m_pos;
        const uint8_t* m_end;
    };

    Cursor cursor() const
    {
        Cursor c;
        c.m_acc = m_acc;
        c.m_count = m_count;
        c.m_pos = m_pos;
        c.m_end = m_end;
        return c;
    }

    void resume(const Cursor& c)
    {
        m_acc = c.m_acc & ((uint64_t(1) << c.m_count) - 1); // only the bits it counts
        m_count = c.m_count;
        m_pos = c.m_pos;
    }

    /** Tops the held bits up to at least 56 as far as the input allows; returns count(). */
    unsigned fill()
    {
        if (m_end - m_pos >= 8) {
            Cursor c = cursor();
            c.refill();
            resume(c);
            return m_count;
        }
        return fillSlowly();
    }

private:
    unsigned fillSlowly();

    ByteSource& m_source;
    uint8_t* m_buffer;
    size_t m_capacity;
    const uint8_t* m_pos;
    const uint8_t* m_end;
    uint64_t m_acc = 0;
    unsigned m_count = 0;
    bool m_ended = false;
};

} // namespace orvane::codec
