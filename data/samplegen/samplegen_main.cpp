// Makes the sample module of the default data folder with the program's own file formats:
// two drawn maps as dungeon files, the first one's link file, a random table, a picture, a GIF,
// a text file and the shipped sound.
//
//     orvane-samplegen DATA_DIR       writes DATA_DIR/sample/
#include "common/settings.h"
#include "data/samplegen/gif_writer.h"
#include "design/canvas.h"
#include "design/dungeon_file.h"
#include "links/event_record.h"
#include "tables/table_file.h"
#include "tables/table_result.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace orvane;

namespace {

bool fail(const QString& what)
{
    std::fprintf(stderr, "orvane-samplegen: %s\n", qPrintable(what));
    return false;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return fail(path + QStringLiteral(": ") + f.errorString());
    return true;
}

/** A room with a corridor, doors and a stair on a 3 x 2-inch map. */
QImage firstMap()
{
    Canvas c(Canvas::inchesToPixels(3, 2));
    c.DrawGrid(0, 40, 8);
    c.setLineWidth(2);
    c.box({20, 20}, {140, 120}, Qt::black);
    c.box({180, 40}, {270, 150}, Qt::black);
    c.line({140, 70}, {180, 70}, Qt::black);
    c.line({140, 90}, {180, 90}, Qt::black);
    c.circle({225, 95}, 20, QColor(0, 0, 128));
    c.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    c.setForeColor(Qt::black);
    c.setCurrentPoint({30, 150});
    c.print(QStringLiteral("Guard room"));
    for (int y = 30; y < 110; y += 10)
        c.line({110, qreal(y)}, {130, qreal(y)}, QColor(128, 0, 0));
    return c.drawn();
}

/** The cellar that the stair leads to. */
QImage secondMap()
{
    Canvas c(Canvas::inchesToPixels(3, 2));
    c.DrawOctGrid(0, 40, 8);
    c.setLineWidth(3);
    c.circle({144, 96}, 70, Qt::black);
    c.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    c.setCurrentPoint({105, 180});
    c.print(QStringLiteral("The cellar"));
    return c.drawn();
}

QImage doorPicture()
{
    QImage door(120, 160, QImage::Format_RGB32);
    door.fill(QColor(192, 192, 192));
    QPainter p(&door);
    p.setBrush(QColor(128, 64, 0));
    p.setPen(QPen(Qt::black, 3));
    p.drawRoundedRect(20, 20, 80, 130, 30, 30);
    p.setBrush(Qt::yellow);
    p.drawEllipse(QPointF(85, 90), 5, 5);
    return door;
}

QList<QImage> torchFrames()
{
    QList<QImage> frames;
    for (int i = 0; i < 4; ++i) {
        QImage f(48, 64, QImage::Format_RGB32);
        f.fill(Qt::black);
        QPainter p(&f);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(128, 64, 0));
        p.drawRect(20, 36, 8, 26);
        p.setBrush(Qt::red);
        p.drawEllipse(QPointF(24, 26 - i % 2 * 2), 10 + i % 3, 14 + i % 2 * 3);
        p.setBrush(Qt::yellow);
        p.drawEllipse(QPointF(24, 28), 5, 8 - i % 2 * 2);
        frames.append(f);
    }
    return frames;
}

TableData lootTable()
{
    TableData t;
    t.Kind = MultiColumnTable;
    t.ColumnCount = 3;
    t.RelativeLinks = true;
    t.setName(1, QStringLiteral("Treasure"));
    t.setName(2, QStringLiteral("Worth"));
    const char* rows[][2] = {{"A rusty key", "1"},       {"Silver ring", "+2D6"},
                             {"A map of the cellar", "5"}, {"Gold coins", "+3D6"},
                             {"Nothing at all", "0"},      {"A healing draught", "+1D4"}};
    int r = 1;
    for (const auto& row : rows) {
        t.setCell(r, 1, QLatin1String(row[0]));
        t.setCell(r, 2, QLatin1String(row[1]));
        ++r;
    }
    return t;
}

