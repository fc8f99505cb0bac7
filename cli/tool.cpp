/*
 * Moves bytes between the tool and the outside, taking "-" as a standard stream and anything else
 * as a file path. Standard output goes through stdio's buffer, so a write that seemed to succeed
 * can still fail later: FinishStandardOutput belongs after the last write. The write functions
 * only answer false; the reason waits in g_outputError until FailStandardOutput or WriteOutput
 * puts it into a message.
 */
#include "cli/tool.h"

#include "common/save_file.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace orvane::cli {

namespace {

QString g_outputError; ///< why standard output failed, from the first write that did

QString outputError()
{
    return QStringLiteral("standard output cannot be written: %1").arg(g_outputError);
}

// Must run before another call can change errno. Returns false so that a failing writer can return
// it directly.
bool outputFailed()
{
    if (g_outputError.isEmpty())
        g_outputError = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// Sets *bytes only on Ok, and *reason only for Unreadable.
FileRead readStandardInput(qint64 maxBytes, bool firstBytesOnly, QByteArray* bytes, QString* reason)
{
    QByteArray data;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0)
            break;
        if (got < 0) {
            // A signal came before any byte did, so nothing is lost by reading again.
            if (errno == EINTR)
                continue;
            if (reason)
                *reason = QString::fromLocal8Bit(std::strerror(errno));
            return FileRead::Unreadable;
        }
        data.append(buffer, got);
        // Checked after each piece, so endless input is held to maxBytes plus one buffer. With
        // maxBytes 10, 10 bytes pass; 12 are TooLarge, or are cut to 10 with firstBytesOnly.
        if (data.size() > maxBytes) {
            if (!firstBytesOnly)
                return FileRead::TooLarge;
            data.truncate(maxBytes);
            break;
        }
    }
    *bytes = data;
    return FileRead::Ok;
}

} // namespace

bool IsStandardStream(const QString& path)
{
    return path == QLatin1String("-");
}

QString InputName(const QString& path)
{
    return IsStandardStream(path) ? QStringLiteral("standard input") : path;
}

int Fail(const QString& message)
{
    std::fprintf(stderr, "orvane-tool: %s\n", message.toLocal8Bit().constData());
    return 1;
}

bool WriteStandardOutput(const QByteArray& bytes)
{
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size()))
        return outputFailed();
    return true;
}

bool Print(const QString& text)
{
    return WriteStandardOutput(text.toUtf8());
}

bool FinishStandardOutput()
{
    // What sits in the buffer is written only now; a full disk says so here.
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    if (!flushed)
        return outputFailed();
    // Closing can report an error too; outputFailed() then records it and supplies the false.
    return std::fclose(stdout) == 0 || outputFailed();
}

int FailStandardOutput()
{
    return Fail(outputError());
}

FileRead ReadInput(const QString& path, qint64 maxBytes, QByteArray* bytes, QString* reason,
                   bool firstBytesOnly)
{
    if (IsStandardStream(path))
        return readStandardInput(maxBytes, firstBytesOnly, bytes, reason);
    if (!firstBytesOnly)
        return ReadBoundedFile(path, maxBytes, bytes, reason);
    QFile file;
    const FileRead opened = OpenRegularFile(path, &file, reason);
    if (opened == FileRead::Ok)
        *bytes = file.read(maxBytes);
    return opened;
}

bool WriteOutput(const QString& path, const QByteArray& bytes, QString* error)
{
    if (IsStandardStream(path)) {
        if (WriteStandardOutput(bytes))
            return true;
        *error = outputError();
        return false;
    }
    SaveFile file(path);
    // Stops at the first step that fails, so commit() is reached only once every byte was taken.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace orvane::cli
