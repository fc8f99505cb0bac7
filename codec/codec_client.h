#pragma once

#include <QString>

#include <cstdint>

namespace orvane {

/**
 * Compresses the file source into destination through the compression library, loaded on the
 * first call from CodecLibraryPath(). True on success. Otherwise false with *error (when given)
 * set to a sentence for the user; the destination is then as it was before the call.
 */
bool CompressFile(const QString& source, const QString& destination, QString* error = nullptr);

/** No bound on an expansion. */
constexpr quint64 kNoExpansionLimit = ~quint64(0);

/**
 * Expands the compressed file source into destination; results as CompressFile. A source that
 * is no regular file is refused without being opened for reading, and the expansion stops with
 * an error before it writes more than limit bytes. Bytes after the stream's end marker are
 * ignored.
 */
bool ExpandFile(const QString& source, const QString& destination, QString* error = nullptr,
                quint64 limit = kNoExpansionLimit);

/** The program's own copy of the library: <folder of the running
 * program>/../lib/orvane/liborvane.so. */
QString CodecLibraryPath();

/**
 * One compression library, loaded from an absolute path at the first call that needs it (and
 * tried again at the next call when loading failed). Not for use from two threads at once.
 */
class CodecLibrary
{
public:
    explicit CodecLibrary(QString path);
    ~CodecLibrary();
    CodecLibrary(const CodecLibrary&) = delete;
    CodecLibrary& operator=(const CodecLibrary&) = delete;

    /** As CompressFile, through this library. */
    bool compress(const QString& source, const QString& destination, QString* error);
    /** As ExpandFile, through this library. */
    bool expand(const QString& source, const QString& destination, QString* error,
                quint64 limit = kNoExpansionLimit);

    const QString& path() const { return m_path; }

private:
    using Operation = unsigned short (*)(short, const char*, const char*);
    using BoundedExpansion = int32_t (*)(int16_t, const char*, const char*, uint64_t, int32_t);
    using LastReason = int32_t (*)(const char**, int32_t*);

    bool load(QString* error);

    QString m_path;
    void* m_handle = nullptr;
    Operation m_doit = nullptr;
    BoundedExpansion m_undoitBounded = nullptr;
    LastReason m_lastReason = nullptr;
};

} // namespace orvane
