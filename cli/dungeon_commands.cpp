#include "cli/links_commands.h"
#include "cli/tool.h"
#include "codec/stop_signals.h"
#include "common/outside_file.h"
#include "common/profile.h"
#include "common/settings.h"
#include "common/stop_cleanup.h"
#include "design/canvas.h"
#include "design/dungeon_file.h"
#include "design/grid.h"
#include "vtt/tabletop_features.h"
#include "vtt/universal_vtt.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <optional>
#include <unistd.h>

namespace orvane::cli {

namespace {

const QString kTemporaryFolderPrefix = QStringLiteral("orvane-tool-");
const QRegularExpression kTemporaryFolderName(QStringLiteral("^orvane-tool-[A-Za-z0-9]{6}$"));

/** Removes the tool's temporary folders in parent that killed runs left: the user's own, with
 * nothing in them touched for kLeftoverSeconds. Only their files go; a folder inside stays. */
void removeLeftoverFolders(const QString& parent)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-kLeftoverSeconds);
    const QFileInfoList folders =
        QDir(parent).entryInfoList({kTemporaryFolderPrefix + QLatin1Char('*')},
                                   QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& folder : folders) {
        if (!kTemporaryFolderName.match(folder.fileName()).hasMatch() || folder.isSymLink() ||
            folder.ownerId() != geteuid() || folder.lastModified().toUTC() > old)
            continue;
        const QFileInfoList entries = QDir(folder.filePath())
                                          .entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                         QDir::System | QDir::NoDotAndDotDot);
        const bool inUse = std::any_of(entries.begin(), entries.end(), [&](const QFileInfo& e) {
            return e.lastModified().toUTC() > old;
        });
        if (inUse)
            continue;
        for (const QFileInfo& e : entries) {
            if (e.isSymLink() || !e.isDir())
                QFile::remove(e.filePath());
        }
        QDir().rmdir(folder.filePath());
    }
}

/**
 * The dungeon's temporary files go to a folder of the tool's own, not to the user's data
 * folder, which may not exist and where the editor may be at work. SIGINT and SIGTERM remove
 * it; what a killed run left is removed by the next run that makes one.
 */
class TemporaryDataFolder
{
public:
    TemporaryDataFolder()
    {
        removeLeftoverFolders(QDir::tempPath());
        {
            const StopsHeld held; // no stop between the folder's making and its noting
            m_dir.emplace(QDir::tempPath() + QLatin1Char('/') + kTemporaryFolderPrefix +
                          QStringLiteral("XXXXXX"));
            if (m_dir->isValid())
                m_onStop.emplace(QFile::encodeName(m_dir->path()).constData(), StopCleanup::Folder);
        }
        settings().Path = m_dir->path() + QLatin1Char('/');
    }
    bool isValid() const { return m_dir->isValid(); }
    QString path() const { return m_dir->path(); }

private:
    std::optional<StopCleanup> m_onStop; // held until the folder is gone
    std::optional<QTemporaryDir> m_dir;
};

const QString kCommand = QStringLiteral("dungeon");

/**
 * The file to read for the input word in: its absolute path, or, for "-", a copy of standard
 * input in the temporary folder (a picture or a dungeon is read from a file).
 */
bool inputFile(const QString& in, const TemporaryDataFolder& temporary, QString* path,
               QString* error)
{
    if (!temporary.isValid()) {
        *error = QStringLiteral("no temporary folder for the expansion");
        return false;
    }
    if (!IsStandardStream(in)) {
        *path = QFileInfo(in).absoluteFilePath();
        return true;
    }
    QByteArray bytes;
    QString reason;
    switch (ReadInput(in, Canvas::kMaxPictureFileBytes, &bytes, &reason)) {
    case FileRead::Ok:
        break;
    case FileRead::TooLarge:
        *error = QStringLiteral("standard input: larger than any map");
        return false;
    default:
        *error = QStringLiteral("standard input: %1").arg(reason);
        return false;
    }
    *path = temporary.path() + QStringLiteral("/input");
    return WriteOutput(*path, bytes, error);
}

