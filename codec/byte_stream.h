#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace orvane::codec {

/** Where the codec reads bytes from. */
class ByteSource
{
public:
    virtual ~ByteSource() = default;
    /**
     * Copies up to n bytes into dst and returns how many. Fewer than n only when the data ended
     * or could not be read; after that every call returns 0. Never writes past dst[n - 1].
     */
    virtual size_t read(uint8_t* dst, size_t n) = 0;
};

/** Where the codec writes bytes to. */
class ByteSink
{
public:
    virtual ~ByteSink() = default;
    /** Takes all n bytes of src, or returns false when they cannot all be written. */
    virtual bool write(const uint8_t* src, size_t n) = 0;
    /**
     * The sink's own memory right after the bytes it holds, for a writer that builds its
     * output there instead of handing it over: sets room to how many bytes may be written and
     * returns where, or returns nullptr with room 0 when the sink keeps no such memory. Bytes
     * written there are the sink's only once commit() takes them.
     */
    virtual uint8_t* space(size_t& room)
    {
        room = 0;
        return nullptr;
    }
    /** Takes the first n bytes written at space() (n at most its room) as written. */
    virtual void commit(size_t n) { (void)n; }
};

/** Reads a caller's buffer, which must outlive it. */
class MemorySource final : public ByteSource
{
public:
    MemorySource(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    size_t read(uint8_t* dst, size_t n) override;

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

/** Appends to a caller's vector. */
class VectorSink final : public ByteSink
{
public:
    explicit VectorSink(std::vector<uint8_t>& out) : m_out(out) {}
    bool write(const uint8_t* src, size_t n) override;

private:
    std::vector<uint8_t>& m_out;
};

/** Writes into a caller's fixed buffer and refuses what does not fit, as a full disk would. */
class BufferSink final : public ByteSink
{
public:
    BufferSink(uint8_t* buffer, size_t capacity) : m_buffer(buffer), m_capacity(capacity) {}
    bool write(const uint8_t* src, size_t n) override;
    uint8_t* space(size_t& room) override
    {
        room = m_capacity - m_size;
        return m_buffer + m_size;
    }
    void commit(size_t n) override { m_size += n; }
    size_t size() const { return m_size; }
    void clear() { m_size = 0; }

private:
    uint8_t* m_buffer;
    size_t m_capacity;
    size_t m_size = 0;
};

/** Passes bytes on to another sink, and refuses the write that would take them past limit in
 * all (as a full disk would), passing nothing of it on. */
class LimitedSink final : public ByteSink
{
public:
    LimitedSink(ByteSink& sink, uint64_t limit) : m_sink(sink), m_limit(limit) {}
    bool write(const uint8_t* src, size_t n) override;
    /** True once a write was refused for the limit. */
    bool passed() const { return m_passed; }

private:
    ByteSink& m_sink;
    uint64_t m_limit;
    uint64_t m_written = 0;
    bool m_passed = false;
};

/** Reads an open stdio stream; a read error counts as the end. Does not close it. */
class FileSource final : public ByteSource
{
public:
    explicit FileSource(std::FILE* file) : m_file(file) {}
    size_t read(uint8_t* dst, size_t n) override;
    /** True when the stream failed rather than ended. */
    bool failed() const { return std::ferror(m_file) != 0; }

private:
    std::FILE* m_file;
    bool m_done = false;
};

/** Writes an open stdio stream. Does not flush or close it. */
class FileSink final : public ByteSink
{
public:
    explicit FileSink(std::FILE* file) : m_file(file) {}
    bool write(const uint8_t* src, size_t n) override;

private:
    std::FILE* m_file;
};

} // namespace orvane::codec
