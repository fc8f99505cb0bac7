// What a virtual tabletop export finds on maps drawn with the program's own drawing and stamping,
// and the file that orvane-tool and the editor's command write of it.
#include "common/design_registry.h"
#include "common/drawing_state.h"
#include "common/settings.h"
#include "common/std_color.h"
#include "design/canvas.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "file_dialog_driver.h"
#include "scripted_prompter.h"
#include "tools/bomb_spray.h"
#include "tools/fill_pattern.h"
#include "tools/flood_fill.h"
#include "tools/item_catalogue.h"
#include "tools/stamp_operations.h"
#include "tools/tile_provider.h"
#include "vtt/tabletop_command.h"
#include "vtt/universal_vtt.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using namespace orvane;

namespace {

// ORVANE_DATA has to be defined by the build as a string literal, because QStringLiteral accepts
// nothing else.
const QString kData = QStringLiteral(ORVANE_DATA);

// Loads the tile set on the first call and hands the same const object to later callers, so the
// tests share one load and none of them can alter it for the next.
const TabletopTileSet& shippedTiles()
{
    static const TabletopTileSet set = LoadTabletopTiles(kData);
    return set;
}

/** The default dotted grid over c. */
void grid(Canvas& c)
{
    c.DrawGrid(0, 40, 8);
}

/**
 * Stamps the library tile named name as a user does: "Use" (colour or black and white), Mirror
 * Image when mirrored, Rotate turns times, then Stamp with the tool cursor centred on centre.
 * Its place on the map.
 */
QRect stampTile(Canvas& canvas, const QString& name, int turns, bool mirrored, bool mono,
                QPoint centre)
{
    const ItemCatalogue catalogue(kData + "/item.dat");
    const int item = catalogue.itemNamed(name);
    // EXPECT rather than ASSERT: gtest's fatal assertions return without a value, so they compile
    // only in functions returning void, and this one returns the place.
    EXPECT_GT(item, 0) << name.toStdString();
    TileProvider provider(kData);
    // The provider is a local, so it is registered just around DrawTile and unregistered again
    // before the function ends; otherwise the global would keep pointing at a destroyed object.
    setGraphicsProvider(&provider);
    const TilePictures tile = DrawTile(*catalogue.read(item), item, mono);
    setGraphicsProvider(nullptr);
    DrawingState state;
    EXPECT_TRUE(SetTileStamp(state, tile, turns, mirrored));
    // Read after SetTileStamp has applied the turns, so for an odd number of turns width and
    // height are already exchanged and the returned place fits what is drawn.
    const QSize size = state.TileMask.size();
    // Integer halves: a 32 pixel wide tile centred on x = 100 starts at 84 and ends at 116. The
    // tests' exact comparisons of centres rely on both sizes being even, since an odd size would
    // put the middle half a pixel off centre.
    const QPoint topLeft = centre - QPoint(size.width() / 2, size.height() / 2);
    canvas.stampMasked(topLeft, state.TileMask, state.TileImage, size);
    return {topLeft, size};
}

// Projects p onto the line through a and b, with t = 0 at a and t = 1 at b, and clamps t so that
// points beyond an end are measured to that end. For a = (0, 0), b = (10, 0), p = (13, 4), t is
// 130 / 100, clamped to 1, which leaves d = (3, 4) and a distance of 5.
double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // A segment whose ends coincide would divide by zero; t = 0 measures to its single point
    // instead.
    const double t =
        length2 == 0 ? 0 : std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0);
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// The walls are taken as open polylines: the last point is not joined to the first, so a closed
// outline has to repeat its starting point. With no segment at all the result stays 1e9, which
// fails the callers' upper limits.
double distanceToWalls(QPointF p, const QList<QPolygonF>& walls)
{
    double best = 1e9;
    for (const QPolygonF& w : walls)
        for (qsizetype i = 0; i + 1 < w.size(); ++i)
            best = std::min(best, distanceToSegment(p, w[i], w[i + 1]));
    return best;
}

/** Points every half pixel along every wall. */
QList<QPointF> alongWalls(const QList<QPolygonF>& walls)
{
    QList<QPointF> points;
    for (const QPolygonF& w : walls)
        for (qsizetype i = 0; i + 1 < w.size(); ++i) {
            const QPointF d = w[i + 1] - w[i];
            // Twice the length, rounded up, keeps neighbouring points at most half a pixel apart:
            // a length of 3.2 gives 7 steps and 8 points, both ends included. At least one step is
            // taken, so a segment of no length does not divide by zero below.
            const int steps = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) * 2)));
            for (int s = 0; s <= steps; ++s)
                points << w[i] + d * (double(s) / steps);
        }
    return points;
}

