// Any bytes as a picture file, read the ways the program reads one: as a dungeon file (a picture
// in any format Qt knows, else expanded and the expansion read), as a bitmap event, its chooser
// and a table's picture cell read it, and as the GIF viewer's QMovie, once through its frames.
// No crash, no hang, a failed read says why, and the expansion's temporary file never stays.
// Qt's decoders are not instrumented: coverage grows only in the program's own code, while the
// sanitizers still see every allocation and copy Qt makes through the C library.

#include "codec/codec_state.h"
#include "codec/file_codec.h"
#include "common/settings.h"
#include "design/dungeon_file.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace orvane;

[[noreturn]] void fail()
{
    __builtin_trap();
}

/** Frames read from one movie at most. */
constexpr int kMostFrames = 64;

/** Runs a loop count times: libFuzzer counts the loop's hits in buckets, a trait it can see. */
void notice(qsizetype count)
{
    [[maybe_unused]] static volatile qsizetype sink;
    for (qsizetype k = 0; k < qMin<qsizetype>(count, 1 << 16); ++k)
        sink = k;
}

/**
 * Qt refuses pictures above its allocation limit; nothing bigger may come back. What Qt's
 * uninstrumented decoders gave is told to the fuzzer through the picture's traits.
 */
void checkSize(const QImage& picture)
{
    if (!picture.isNull() && picture.sizeInBytes() > qsizetype(1024) * 1024 * 1024)
        fail();
    notice(picture.format());
    notice(picture.depth());
    notice(picture.width());
    notice(picture.height());
    notice(picture.colorCount());
}

/** The dungeon loader's codec run in process, so the expander is instrumented as well. */
bool expandInProcess(const QString& source, const QString& destination, QString* error)
{
    static auto* state = new codec::CodecState();
    const auto result = codec::ExpandPath(*state, QFile::encodeName(source).constData(),
                                          QFile::encodeName(destination).constData());
    if (result.result == codec::FileResult::Ok)
        return true;
    if (error)
        *error = QStringLiteral("Cannot expand %1.").arg(source);
    return false;
}

bool refuseCompress(const QString&, const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("No compression here.");
    return false;
}

void readAsDungeon(const QString& path)
{
    const DungeonLoad load = LoadDungeonFile(path);
    checkSize(load.picture);
    switch (load.kind) {
    case DungeonLoad::Plain:
        if (load.picture.isNull())
            fail();
        break;
    case DungeonLoad::Expanded:
        if (load.expandedUnreadable != load.picture.isNull())
            fail();
        if (load.expandedUnreadable && load.error.isEmpty())
            fail();
        if (load.temporaryKept || QFileInfo::exists(LoadTemporaryFile()))
            fail();
        break;
    case DungeonLoad::Unreadable:
        if (!load.picture.isNull() || load.error.isEmpty())
            fail();
        break;
    }
}

/** As the GIF viewer and the GIF chooser's preview start a movie, then once through it. */
void readAsMovie(const QString& path)
{
    QMovie movie(path, QByteArray());
    if (!movie.isValid() || !movie.jumpToFrame(0))
        return;
    checkSize(movie.currentImage());
    // A looping GIF starts again at frame 0, a still one stops.
    int frames = 1;
    for (; frames < kMostFrames && movie.jumpToNextFrame() && movie.currentFrameNumber() == frames;
         ++frames)
        checkSize(movie.currentImage());
    notice(frames);
    notice(movie.nextFrameDelay());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Qt finds its image plugins (GIF among them) through the application.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int count = 1;
    static char* arguments[] = {(*argv)[0], nullptr};
    (void)argc;
    static auto* application = new QGuiApplication(count, arguments);
    (void)application;
    // Qt's warning for every damaged picture would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir folder;
    static const bool pointed = (settings().Path = folder.path() + QStringLiteral("/"),
                                 SetDungeonCodec({refuseCompress, expandInProcess}), true);
    (void)pointed;
    // The names a user's files have: Qt tries the handler of the suffix before the others.
    static const QString dungeon = folder.filePath(QStringLiteral("MAP.DNG"));
    static const QString bitmap = folder.filePath(QStringLiteral("PICTURE.BMP"));
    static const QString gif = folder.filePath(QStringLiteral("PICTURE.GIF"));
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& path : {dungeon, bitmap, gif})
        writeFile(path, bytes);
    readAsDungeon(dungeon);
    // A bitmap event and its chooser's preview read the file so; a table's picture cell is its
    // QImage, which reads it the same way.
    checkSize(QImageReader(bitmap).read());
    readAsMovie(gif);
    return 0;
}
