#include "codec/bit_io.h"

namespace orvane::codec {

void BitWriter::flush()
{
    if (!m_failed && m_pos != 0 && !m_sink.write(m_buffer, m_pos))
        m_failed = true;
    m_pos = 0;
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