/** The centres of the pixels of image that are not white. */
QList<QPointF> inked(const QImage& image)
{
    // Walls are measured in coordinates where pixel x covers x to x + 1, hence the half added to
    // reach its centre. The mask drops the alpha byte, so only the colour decides what counts as
    // ink.
    QList<QPointF> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffffu) != 0xffffffu)
                points << QPointF(x + 0.5, y + 0.5);
    return points;
}

/** Every wall within off pixels of a stroke of strokes, and every stroke within 2 of a wall. */
void expectWallsFollow(const QList<QPolygonF>& walls, const QImage& strokes, double off = 2)
{
    // Two directions are needed: the first loop catches walls where nothing was drawn, the second
    // strokes that were missed. The strokes image must hold the wall strokes alone, because any
    // pixel that is not white counts as a stroke; a grid on it would excuse false walls and demand
    // walls along its dots. A failed ASSERT leaves this helper only, and the calling test goes on.
    ASSERT_FALSE(walls.isEmpty());
    // Collected once, since the loop below goes through the whole list again for every point along
    // the walls.
    const QList<QPointF> ink = inked(strokes);
    for (const QPointF& p : alongWalls(walls)) {
        double nearest = 1e9;
        for (const QPointF& q : ink)
            nearest = std::min(nearest, std::hypot(p.x() - q.x(), p.y() - q.y()));
        ASSERT_LE(nearest, off) << "a wall at " << p.x() << "," << p.y() << " off every stroke";
    }
    for (const QPointF& q : ink)
        ASSERT_LE(distanceToWalls(q, walls), 2.0)
            << "the stroke at " << q.x() << "," << q.y() << " has no wall";
}

/** The four walls of the room from (40, 40) to (160, 160), drawn with LINE MAKE. */
void drawRoom(Canvas& c, int width)
{
    // The width stays set on the canvas, so later lines on the same canvas have it too. The modulo
    // below closes the room: the fourth line runs from (40, 160) back to (40, 40).
    c.setLineWidth(width);
    const QPointF corners[] = {{40, 40}, {160, 40}, {160, 160}, {40, 160}};
    for (int i = 0; i < 4; ++i)
        c.line(corners[i], corners[(i + 1) % 4], Qt::black);
}

bool wallCrosses(const QList<QPolygonF>& walls, const QRect& place)
{
    // Shrunk by a pixel on each side so that a wall ending at the tile's edge does not count as
    // crossing. A place from 84 to 116 is tested from 85 to 115, so a wall that stops at 84 is
    // outside. The half pixel spacing of the points keeps a wall that runs through from being
    // stepped over.
    const QRectF inside = QRectF(place).adjusted(1, 1, -1, -1);
    for (const QPointF& p : alongWalls(walls))
        if (inside.contains(p))
            return true;
    return false;
}

} // namespace

// The room is drawn twice: on a blank canvas that serves as the reference for expectWallsFollow,
// and over the grid on the map that is searched. A wall along the grid's dots would lie too far
// from the reference strokes and fail.
TEST(TabletopWalls, ARoomOfFourWallsGivesWallsAlongItsStrokesAndNothingElse)
{
    for (const int width : {1, 2, 3}) {
        SCOPED_TRACE(width);
        Canvas strokes(QSize(200, 200));
        drawRoom(strokes, width);
        Canvas map(QSize(200, 200));
        grid(map);
        drawRoom(map, width);
        const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), {});
        expectWallsFollow(found.walls, strokes.drawn());
        EXPECT_TRUE(found.portals.isEmpty());
        EXPECT_TRUE(found.lights.isEmpty());
    }
}

