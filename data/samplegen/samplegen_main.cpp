// Makes the sample module of the default data folder with the program's own file formats:
// two drawn maps as dungeon files, the first one's link file, a random table, a picture, a GIF,
// a text file and the shipped sound. The maps are drawn with the canvas's own operations and
// stamped with the shipped tiles, which DATA_DIR must already hold.
//
//     orvane-samplegen DATA_DIR       writes DATA_DIR/sample/
#include "common/drawing_state.h"
#include "common/settings.h"
#include "data/samplegen/gif_writer.h"
#include "design/canvas.h"
#include "design/dungeon_file.h"
#include "links/event_record.h"
#include "tables/table_file.h"
#include "tables/table_result.h"
#include "tools/fill_pattern.h"
#include "tools/flood_fill.h"
#include "tools/item_catalogue.h"
#include "tools/stamp_operations.h"
#include "tools/tile_provider.h"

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

/** Stamps the library's tiles as the editor does: "Use", Mirror Image, Rotate, Stamp. */
class Stamper
{
public:
    Stamper(Canvas& canvas, const QString& dataDir)
        : m_canvas(canvas), m_catalogue(dataDir + QStringLiteral("/item.dat")), m_tiles(dataDir)
    {
    }

    /** The tile named name, turned a quarter turn clockwise turns times, centred on centre. */
    bool stamp(const QString& name, QPoint centre, int turns = 0, bool mirrored = false)
    {
        const int item = m_catalogue.itemNamed(name);
        if (item == 0)
            return fail(name + QStringLiteral(": no such tile in the catalogue"));
        setGraphicsProvider(&m_tiles);
        const TilePictures tile = DrawTile(*m_catalogue.read(item), item, false);
        setGraphicsProvider(nullptr);
        DrawingState state;
        const bool ok = SetTileStamp(state, tile, turns, mirrored);
        if (!ok)
            return fail(name + QStringLiteral(": the tile cannot be drawn"));
        const QSize size = state.TileMask.size();
        m_canvas.stampMasked(centre - QPoint(size.width() / 2, size.height() / 2), state.TileMask,
                             state.TileImage, size);
        return true;
    }

private:
    Canvas& m_canvas;
    ItemCatalogue m_catalogue;
    TileProvider m_tiles;
};

void label(Canvas& c, QPointF at, const QString& text)
{
    c.setFont(QFont(QStringLiteral("DejaVu Sans"), 8));
    c.setForeColor(Qt::black);
    c.setCurrentPoint(at);
    c.print(text);
}

/**
 * The guard room on a 6 x 4-inch map on the default grid: four rooms walled with BOX and LINE
 * MAKE in black, doors of every kind stamped into their walls, torches and a brazier,
 * furniture, labels, and the rock around them hatched.
 */
bool firstMap(const QString& dataDir, QImage* map)
{
    Canvas c(Canvas::inchesToPixels(6, 4));
    c.DrawGrid(0, 40, 8);
    c.setLineWidth(3);
    c.box({4, 4}, {571, 379}, Qt::black);     // the edge of the rock
    c.box({40, 40}, {240, 200}, Qt::black);   // guard room
    c.box({40, 200}, {240, 344}, Qt::black);  // stair room below it
    c.box({240, 240}, {320, 344}, Qt::black); // closet behind the secret door
    c.box({360, 40}, {536, 240}, Qt::black);  // hall
    c.box({360, 240}, {536, 344}, Qt::black); // shrine below it
    c.line({240, 100}, {360, 100}, Qt::black); // corridor from the guard room to the hall
    c.line({240, 140}, {360, 140}, Qt::black);
    // The rock between the rooms, hatched in black.
    FloodFill(c.drawn(), QPoint(300, 20), qRgb(0, 0, 0), FillDownwardDiagonal);

    Stamper s(c, dataDir);
    const bool stamped =
        s.stamp(QStringLiteral("Door"), {240, 120}, 1) &&
        s.stamp(QStringLiteral("Double Door"), {360, 120}, 1) &&
        s.stamp(QStringLiteral("Locked Door"), {140, 200}) &&
        s.stamp(QStringLiteral("Secret Door"), {240, 296}, 1) &&
        s.stamp(QStringLiteral("Archway"), {448, 240}, 2) &&
        s.stamp(QStringLiteral("Portcullis"), {280, 240}) &&
        s.stamp(QStringLiteral("Torch"), {100, 48}) && s.stamp(QStringLiteral("Torch"), {184, 48}) &&
        s.stamp(QStringLiteral("Torch"), {528, 140}, 3) &&
        s.stamp(QStringLiteral("Torch"), {368, 300}, 1) &&
        s.stamp(QStringLiteral("Brazier"), {448, 140}) &&
        s.stamp(QStringLiteral("Table"), {140, 112}) && s.stamp(QStringLiteral("Chair"), {140, 88}) &&
        s.stamp(QStringLiteral("Chair"), {140, 136}, 2) &&
        s.stamp(QStringLiteral("Barrel"), {60, 180}) && s.stamp(QStringLiteral("Barrel"), {78, 180}) &&
        s.stamp(QStringLiteral("Chest"), {212, 64}) &&
        s.stamp(QStringLiteral("Stairs Down"), {80, 300}) &&
        s.stamp(QStringLiteral("Crate"), {280, 320}) &&
        s.stamp(QStringLiteral("Throne"), {448, 72}) &&
        s.stamp(QStringLiteral("Bookshelf"), {400, 60}) &&
        s.stamp(QStringLiteral("Rug"), {448, 190}) && s.stamp(QStringLiteral("Altar"), {448, 316}) &&
        s.stamp(QStringLiteral("Statue"), {384, 316}) && s.stamp(QStringLiteral("Statue"), {512, 316});
    if (!stamped)
        return false;
    label(c, {52, 150}, QStringLiteral("Guard room"));
    label(c, {140, 310}, QStringLiteral("Stair"));
    label(c, {372, 214}, QStringLiteral("Hall"));
    label(c, {470, 270}, QStringLiteral("Shrine"));
    *map = c.drawn();
    return true;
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
    bytes += WriteEventRecord(event(0, PlayWave, {56, 56, 40, 30}, QStringLiteral("chime.wav")));
    bytes += WriteEventRecord(event(1, ShowBitmap, {176, 104, 40, 30}, QStringLiteral("door.bmp")));
    bytes += WriteEventRecord(event(2, RollDice, {104, 150, 40, 30}, QStringLiteral("2D6+1")));
    bytes += WriteEventRecord(event(3, DisplayTable, {190, 150, 40, 30}, QStringLiteral("loot.tbl")));
    EventRecord result = event(4, ShowTableResult, {260, 284, 40, 30}, QStringLiteral("loot.tbl"));
    result.Choice = {0, MultiColumnTable, TrueRandom, FormulaNow};
    result.Text[3] = QStringLiteral("1"); // the column: always the treasure itself
    bytes += WriteEventRecord(result);
    bytes += WriteEventRecord(event(5, ShowTextFile, {380, 90, 40, 30}, QStringLiteral("notes.txt")));
    bytes += WriteEventRecord(event(6, ShowGif, {468, 124, 40, 30}, QStringLiteral("torch.gif")));
    bytes += WriteEventRecord(
        event(7, JumpToDungeon, {60, 280, 40, 40}, QStringLiteral("cellar.dng")));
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
    QImage guardRoom;
    if (!firstMap(QFile::decodeName(argv[1]), &guardRoom))
        return 1;
    if (!SaveDungeonFile(guardRoom, out + QStringLiteral("/guardroom.dng"), &error) ||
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
