#include "cli/links_commands.h"
#include "cli/tool.h"
#include "common/outside_file.h"
#include "codec/stop_signals.h"
#include "common/profile.h"
#include "common/save_file.h"
#include "common/settings.h"
#include "common/stop_cleanup.h"
#include "design/canvas.h"
#include "design/dungeon_file.h"
#include "design/grid.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
                m_onStop.emplace(m_dir->path(), StopCleanup::Folder);
        }
        settings().Path = m_dir->path() + QLatin1Char('/');
    }
    bool isValid() const { return m_dir->isValid(); }

private:
    std::optional<StopCleanup> m_onStop; // held until the folder is gone
    std::optional<QTemporaryDir> m_dir;
};

bool loadDungeon(const QString& path, QImage* picture, QString* error)
{
    TemporaryDataFolder temporary;
    if (!temporary.isValid()) {
        *error = QStringLiteral("no temporary folder for the expansion");
        return false;
    }
    const DungeonLoad load = LoadDungeonFile(path);
    if (load.picture.isNull()) {
        *error = load.error.isEmpty()
                     ? QStringLiteral("%1: cannot be read as a dungeon or a picture").arg(path)
                     : QStringLiteral("%1: %2").arg(path, load.error);
        return false;
    }
    *picture = load.picture.convertToFormat(QImage::Format_RGB32);
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QByteArray pngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

/** The Universal VTT description of a map picture with square cells of grid pixels. */
QByteArray universalVtt(const QImage& picture, double grid)
{
    const QJsonObject resolution{
        {QStringLiteral("map_origin"), QJsonObject{{"x", 0}, {"y", 0}}},
        {QStringLiteral("map_size"),
         QJsonObject{{"x", picture.width() / grid}, {"y", picture.height() / grid}}},
        {QStringLiteral("pixels_per_grid"), grid},
    };
    const QJsonObject root{
        {QStringLiteral("format"), 0.3},
        {QStringLiteral("resolution"), resolution},
        {QStringLiteral("line_of_sight"), QJsonArray()},
        {QStringLiteral("portals"), QJsonArray()},
        {QStringLiteral("lights"), QJsonArray()},
        {QStringLiteral("image"), QString::fromLatin1(pngBytes(picture).toBase64())},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

/**
 * Prints picture at its true size (96 canvas pixels to the inch) over as many pages as it
 * takes, each with its row and column above and thin lines where it meets its neighbours.
 */
bool printTrueSize(const QImage& picture, QFileDevice& file, QPageSize::PageSizeId pageId,
                   QString* error)
{
    const QString path = file.fileName();
    QPdfWriter writer(&file);
    writer.setResolution(Canvas::kPixelsPerInch); // one device pixel is one canvas pixel
    writer.setPageSize(QPageSize(pageId));
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    writer.setCreator(QStringLiteral("orvane-tool"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *error = QStringLiteral("%1: cannot be written").arg(path);
        return false;
    }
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
    if (!painter.end()) {
        *error = QStringLiteral("%1: cannot be written").arg(path);
        return false;
    }
    return true;
}

/** The profile's settings, with the command line's paths taken before they are applied. */
void loadProfile()
{
    const QString here = QDir::currentPath();
    LoadSettings();
    QDir::setCurrent(here); // the profile's Path must not move the user's relative paths
}

int exportDungeon(Arguments args)
{
    QString error;
    const std::optional<QString> gridText = args.takeOption(QStringLiteral("--grid"), &error);
    const bool events = args.takeFlag(QStringLiteral("--events"));
    if (!error.isEmpty())
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon export wants a dungeon file and an output file"));
    const QString in = QFileInfo(args.rest().at(0)).absoluteFilePath();
    const QString out = QFileInfo(args.rest().at(1)).absoluteFilePath();
    const QString suffix = QFileInfo(out).suffix().toLower();
    if (suffix != QLatin1String("png") && suffix != QLatin1String("dd2vtt"))
        return Fail(QStringLiteral("the output file ends in .png or .dd2vtt"));
    loadProfile();
    double grid = settings().GRIDS;
    if (gridText) {
        bool ok = false;
        grid = gridText->toDouble(&ok);
        if (!ok)
            grid = 0;
    }
    if (suffix == QLatin1String("dd2vtt") && !(grid > 0 && std::isfinite(grid)))
        return Fail(QStringLiteral("--grid wants a number of pixels above 0"));

    QByteArray linkBytes;
    if (events && !ReadLinkBytes(LinkFileOf(in), &linkBytes, &error))
        return Fail(error);
    QImage picture;
    if (!loadDungeon(in, &picture, &error))
        return Fail(error);
    if (events)
        OutlineEvents(picture, linkBytes);
    const QByteArray bytes =
        suffix == QLatin1String("png") ? pngBytes(picture) : universalVtt(picture, grid);
    return writeFile(out, bytes, &error) ? 0 : Fail(error);
}

int printDungeon(Arguments args)
{
    QString error;
    const std::optional<QString> pageText = args.takeOption(QStringLiteral("--page"), &error);
    const bool withGrid = args.takeFlag(QStringLiteral("--grid"));
    if (!error.isEmpty())
        return Fail(error);
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon print wants a dungeon file and a PDF file"));
    QPageSize::PageSizeId page = QPageSize::A4;
    if (pageText && *pageText == QLatin1String("letter"))
        page = QPageSize::Letter;
    else if (pageText && *pageText != QLatin1String("a4"))
        return Fail(QStringLiteral("--page is a4 or letter, not \"%1\"").arg(*pageText));
    const QString in = QFileInfo(args.rest().at(0)).absoluteFilePath();
    const QString out = QFileInfo(args.rest().at(1)).absoluteFilePath();
    loadProfile();

    QImage picture;
    if (!loadDungeon(in, &picture, &error))
        return Fail(error);
    if (withGrid) {
        const Settings& s = settings();
        PaintSquareGrid(picture, s.OFF, s.ste, s.GRIDS);
    }
    // Written as every other file: in place of the old one only once it is whole.
    SaveFile file(out);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(QStringLiteral("%1: %2").arg(out, file.errorString()));
    if (!printTrueSize(picture, file, page, &error))
        return Fail(error);
    return file.commit() ? 0 : Fail(QStringLiteral("%1: %2").arg(out, file.errorString()));
}

int importPicture(Arguments args)
{
    if (args.rest().size() != 2)
        return Fail(QStringLiteral("dungeon import wants a picture and a dungeon file"));
    const QString in = QFileInfo(args.rest().at(0)).absoluteFilePath();
    const QString out = QFileInfo(args.rest().at(1)).absoluteFilePath();
    const QImage picture = ReadPictureFile(in, Canvas::kMaxPictureFileBytes);
    if (picture.isNull())
        return Fail(QStringLiteral("%1: not a picture that can be read").arg(in));
    TemporaryDataFolder temporary;
    QString error;
    if (!SaveDungeonFile(picture.convertToFormat(QImage::Format_RGB32), out, &error))
        return Fail(QStringLiteral("%1: %2").arg(out, error));
    return 0;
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