TEST(TabletopWalls, TheGridALabelABombSprayAndAHatchFillGiveNoWall)
{
    Canvas map(QSize(300, 200));
    grid(map);
    map.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
    map.setCurrentPoint({20, 20});
    map.print(QStringLiteral("Cellar of the Old Mill"));
    // A fixed seed makes the spray the same on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> uniform(0, 1);
    map.setLineWidth(2);
    for (const BombDot& dot :
         BombSpray(QPoint(200, 120), 30, true, [&] { return uniform(random); }))
        map.wideDot(dot.pos, QColor::fromRgb(StdColor[dot.colorIndex]));
    // No line has been drawn on this map yet, so the expected result is no wall at all rather than
    // a comparison with strokes.
    EXPECT_TRUE(FindTabletopFeatures(map.drawn(), shippedTiles(), {}).walls.isEmpty());

    // A room filled with each hatch has the walls of the room alone.
    for (const int style : {FillHorizontal, FillVertical, FillUpwardDiagonal,
                            FillDownwardDiagonal, FillCross, FillDiagonalCross}) {
        for (const int width : {1, 2}) {
            SCOPED_TRACE(QString("style %1, width %2").arg(style).arg(width).toStdString());
            Canvas strokes(QSize(200, 200));
            drawRoom(strokes, width);
            Canvas room(QSize(200, 200));
            grid(room);
            drawRoom(room, width);
            // The hatch is as black as the walls, so colour cannot tell them apart. The fill goes
            // on the searched map alone; a wall reported along a hatch line in the middle of the
            // room is then far from every stroke of the reference.
            FloodFill(room.drawn(), QPoint(100, 101), qRgb(0, 0, 0), style);
            expectWallsFollow(FindTabletopFeatures(room.drawn(), shippedTiles(), {}).walls,
                              strokes.drawn());
        }
    }
}

// Draws a wall, stamps the tile over its middle and checks the one portal found: centre, state,
// direction and width, and that the wall is interrupted under the tile but present on both sides.
// The table mixes turns, mirroring and black and white so that recognition is tested beyond the
// tile as stored.
TEST(TabletopDoors, ADoorStampedInAWallIsOnePortalAtItsCentreAndAGapInTheWall)
{
    const struct
    {
        const char* tile;
        int turns;
        bool mirrored;
        bool mono;
        // The state expected of the portal; the archway and the trapdoor are the openings that are
        // not closed.
        bool closed;
    } cases[] = {
        {"Door", 0, false, false, true},        {"Door", 1, false, false, true},
        {"Double Door", 2, false, true, true},  {"Locked Door", 3, true, true, true},
        {"Portcullis", 1, true, false, true},   {"Secret Door", 0, false, false, true},
        {"Archway", 1, false, false, false},    {"Trapdoor", 0, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1, %2 turns%3%4")
                         .arg(c.tile)
                         .arg(c.turns)
                         .arg(c.mirrored ? ", mirrored" : "")
                         .arg(c.mono ? ", black and white" : "")
                         .toStdString());
        // Turns 0 and 2 keep the length horizontal, 1 and 3 make it vertical. The wall is drawn in
        // the same direction, so the door always lies in it and not across it.
        const bool across = c.turns % 2 == 0; // the tile's length lies along the x axis
        Canvas map(QSize(200, 200));
        grid(map);
        map.setLineWidth(2);
        map.line(across ? QPointF(20, 100) : QPointF(100, 20),
                 across ? QPointF(180, 100) : QPointF(100, 180), Qt::black);
        // Stamped after the wall is drawn, so the tile covers the line as it would on a user's
        // map.
        const QRect place = stampTile(map, c.tile, c.turns, c.mirrored, c.mono, {100, 100});
        const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), {});
        // Must stop the test here, as first() on an empty list is out of range.
        ASSERT_EQ(found.portals.size(), 1);
        const TabletopPortal& door = found.portals.first();
        EXPECT_EQ(door.centre, QPointF(100, 100));
        EXPECT_EQ(door.closed, c.closed);
        // The rotation turns the tile's length along the wall, so the bounds span the opening.
        const double axis = across ? 0 : std::numbers::pi / 2;
        // Compares directions modulo half a turn, since a door turned by pi spans the same
        // opening. For three turns, 3 pi / 2 - pi / 2 = pi, whose remainder by pi is 0. The exact
        // angle is checked once, after the loop.
        EXPECT_NEAR(std::remainder(door.rotation - axis, std::numbers::pi), 0, 1e-9);
        const double length = across ? place.width() : place.height();
        EXPECT_NEAR(QLineF(door.bounds[0], door.bounds[1]).length(), length, 1e-9);
        // The two ends share their x exactly when the opening is vertical.
        EXPECT_EQ(door.bounds[0].x() == door.bounds[1].x(), !across);
        EXPECT_FALSE(wallCrosses(found.walls, place)) << "the door is the opening";
        // The wall goes on at both sides of the gap.
        EXPECT_LE(distanceToWalls(across ? QPointF(30, 100) : QPointF(100, 30), found.walls), 2);
        EXPECT_LE(distanceToWalls(across ? QPointF(170, 100) : QPointF(100, 170), found.walls), 2);
        EXPECT_TRUE(found.lights.isEmpty());
    }
    // Turned once, the door's length points down the map: a quarter turn clockwise.
    Canvas map(QSize(200, 200));
    grid(map);
    stampTile(map, "Door", 1, false, false, {100, 100});
    // value(0) gives a default portal when none was found, where first() would be out of range.
    EXPECT_DOUBLE_EQ(
        FindTabletopFeatures(map.drawn(), shippedTiles(), {}).portals.value(0).rotation,
        std::numbers::pi / 2);
}