bool loadDungeon(const QString& path, const QString& name, QImage* picture, QString* error)
{
    const DungeonLoad load = LoadDungeonFile(path);
    if (load.picture.isNull()) {
        *error = load.error.isEmpty()
                     ? QStringLiteral("%1: cannot be read as a dungeon or a picture").arg(name)
                     : QStringLiteral("%1: %2").arg(name, load.error);
        return false;
    }
    *picture = load.picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

/** Whether path ends in .suffix, in any letter case. */
bool endsIn(const QString& path, const QString& suffix)
{
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

/**
 * Prints picture at its true size (96 canvas pixels to the inch) over as many pages as it
 * takes, each with its row and column above and thin lines where it meets its neighbours. The
 * map goes in without loss, so line art prints crisp.
 */
bool printTrueSize(const QImage& picture, QIODevice* device, QPageSize::PageSizeId pageId)
{
    QPdfWriter writer(device);
    writer.setResolution(Canvas::kPixelsPerInch); // one device pixel is one canvas pixel
    writer.setPageSize(QPageSize(pageId));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    writer.setCreator(QStringLiteral("orvane-tool"));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::LosslessImageRendering);
    constexpr int kLabelHeight = 24; // a quarter inch above the map part
    const int pageWidth = painter.device()->width();
    const int partHeight = painter.device()->height() - kLabelHeight;
    const int columns = std::max(1, (picture.width() + pageWidth - 1) / pageWidth);
    const int rows = std::max(1, (picture.height() + partHeight - 1) / partHeight);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (row > 0 || column > 0)
                writer.newPage();
            const QRect source(column * pageWidth, row * partHeight, pageWidth, partHeight);
            const QRect part = source.intersected(picture.rect());
            painter.drawText(QRect(0, 0, pageWidth, kLabelHeight), Qt::AlignLeft | Qt::AlignVCenter,
                             QStringLiteral("Row %1, column %2 of %3 x %4")
                                 .arg(row + 1)
                                 .arg(column + 1)
                                 .arg(rows)
                                 .arg(columns));
            const QPoint at(0, kLabelHeight);
            painter.drawImage(at, picture, part);
            // Where this page meets the next one, a thin grey line marks the cut.
            painter.setPen(QPen(QColor(160, 160, 160), 0, Qt::DashLine));
            const QRect drawn(at, part.size());
            if (column + 1 < columns)
                painter.drawLine(drawn.topRight() + QPoint(1, 0), drawn.bottomRight() + QPoint(1, 0));
            if (row + 1 < rows)
                painter.drawLine(drawn.bottomLeft() + QPoint(0, 1),
                                 drawn.bottomRight() + QPoint(0, 1));
            painter.setPen(Qt::black);
        }
    }
    return painter.end();
}

/** The profile's settings, with the command line's paths taken before they are applied. */
void loadProfile()
{
    const QString here = QDir::currentPath();
    LoadSettings();
    QDir::setCurrent(here); // the profile's Path must not move the user's relative paths
}

/**
 * The grid cell of a tabletop export: --grid when given, else the profile's grid step ste,
 * either a whole number of pixels; 0 with error when it is none.
 */
int tabletopGrid(const std::optional<QString>& gridText, QString* error)
{
    if (gridText) {
        bool ok = false;
        const int grid = gridText->toInt(&ok);
        if (ok && grid > 0 && grid <= Canvas::kMaxSide)
            return grid;
        *error = QStringLiteral("--grid wants a whole number of pixels from 1 to %1, not \"%2\"")
                     .arg(Canvas::kMaxSide)
                     .arg(*gridText);
        return 0;
    }
    if (const std::optional<int> cell = TabletopGridCell(settings().ste))
        return *cell;
    *error = QStringLiteral("the profile's grid step ste=%1 is no whole number of pixels; "
                            "--grid gives one")
                 .arg(double(settings().ste));
    return 0;
}