/** An event of the module: its file named bare, joined to the module's folder on load. */
EventRecord event(qint16 slot, qint16 kind, QRect area, const QString& text1)
{
    EventRecord r;
    r.Slot = slot;
    r.Kind = kind;
    r.Text[1] = text1;
    r.Flags[EventRecord::kModuleFlag] = kind == RollDice ? 0 : -1;
    r.Left = qint16(area.left());
    r.Top = qint16(area.top());
    r.Width = qint16(area.width());
    r.Height = qint16(area.height());
    return r;
}

QByteArray linkFile()
{
    QByteArray bytes;
    bytes += WriteEventRecord(event(0, PlayWave, {24, 24, 40, 30}, QStringLiteral("chime.wav")));
    bytes += WriteEventRecord(event(1, ShowBitmap, {90, 24, 40, 30}, QStringLiteral("door.bmp")));
    bytes += WriteEventRecord(event(2, RollDice, {24, 80, 40, 30}, QStringLiteral("2D6+1")));
    bytes += WriteEventRecord(event(3, DisplayTable, {90, 80, 40, 30}, QStringLiteral("loot.tbl")));
    EventRecord result = event(4, ShowTableResult, {190, 50, 30, 30}, QStringLiteral("loot.tbl"));
    result.Choice = {0, MultiColumnTable, TrueRandom, FormulaNow};
    result.Text[3] = QStringLiteral("1"); // the column: always the treasure itself
    bytes += WriteEventRecord(result);
    bytes += WriteEventRecord(event(5, ShowTextFile, {230, 50, 30, 30}, QStringLiteral("notes.txt")));
    bytes += WriteEventRecord(event(6, ShowGif, {190, 110, 30, 30}, QStringLiteral("torch.gif")));
    bytes += WriteEventRecord(
        event(7, JumpToDungeon, {230, 110, 30, 30}, QStringLiteral("cellar.dng")));
    return bytes;
}

const char kNotes[] = "THE GUARD ROOM\n"
                      "\n"
                      "Two guards play dice by the stair. They have not been paid for a month\n"
                      "and will let anyone pass for a handful of silver.\n"
                      "\n"
                      "The stair leads down to the cellar (Jump To Dungeon).\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane-samplegen DATA_DIR\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QFile::decodeName(argv[1]) + QStringLiteral("/sample");
    const QString shippedSound = QFile::decodeName(argv[1]) + QStringLiteral("/chime.wav");
    if (!QDir().mkpath(out))
        return fail(out + QStringLiteral(": cannot be made")), 1;

    // The dungeons' temporary files go to a folder of the generator's own.
    QTemporaryDir work;
    settings().Path = work.path() + QLatin1Char('/');
    QString error;
    if (!SaveDungeonFile(firstMap(), out + QStringLiteral("/guardroom.dng"), &error) ||
        !SaveDungeonFile(secondMap(), out + QStringLiteral("/cellar.dng"), &error))
        return fail(error), 1;
    if (!SaveTable(lootTable(), out + QStringLiteral("/loot.tbl"), out, &error))
        return fail(error), 1;
    QFile::remove(out + QStringLiteral("/chime.wav"));
    const bool ok = writeFile(out + QStringLiteral("/guardroom.LNK"), linkFile()) &&
                    doorPicture().save(out + QStringLiteral("/door.bmp"), "BMP") &&
                    writeFile(out + QStringLiteral("/torch.gif"), AnimatedGif(torchFrames(), 15)) &&
                    writeFile(out + QStringLiteral("/notes.txt"), kNotes) &&
                    QFile::copy(shippedSound, out + QStringLiteral("/chime.wav"));
    return ok ? 0 : (fail(QStringLiteral("a sample file cannot be written")), 1);
}