// Leaving a door out must not leave a hole that players could see through: with no portal
// reported, the wall has to run on under the tile.
TEST(TabletopDoors, ADoorLeftOutOfTheExportLeavesTheWallClosedOverIt)
{
    TabletopOptions noSecrets;
    noSecrets.secretDoors = false;
    TabletopOptions noDoors;
    noDoors.doors = false;
    const struct
    {
        const char* tile;
        TabletopOptions options;
        // The number of portals expected, which also decides the wall check: 1 means a gap, 0 an
        // unbroken wall. The second row shows that leaving out secret doors keeps ordinary ones,
        // the last that leaving out doors covers open archways too.
        int portals;
    } cases[] = {
        {"Secret Door", noSecrets, 0},
        {"Door", noSecrets, 1},
        {"Door", noDoors, 0},
        {"Archway", noDoors, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        Canvas map(QSize(200, 200));
        grid(map);
        map.setLineWidth(2);
        map.line({20, 100}, {180, 100}, Qt::black);
        const QRect place = stampTile(map, c.tile, 0, false, false, {100, 100});
        const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), c.options);
        EXPECT_EQ(found.portals.size(), c.portals);
        EXPECT_EQ(wallCrosses(found.walls, place), c.portals == 0);
    }
}

// Each light tile is stamped on bare grid, so any wall found could only come from the tile's own
// lines.
TEST(TabletopLights, ATorchABrazierAndACampfireAreEachOneLightAtTheirCentre)
{
    const struct
    {
        const char* tile;
        int turns;
        bool mirrored;
        bool mono;
    } cases[] = {
        {"Torch", 0, false, false},
        {"Brazier", 1, false, true},
        {"Campfire", 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tile);
        Canvas map(QSize(200, 200));
        grid(map);
        stampTile(map, c.tile, c.turns, c.mirrored, c.mono, {100, 120});
        const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), {});
        ASSERT_EQ(found.lights.size(), 1);
        const TabletopTile known = TileRoleOf(c.tile);
        EXPECT_EQ(found.lights.first().centre, QPointF(100, 120));
        // The expected range comes from TileRoleOf itself, so without this check a tile unknown to
        // it could match with a range of zero.
        EXPECT_GT(known.lightRange, 0);
        EXPECT_EQ(found.lights.first().range, known.lightRange);
        EXPECT_EQ(found.lights.first().colour, known.lightColour);
        EXPECT_TRUE(found.walls.isEmpty()) << "the tile's own lines are no wall";
        EXPECT_TRUE(found.portals.isEmpty());
        TabletopOptions dark;
        // The same map is searched again, so the option alone accounts for the light's absence.
        dark.lights = false;
        EXPECT_TRUE(FindTabletopFeatures(map.drawn(), shippedTiles(), dark).lights.isEmpty());
    }
    // A torch hung on a wall leaves the wall whole.
    Canvas map(QSize(200, 200));
    grid(map);
    map.setLineWidth(2);
    map.line({20, 100}, {180, 100}, Qt::black);
    const QRect place = stampTile(map, "Torch", 0, false, false, {100, 100});
    const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), {});
    EXPECT_EQ(found.lights.size(), 1);
    // Unlike a door, a light makes no gap: the wall has to be found beneath the tile as well.
    EXPECT_TRUE(wallCrosses(found.walls, place));
}