int exportDungeon(Arguments args)
{
    QString error;
    if (!args.parse({{QStringLiteral("--events"), false},
                     {QStringLiteral("--grid"), true},
                     {QStringLiteral("--format"), true},
                     {QStringLiteral("--walls"), false},
                     {QStringLiteral("--no-walls"), false},
                     {QStringLiteral("--no-doors"), false},
                     {QStringLiteral("--no-secret-doors"), false},
                     {QStringLiteral("--no-lights"), false}},
                    kCommand, &error))
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon export wants a dungeon file and an output file"));
    const QString inWord = args.rest().at(0);
    const QString outWord = args.rest().at(1);
    const bool events = args.has(QStringLiteral("--events"));
    const bool drawWalls = args.has(QStringLiteral("--walls"));
    const std::optional<QString> format = args.value(QStringLiteral("--format"));
    const QString png = QStringLiteral("png");
    const QString vtt = QStringLiteral("dd2vtt");
    if (format && *format != png && *format != vtt)
        return Fail(QStringLiteral("--format is png or dd2vtt, not \"%1\"").arg(*format));
    if (!IsStandardStream(outWord) && !endsIn(outWord, png) && !endsIn(outWord, vtt))
        return Fail(QStringLiteral("the output file ends in .png or .dd2vtt"));
    if (!IsStandardStream(outWord) && format && !endsIn(outWord, *format))
        return Fail(
            QStringLiteral("--format %1 wants an output file that ends in .%1").arg(*format));
    // Standard output takes PNG unless told.
    const bool tabletop = format ? *format == vtt : endsIn(outWord, vtt);
    if (events && IsStandardStream(inWord))
        return Fail(QStringLiteral("--events reads the link file beside the dungeon, and standard "
                                   "input has none"));
    if (drawWalls && tabletop)
        return Fail(QStringLiteral("--walls draws what is found over a PNG; a .dd2vtt holds it "
                                   "without"));
    TabletopOptions options;
    options.walls = !args.has(QStringLiteral("--no-walls"));
    options.doors = !args.has(QStringLiteral("--no-doors"));
    options.secretDoors = !args.has(QStringLiteral("--no-secret-doors"));
    options.lights = !args.has(QStringLiteral("--no-lights"));
    loadProfile();
    const bool finding = tabletop || drawWalls;
    const int grid = finding ? tabletopGrid(args.value(QStringLiteral("--grid")), &error) : 0;
    if (finding && grid == 0)
        return Fail(error);
    // The tiles the user's editor stamps: the profile's data folder, read before the tool's
    // temporary folder takes its place.
    const TabletopTileSet tiles =
        finding ? LoadTabletopTiles(TabletopTileFolder(DataFolder())) : TabletopTileSet{};

    TemporaryDataFolder temporary;
    QString in;
    if (!inputFile(inWord, temporary, &in, &error))
        return Fail(error);
    const QString out = IsStandardStream(outWord) ? outWord : QFileInfo(outWord).absoluteFilePath();
    QByteArray linkBytes;
    if (events && !ReadLinkBytes(LinkFileOf(in), &linkBytes, &error))
        return Fail(error);
    QImage picture;
    if (!loadDungeon(in, IsStandardStream(inWord) ? InputName(inWord) : in, &picture, &error))
        return Fail(error);
    // Found on the map as drawn, before anything is drawn over it.
    const TabletopFeatures found =
        finding ? FindTabletopFeatures(picture, tiles, options) : TabletopFeatures{};
    if (events)
        OutlineEvents(picture, linkBytes);
    QByteArray bytes;
    if (tabletop) {
        if (!ExportTabletop(picture, found, grid, TabletopGridOffset(settings().OFF), &bytes,
                            &error))
            return Fail(error);
    } else {
        if (drawWalls)
            DrawTabletopFeatures(picture, found, grid);
        bytes = PngBytes(picture);
    }
    return WriteOutput(out, bytes, &error) ? 0 : Fail(error);
}

