/*
 * Compresses and expands files through a shared library opened at run time. CompressFile and
 * ExpandFile share one CodecLibrary, which loads itself on demand and hands the encoded paths to
 * the library's C functions. Those answer with a bare status, so after a failure the reason is
 * asked for separately and worded by DescribeFailure.
 */
#include "codec/codec_client.h"

#include "codec/failure_text.h"
#include "codec/orvane_codec.h"
#include "common/program_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>
#include <type_traits>

namespace orvane {

// dlsym gives untyped pointers, so the compiler cannot check the casts in load(). These assertions
// stop the build when the library's header and the signatures used here drift apart.
static_assert(std::is_same_v<decltype(&DOIT), unsigned short (*)(short, const char*, const char*)>,
              "the client calls DOIT with the library's own types");
static_assert(std::is_same_v<decltype(&UNDOITBOUNDED),
                             int32_t (*)(int16_t, const char*, const char*, uint64_t, int32_t)>,
              "the client calls UNDOITBOUNDED with the library's own types");
static_assert(std::is_same_v<decltype(&LASTREASON), int32_t (*)(const char**, int32_t*)>,
              "the client calls LASTREASON with the library's own types");

namespace {

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

void setError(QString* error, const std::string& text)
{
    setError(error, QString::fromLocal8Bit(text.c_str()));
}

// Built on first use, so the path is worked out only then, and the library stays loaded between
// calls until the program exits.
CodecLibrary& programLibrary()
{
    static CodecLibrary library(CodecLibraryPath());
    return library;
}

} // namespace

QString CodecLibraryPath()
{
    // cleanPath folds the ".." in the text alone: a program in /opt/x/bin gives
    // /opt/x/lib/orvane/liborvane.so.
    return QDir::cleanPath(ProgramDir() + QStringLiteral("/../lib/orvane/liborvane.so"));
}

CodecLibrary::CodecLibrary(QString path) : m_path(std::move(path)) {}

CodecLibrary::~CodecLibrary()
{
    if (m_handle)
        dlclose(m_handle);
}

bool CodecLibrary::load(QString* error)
{
    // m_handle is set only after all three functions were found, so a non-null handle means their
    // pointers can be called.
    if (m_handle)
        return true;
    // Only an absolute path: dlopen must never search the current or any other folder.
    if (!QFileInfo(m_path).isAbsolute()) {
        setError(error,
                 QStringLiteral("The compression library path %1 is not absolute.").arg(m_path));
        return false;
    }
    // RTLD_NOW makes unresolved functions fail here, with a message, instead of in the middle of
    // an operation. RTLD_LOCAL keeps the library's symbols from serving libraries loaded later.
    void* handle = dlopen(QFile::encodeName(m_path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        setError(error, QStringLiteral("Cannot load the compression library %1: %2")
                            .arg(m_path, QString::fromLocal8Bit(dlerror())));
        return false;
    }
    auto doit = reinterpret_cast<Operation>(dlsym(handle, "DOIT"));
    auto undoitBounded = reinterpret_cast<BoundedExpansion>(dlsym(handle, "UNDOITBOUNDED"));
    auto lastReason = reinterpret_cast<LastReason>(dlsym(handle, "LASTREASON"));
    if (!doit || !undoitBounded || !lastReason) {
        // Nothing has been stored in the members yet, so the next call starts loading afresh.
        dlclose(handle);
        setError(error, QStringLiteral("The compression library %1 lacks DOIT, UNDOITBOUNDED or "
                                       "LASTREASON.")
                            .arg(m_path));
        return false;
    }
    m_handle = handle;
    m_doit = doit;
    m_undoitBounded = undoitBounded;
    m_lastReason = lastReason;
    return true;
}

bool CodecLibrary::compress(const QString& source, const QString& destination, QString* error)
{
    if (!load(error))
        return false;
    // Named arrays keep the encoded paths alive for the call and for the failure text after it.
    const QByteArray in = QFile::encodeName(source);
    const QByteArray out = QFile::encodeName(destination);
    // DOIT reports success as non-zero, whereas UNDOITBOUNDED below is compared with kOrvaneOk;
    // the two tests are not interchangeable.
    if (m_doit(kOrvaneGuard, in.constData(), out.constData()) != 0)
        return true;
    setError(error,
             codec::DescribeFailure(codec::Direction::Compress, codec::AskReason(m_lastReason),
                                    in.toStdString(), out.toStdString()));
    return false;
}

bool CodecLibrary::expand(const QString& source, const QString& destination, QString* error,
                          quint64 limit)
{
    if (!load(error))
        return false;
    const QByteArray in = QFile::encodeName(source);
    const QByteArray out = QFile::encodeName(destination);
    if (m_undoitBounded(kOrvaneGuard, in.constData(), out.constData(), limit, 0) == kOrvaneOk)
        return true;
    // The limit goes along so that the text can take it into account.
    setError(error, codec::DescribeFailure(codec::Direction::Expand, codec::AskReason(m_lastReason),
                                           in.toStdString(), out.toStdString(), limit));
    return false;
}

bool CompressFile(const QString& source, const QString& destination, QString* error)
{
    return programLibrary().compress(source, destination, error);
}

bool ExpandFile(const QString& source, const QString& destination, QString* error, quint64 limit)
{
    return programLibrary().expand(source, destination, error, limit);
}

} // namespace orvane