// Positions are found in pixels but written in cells, so each one is shifted by the margin and
// divided by the cell size before it is compared.
TEST(TabletopFile, HoldsWhatWasFoundInGridCellsOfTheLinedUpPicture)
{
    Canvas map(QSize(200, 200));
    grid(map);
    drawRoom(map, 2);
    // The door sits in the middle of the room's upper wall, which runs from x = 40 to 160 at y =
    // 40; the torch hangs free inside the room.
    stampTile(map, "Door", 0, false, false, {100, 40});
    stampTile(map, "Torch", 0, false, false, {60, 100});
    const TabletopFeatures found = FindTabletopFeatures(map.drawn(), shippedTiles(), {});
    QByteArray bytes;
    QString error;
    // Cells of 20 pixels at the offset 10: a margin of 10 pixels above and to the left.
    ASSERT_TRUE(ExportTabletop(map.drawn(), found, 20, 10, &bytes, &error));
    const QJsonObject vtt = QJsonDocument::fromJson(bytes).object();
    // The margin puts map pixel 0 at 10 in the lined-up picture. The door at (100, 40) therefore
    // lies at (5.5, 2.5), and its ends at x = 84 and 116 become 4.7 and 6.3.
    const auto cells = [](QPointF p) {
        return QJsonObject{{"x", (p.x() + 10) / 20}, {"y", (p.y() + 10) / 20}};
    };
    const QJsonArray walls = vtt["line_of_sight"].toArray();
    // Has to hold before the first wall of both lists is compared below.
    ASSERT_EQ(walls.size(), found.walls.size());
    const QJsonObject first = walls[0].toArray()[0].toObject();
    EXPECT_NEAR(first["x"].toDouble(), cells(found.walls[0][0])["x"].toDouble(), 1e-4);
    EXPECT_NEAR(first["y"].toDouble(), cells(found.walls[0][0])["y"].toDouble(), 1e-4);
    ASSERT_EQ(vtt["portals"].toArray().size(), 1);
    const QJsonObject door = vtt["portals"].toArray()[0].toObject();
    EXPECT_EQ(door["position"].toObject(), cells({100, 40}));
    EXPECT_EQ(door["bounds"].toArray(), (QJsonArray{cells({84, 40}), cells({116, 40})}));
    EXPECT_EQ(door["rotation"].toDouble(), 0);
    EXPECT_TRUE(door["closed"].toBool());
    ASSERT_EQ(vtt["lights"].toArray().size(), 1);
    const QJsonObject torch = vtt["lights"].toArray()[0].toObject();
    EXPECT_EQ(torch["position"].toObject(), cells({60, 100}));
    EXPECT_EQ(torch["range"].toDouble(), TileRoleOf("Torch").lightRange);
    EXPECT_EQ(torch["color"].toString(), TileRoleOf("Torch").lightColour);
    // The default of true makes a missing key fail as well as a wrong value.
    EXPECT_FALSE(vtt["environment"].toObject()["baked_lighting"].toBool(true));
    EXPECT_EQ(vtt["resolution"].toObject()["pixels_per_grid"].toInt(), 20);
}

TEST(TabletopTiles, ACatalogueWithoutPicturesOrAFolderWithoutACatalogueGivesNoTiles)
{
    QTemporaryDir dir;
    EXPECT_TRUE(LoadTabletopTiles(dir.path()).tiles.isEmpty());
    // The catalogue alone is now present, so the second load tests missing pictures, where the
    // first tested a missing catalogue.
    QFile::copy(kData + "/item.dat", dir.filePath("item.dat"));
    EXPECT_TRUE(LoadTabletopTiles(dir.path()).tiles.isEmpty());
    EXPECT_EQ(TabletopTileFolder(dir.path()), dir.path());
    // Every shipped door and light is there to be found, in each of its orientations.
    int doors = 0;
    int lights = 0;
    for (const TabletopTile& t : shippedTiles().tiles) {
        // Each comparison adds 0 or 1 to the count.
        doors += t.role == TileRole::Door || t.role == TileRole::SecretDoor ||
                 t.role == TileRole::OpenPortal;
        lights += t.role == TileRole::Light;
    }
    // The tiles of the door test: Door, Double Door, Locked Door, Portcullis, Secret Door, Archway
    // and Trapdoor. The three lights are Torch, Brazier and Campfire. Shipping another such tile
    // means raising these numbers.
    EXPECT_EQ(doors, 7);
    EXPECT_EQ(lights, 3);
}