int printDungeon(Arguments args)
{
    QString error;
    if (!args.parse({{QStringLiteral("--page"), true}, {QStringLiteral("--grid"), false}}, kCommand,
                    &error))
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon print wants a dungeon file and a PDF file"));
    const std::optional<QString> pageText = args.value(QStringLiteral("--page"));
    QPageSize::PageSizeId page = QPageSize::A4;
    if (pageText && pageText->compare(QLatin1String("letter"), Qt::CaseInsensitive) == 0)
        page = QPageSize::Letter;
    else if (pageText && pageText->compare(QLatin1String("a4"), Qt::CaseInsensitive) != 0)
        return Fail(QStringLiteral("--page is a4 or letter, not \"%1\"").arg(*pageText));
    const QString inWord = args.rest().at(0);
    const QString outWord = args.rest().at(1);
    if (!IsStandardStream(outWord) && !endsIn(outWord, QStringLiteral("pdf")))
        return Fail(QStringLiteral("the output file ends in .pdf"));
    const QString out = IsStandardStream(outWord) ? outWord : QFileInfo(outWord).absoluteFilePath();
    loadProfile();

    TemporaryDataFolder temporary;
    QString in;
    QImage picture;
    if (!inputFile(inWord, temporary, &in, &error) ||
        !loadDungeon(in, IsStandardStream(inWord) ? InputName(inWord) : in, &picture, &error))
        return Fail(error);
    if (args.has(QStringLiteral("--grid"))) {
        const Settings& s = settings();
        PaintSquareGrid(picture, s.OFF, s.ste, s.GRIDS);
    }
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    if (!printTrueSize(picture, &buffer, page))
        return Fail(QStringLiteral("%1: the map cannot be printed").arg(out));
    buffer.close();
    return WriteOutput(out, pdf, &error) ? 0 : Fail(error);
}

int importPicture(Arguments args)
{
    QString error;
    if (!args.parse({}, kCommand, &error))
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon import wants a picture and a dungeon file"));
    const QString inWord = args.rest().at(0);
    const QString outWord = args.rest().at(1);
    TemporaryDataFolder temporary;
    QString in;
    if (!inputFile(inWord, temporary, &in, &error))
        return Fail(error);
    const QImage picture = ReadPictureFile(in, Canvas::kMaxPictureFileBytes);
    if (picture.isNull())
        return Fail(QStringLiteral("%1: not a picture that can be read")
                        .arg(IsStandardStream(inWord) ? InputName(inWord) : in));
    // Standard output gets the dungeon file made in the temporary folder.
    const bool toOutput = IsStandardStream(outWord);
    const QString out = toOutput ? temporary.path() + QStringLiteral("/output.dng")
                                 : QFileInfo(outWord).absoluteFilePath();
    if (!SaveDungeonFile(picture.convertToFormat(QImage::Format_RGB32), out, &error))
        return Fail(QStringLiteral("%1: %2").arg(toOutput ? QStringLiteral("standard output") : out,
                                                 error));
    if (!toOutput)
        return 0;
    QFile made(out);
    if (!made.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("%1: %2").arg(out, made.errorString()));
    return WriteOutput(outWord, made.readAll(), &error) ? 0 : Fail(error);
}

} // namespace

int DungeonCommand(Arguments args)
{
    const QString action = args.rest().value(0);
    Arguments rest(args.rest().mid(1));
    if (action == QLatin1String("export"))
        return exportDungeon(rest);
    if (action == QLatin1String("print"))
        return printDungeon(rest);
    if (action == QLatin1String("import"))
        return importPicture(rest);
    return Fail(QStringLiteral("dungeon wants export, print or import"));
}

} // namespace orvane::cli
