#include "codec/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace orvane::codec {

size_t MemorySource::read(uint8_t* dst, size_t n)
{
    const size_t count = std::min(n, m_size - m_pos);
    if (count != 0)
        std::memcpy(dst, m_data + m_pos, count);
    m_pos += count;
    // The next read is likely the same size: fetch it while this one is worked on.
    for (size_t k = 0; k < n && m_pos + k < m_size; k += 64)
        __builtin_prefetch(m_data + m_pos + k);
    return count;
}

bool VectorSink::write(const uint8_t* src, size_t n)
{
    m_out.insert(m_out.end(), src, src + n);
    return true;
}

bool BufferSink::write(const uint8_t* src, size_t n)
{
    if (n > m_capacity - m_size)
        return false;
    if (n != 0)
        std::memcpy(m_buffer + m_size, src, n);
    m_size += n;
    return true;
}

bool LimitedSink::write(const uint8_t* src, size_t n)
{
    if (n > m_limit - m_written) {
        m_passed = true;
        return false;
    }
    m_written += n;
    return m_sink.write(src, n);
}

size_t FileSource::read(uint8_t* dst, size_t n)
{
    if (m_done)
        return 0;
    const size_t count = std::fread(dst, 1, n, m_file);
    // A short read is the end (or a read error, which counts as the end).
    if (count < n)
        m_done = true;
    return count;
}

bool FileSink::write(const uint8_t* src, size_t n)
{
    return std::fwrite(src, 1, n, m_file) == n;
}

} // namespace orvane::codec