// The editor's command and orvane-tool write the same file for the same map.
TEST(TabletopCommand, WritesTheFileOrvaneToolWritesAndStandsAfterPrint)
{
    // A copy, because the settings are global and the lines below overwrite them; the last line of
    // the test puts it back for the tests that follow.
    const Settings saved = settings();
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("data"));
    // The profile written for the tool further down names this same folder, ending in a slash too,
    // so both programs start from equal settings.
    settings().Path = dir.filePath("data") + "/";
    settings().WID = 3;
    settings().HEI = 2;
    settings().ste = 40; // the defaults of a profile without these keys, as the tool reads it
    settings().OFF = 0;
    designRegistry().reset();
    auto* area = new QMdiArea;
    area->resize(800, 600);
    area->show();
    SetDesignArea(area);
    DesignWindow* window = CreateDesignWindow(1, kFirstDesignCaption);

    QStringList names;
    for (QAction* a : window->menu(kFileMenu)->actions())
        names.append(a->objectName());
    // A name that is not in the menu has index -1. If both names were missing, the left side would
    // be 0 and the right side -1, so the check still fails.
    EXPECT_EQ(names.indexOf("Printdungeon") + 1, names.indexOf("TabletopExportMenu"));
    EXPECT_EQ(names.indexOf("TabletopExportMenu") + 1, names.indexOf(kFileExitSeparator));
    EXPECT_EQ(window->findChild<QAction*>("TabletopExportMenu")->text(),
              "Export for Virtual Tabletop...");

    Canvas& canvas = window->canvas();
    canvas.DrawGrid(0, 40, 8);
    drawRoom(canvas, 2);
    // Turned once to lie in the room's right wall, which runs down the map at x = 160.
    stampTile(canvas, "Door", 1, false, false, {160, 100});
    stampTile(canvas, "Brazier", 0, false, false, {100, 100});
    // Has to exist before the export runs, so that any message the command shows is recorded; the
    // empty text expected below means it showed none.
    ScriptedPrompter prompts;
    // The answer is set up first because the dialog opens inside ExportForTabletop. The name has
    // no suffix, which leaves the command to add it.
    AnswerNextFileDialog(dir.filePath("cave"));
    ExportForTabletop(*window);
    EXPECT_EQ(prompts.texts().join('\n').toStdString(), "");
    QFile written(dir.filePath("cave.dd2vtt"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the suffix is added";
    const QByteArray editor = written.readAll();

    // PNG keeps the pixels without loss, so the tool searches the same picture as the editor did.
    ASSERT_TRUE(canvas.drawn().save(dir.filePath("cave.png")));
    QFile profile(dir.filePath("orvane.ini"));
    ASSERT_TRUE(profile.open(QIODevice::WriteOnly));
    profile.write("[ORVANE]\nPath=" + dir.filePath("data/").toUtf8() + "\n");
    // Closing flushes the profile to disk before the tool is started and reads it.
    profile.close();
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Set in the child's environment only; the test process keeps its own.
    env.insert("ORVANE_PROFILE", dir.filePath("orvane.ini"));
    tool.setProcessEnvironment(env);
    tool.start(ORVANE_TOOL, {"dungeon", "export", dir.filePath("cave.png"), "-", "--format",
                             "dd2vtt"});
    // Also false when the program could not be started, so the exit code below is read only from a
    // run that ended.
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    const QByteArray fromTool = tool.readAllStandardOutput();
    EXPECT_TRUE(fromTool == editor) << "the same bytes";
    const QJsonObject vtt = QJsonDocument::fromJson(editor).object();
    // Equal bytes alone would also pass if both programs had missed the same things, so the
    // content is checked against what was drawn.
    EXPECT_EQ(vtt["portals"].toArray().size(), 1);
    EXPECT_EQ(vtt["lights"].toArray().size(), 1);
    EXPECT_FALSE(vtt["line_of_sight"].toArray().isEmpty());

    designRegistry().document(1).Modified = false;
    // The global reference to the area is dropped before the area is deleted, so nothing can reach
    // it through a dangling pointer afterwards.
    SetDesignArea(nullptr);
    delete area;
    designRegistry().clear();
    settings() = saved;
}
