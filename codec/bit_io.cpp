#include "codec/bit_io.h"

namespace orvane::codec {

void BitWriter::flush()
{
    if (!m_failed && m_pos != 0 && !m_sink.write(m_buffer, m_pos))
        m_failed = true;
    m_pos = 0;
}

void BitWriter::putTokens(const uint32_t* tokens, size_t n)
{
    // The state in locals: stores into the buffer could alias the members, which would be
    // reloaded after every token.
    uint8_t* const buffer = m_buffer;
    const size_t capacity = m_capacity;
    uint64_t acc = m_acc;
    unsigned count = m_count;
    size_t pos = m_pos;
    size_t k = 0;
    if (n >= 3 && pos + 16 <= capacity) {
        // Three tokens at a time, at most 54 bits on top of fewer than 8 held, going out in
        // whole bytes while the buffer has room for an 8-byte store.
        detail::storeLittle64(buffer + pos, acc);
        pos += count >> 3;
        acc >>= count & ~7u;
        count &= 7;
        for (; k + 3 <= n && pos + 16 <= capacity; k += 3) {
            const uint32_t t0 = tokens[k], t1 = tokens[k + 1], t2 = tokens[k + 2];
            const unsigned n0 = 9 + 9 * (t0 & 1), n1 = 9 + 9 * (t1 & 1), n2 = 9 + 9 * (t2 & 1);
            acc |= (uint64_t(t0) | uint64_t(t1) << n0 | uint64_t(t2) << (n0 + n1)) << count;
            count += n0 + n1 + n2;
            detail::storeLittle64(buffer + pos, acc);
            pos += count >> 3;
            acc >>= count & ~7u;
            count &= 7;
        }
        // Back to whole 4-byte words before the position, as put() keeps them.
        const unsigned back = unsigned(pos & 3);
        pos -= back;
        for (unsigned b = back; b-- > 0;)
            acc = acc << 8 | buffer[pos + b];
        count += 8 * back;
    }
    for (; k < n; ++k) {
        const uint32_t token = tokens[k];
        acc |= uint64_t(token) << count;
        count += (token & 1) != 0 ? 18 : 9;
        detail::storeLittle32(buffer + pos, uint32_t(acc));
        const unsigned whole = count >= 32 ? 32 : 0;
        pos += whole / 8;
        acc >>= whole;
        count -= whole;
        if (pos == capacity) {
            m_pos = pos;
            flush();
            pos = m_pos;
        }
    }
    m_acc = acc;
    m_count = count;
    m_pos = pos;
}

bool BitWriter::finish()
{
    // At most 31 bits are held: they fit whole bytes behind a flushed or part-filled buffer.
    if (m_pos + 4 > m_capacity)
        flush();
    while (m_count > 0) {
        m_buffer[m_pos++] = uint8_t(m_acc);
        m_acc >>= 8;
        m_count = m_count > 8 ? m_count - 8 : 0;
    }
    m_acc = 0;
    flush();
    return !m_failed;
}

unsigned BitReader::fillSlowly()
{
    while (m_count <= 56) {
        if (m_pos == m_end) {
            if (m_ended)
                break;
            const size_t got = m_source.read(m_buffer, m_capacity);
            if (got < m_capacity)
                m_ended = true;
            m_pos = m_buffer;
            m_end = m_buffer + got;
            if (got == 0)
                break;
        }
        m_acc |= uint64_t(*m_pos++) << m_count;
        m_count += 8;
    }
    return m_count;
}

} // namespace orvane::codec
