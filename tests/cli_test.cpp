/*
 * Runs orvane-tool as a separate process and checks its exit status, its output and the files it
 * leaves behind. A test builds its input in a temporary folder of its own, starts the tool through
 * tool, toolAt or a QProcess, and then compares the result with fixed text or with what the
 * program's own load and save functions make of the same data. Those functions run inside the test
 * process and use the shared settings(), so a test that changes Path copies the settings first and
 * restores them right after the call. The tool does not see that change; it gets its settings from
 * the profile it is started with. Failures go through expectOneLineFailure, often followed by a
 * check that no output file appeared.
 */
#include "common/settings.h"
#include "design/canvas.h"
#include "design/dungeon_file.h"
#include "links/event_record.h"
#include "tables/table_file.h"
#include "tables/table_model.h"
#include "test_files.h"
#include "tool_run.h"
#include "unprivileged.h"
#include "watched_fifo.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;

TEST(ToolRoll, RollsFormulasTheEditorsWay)
{
    const ToolRun dice = tool({"roll", "3D6", "-n", "200"});
    ASSERT_EQ(dice.status, 0) << dice.err.toStdString();
    const QStringList values = dice.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(values.size(), 200);
    QSet<int> seen;
    for (const QString& v : values) {
        const int n = v.toInt();
        EXPECT_GE(n, 3);
        EXPECT_LE(n, 18);
        seen.insert(n);
    }
    // Three dice have sixteen possible totals, 3 to 18. In 200 rolls more than eight of them turn
    // up with near certainty, while a generator stuck on a few values fails here.
    EXPECT_GT(seen.size(), 8) << "the rolls vary";

    const ToolRun arithmetic = tool({"roll", "2+3X4"});
    EXPECT_EQ(arithmetic.status, 0);
    // (2 + 3) x 4 is 20; with the usual precedence the result would be 14.
    EXPECT_EQ(arithmetic.out, "20\n") << "left to right, no precedence";

    // A huge count streams its values instead of gathering them all before the first one.
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The profile named here does not exist, so the settings of whoever runs the tests have no
        // influence.
        env.insert("ORVANE_PROFILE", "/nonexistent/orvane.ini");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORVANE_TOOL), {"roll", "1D1", "-n", "2000000000"});
        QByteArray first;
        // Output arrives in pieces of any size, so they are joined until three line ends are
        // there. The wait gives up after 20 seconds without new output, which is what a tool that
        // gathered two billion values first would run into.
        while (first.count('\n') < 3 && p.waitForReadyRead(20000))
            first += p.readAllStandardOutput();
        // The run would go on for a very long time, so it is killed once the first lines are in
        // and then waited for, before p goes out of scope.
        p.kill();
        p.waitForFinished();
        EXPECT_TRUE(first.startsWith("1\n1\n1\n")) << first.left(40).toStdString();
    }

    expectOneLineFailure(tool({"roll"}), "one formula");
    expectOneLineFailure(tool({"roll", "3D6", "-n", "zero"}), "-n");
    expectOneLineFailure(tool({"spin"}), "no command \"spin\"");
}

TEST(ToolTable, ImportedCsvDumpsBackAsItWas)
{
    QTemporaryDir dir;
    // The rows cover what CSV has to quote or could lose: a comma inside a cell, doubled quotes, a
    // line break inside a cell, a row of empty cells, an empty last cell and letters beyond ASCII.
    const QByteArray csv = "Treasure,Value,Note\n"
                           "Gold,\"1,000\",\"a \"\"fine\"\" hoard\"\n"
                           "Gem,+2D6,\"two\nlines\"\n"
                           ",,\n"
                           "Sword,15,\n"
                           "Épée,20,Latin-1\n";
    writeAll(dir.filePath("in.csv"), csv);
    const ToolRun import = tool({"table", "import", dir.filePath("in.csv"), dir.filePath("loot.tbl"),
                             "--width", "20"});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();

    TableData table;
    QString error;
    ASSERT_TRUE(LoadTable(table, dir.filePath("loot.tbl"), dir.path(), &error))
        << error.toStdString();
    EXPECT_EQ(table.Kind, MultiColumnTable);
    // ColumnCount is one more than the number of columns with texts: the CSV has three, and they
    // are numbered from 1.
    EXPECT_EQ(table.ColumnCount, 4);
    EXPECT_EQ(table.width(3), 20 * 120) << "columns 1 and 2 keep no width in the file";
    EXPECT_EQ(table.cell(1, 2), "1,000");
    // Rows count from 1 below the names, and the line break inside the second row's note does not
    // start a new one. Gold is row 1, Gem 2, the empty row 3 and Sword 4.
    EXPECT_EQ(table.cell(4, 1), "Sword") << "an empty row in between is kept";
    EXPECT_EQ(table.cell(5, 1), QString::fromUtf8("Épée"));

    const ToolRun dump = tool({"table", "dump", dir.filePath("loot.tbl")});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    // Columns 1 and 2 keep no width in the file, so they dump as the table maker shows them.
    EXPECT_EQ(dump.out,
              "#kind,2\n#links,full\n#widths,1800,1800,2400\n#heights\n" + QString::fromUtf8(csv));
}

TEST(ToolTable, ATableMadeByTheModelDumpsItsRowsUpToTheLastFilledOne)
{
    QTemporaryDir dir;
    // The names and cells count from 1, and row 2 is left out on purpose: it must come back as an
    // empty line between Orc and Troll.
    TableData table;
    table.Kind = OneColumnChart;
    table.ColumnCount = 2;
    table.setName(1, "Wandering monsters");
    table.setCell(1, 1, "Orc");
    table.setCell(3, 1, "Troll");
    QString error;
    ASSERT_TRUE(SaveTable(table, dir.filePath("m.tbl"), dir.path(), &error));
    const ToolRun dump = tool({"table", "dump", dir.filePath("m.tbl")});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    // No height was set, so #heights stands without numbers. The dump ends with row 3, the last
    // one that holds a text.
    EXPECT_EQ(dump.out, "#kind,1\n#links,full\n#widths,1800\n#heights\n"
                        "Wandering monsters\nOrc\n\nTroll\n");

    // One column imports as a one-column chart unless told otherwise.
    writeAll(dir.filePath("one.csv"), "Name\nA\n");
    ASSERT_EQ(tool({"table", "import", dir.filePath("one.csv"), dir.filePath("one.tbl")}).status, 0);
    EXPECT_TRUE(tool({"table", "dump", dir.filePath("one.tbl")}).out.startsWith("#kind,1\n"));
    // Kind 11 is the one-column database. The options stand before the file names here, which the
    // command must accept as well.
    ASSERT_EQ(tool({"table", "import", "--kind", "11", dir.filePath("one.csv"),
                    dir.filePath("db.tbl")})
                  .status,
              0);
    EXPECT_TRUE(tool({"table", "dump", dir.filePath("db.tbl")}).out.startsWith("#kind,11\n"));
}

namespace {

/** Text of exactly n characters: words with commas and quotes, cut or filled with dots. */
QString longText(const QString& start, int n)
{
    // leftJustified with true as its last argument both fills and cuts, so the result has exactly
    // n characters. For "Row 1" and 50, the start and the added words make 32 characters, and 18
    // dots follow.
    return (start + QStringLiteral(", with a comma and \"quotes\"")).leftJustified(n, '.', true);
}

/**
 * A table of all the table maker gives: pictures, sounds and a text file by their full paths,
 * cells and names of 50 characters with commas, quotes and a line break, Latin-1, a gap of empty
 * rows, widths and heights of its own, the end marker's row among them.
 */
TableData picturesAndLongTexts(const QString& folder)
{
    TableData t;
    t.Kind = MultiColumnTable;
    // Five stands for four columns with texts, numbered 1 to 4.
    t.ColumnCount = 5;
    t.setName(1, longText("Monster", kCellLength));
    t.setName(2, "Picture");
    t.setName(3, "Sound");
    t.setName(4, QString::fromUtf8("Schätze"));
    // Rows 4 to 6 are skipped, which makes the gap between filled rows.
    for (int row : {1, 2, 3, 7, 8, 9}) {
        t.setCell(row, 1, longText(QString("Row %1").arg(row), kCellLength));
        // The first character of a cell says what the rest names: ' a picture, @ a sound and ~ a
        // text file.
        t.setCell(row, 2, "'" + folder + "/orc.bmp");
        t.setCell(row, 3, "@" + folder + "/chime.wav");
        t.setCell(row, 4, row == 2 ? QString("two\nlines") : QString("+%1D6").arg(row));
    }
    t.setCell(5, 4, "~" + folder + "/notes.txt"); // one cell alone in the gap
    // The width of column 1 is set although the file does not keep it, and column 2 gets none.
    // Both therefore dump as 1800, while columns 3 and 4 come back as 3000 and 975.
    for (const auto& [column, twips] : {std::pair{1, 2400}, {3, 3000}, {4, 975}})
        t.setWidth(column, qint16(twips));
    // Rows 10 and 11 end the table: record 11 carries the end marker and row 11's height.
    for (const auto& [row, twips] : {std::pair{2, 480}, {6, 0}, {11, 720}})
        t.setHeight(row, qint16(twips));
    // Row 6's height of 0 is a set height and not a missing one: it dumps as 0, where a row
    // without a height of its own dumps as 240.
    return t;
}

} // namespace

TEST(ToolTable, DumpThenImportGivesEveryTableBackByteForByte)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(folder + "/orc.bmp"));
    writeAll(folder + "/chime.wav", "RIFF");
    writeAll(folder + "/notes.txt", "notes");
    QString error;
    ASSERT_TRUE(SaveTable(picturesAndLongTexts(folder), folder + "/pictures.tbl", folder, &error));
    // A module's copy: relative links, its files beside it.
    ASSERT_TRUE(QDir().mkpath(folder + "/module"));
    // The copy is made from the saved table, so the same contents are tested with full paths in
    // one file and with bare names in the other.
    ASSERT_TRUE(ConvertTableForModule(folder + "/pictures.tbl", folder + "/module/copy.tbl",
                                      folder + "/module", &error, nullptr));
    // A full table, so no end marker: 30 columns, 499 rows of 50 characters.
    TableData full;
    full.ColumnCount = kMostGridColumns;
    // Each cell starts with its own row and column number, so a text that ended up in the wrong
    // place would change the bytes compared below.
    for (int r = 1; r <= kTableRows; ++r)
        for (int c = 1; c < kMostGridColumns; ++c)
            full.setCell(r, c, longText(QString("%1.%2").arg(r).arg(c), kCellLength));
    // The widths differ from column to column for the same reason: two that were swapped would
    // show.
    for (int c = 1; c < kMostGridColumns; ++c)
        full.setWidth(c, qint16(100 * c));
    ASSERT_TRUE(SaveTable(full, folder + "/full.tbl", folder, &error));
    // One column without a name, of cells that look like the dump's own lines.
    TableData database;
    database.Kind = OneColumnDatabase;
    database.ColumnCount = 2;
    // In the dump these cells follow the names' line, which is empty here. The import has to take
    // them as texts, although lines that look the same before the names are settings.
    database.setCell(1, 1, "#kind");
    database.setCell(2, 1, "#heights");
    // ÿ is the last character of Latin-1, so this row reaches the upper end of what a cell can
    // hold.
    database.setCell(4, 1, QString::fromUtf8("é ñ ÿ ×"));
    ASSERT_TRUE(SaveTable(database, folder + "/database.tbl", folder, &error));

    const QString tables[] = {
        QStringLiteral(ORVANE_DATA "/sample/loot.tbl"),
        folder + "/pictures.tbl",
        folder + "/module/copy.tbl",
        folder + "/full.tbl",
        folder + "/database.tbl",
    };
    // dumped.csv and back.tbl are written anew in each round. The import gets no options, so the
    // kind, the links, the widths and the heights can reach the new file only through the dump's
    // own lines.
    for (const QString& table : tables) {
        SCOPED_TRACE(table.toStdString());
        const ToolRun dump = tool({"table", "dump", table});
        ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
        writeAll(folder + "/dumped.csv", dump.bytes);
        const ToolRun import =
            tool({"table", "import", folder + "/dumped.csv", folder + "/back.tbl"});
        ASSERT_EQ(import.status, 0) << import.err.toStdString();
        const QByteArray original = readAll(table);
        // An original that could not be read would be empty, and an import that wrote nothing
        // would then count as equal.
        ASSERT_FALSE(original.isEmpty());
        EXPECT_TRUE(readAll(folder + "/back.tbl") == original);
    }

    // The lines before the names say what the file keeps besides its texts.
    const ToolRun pictures = tool({"table", "dump", folder + "/pictures.tbl"});
    // Column 1's width is not kept in the file, so it comes back as the table maker shows it.
    EXPECT_TRUE(pictures.out.startsWith("#kind,2\n#links,full\n#widths,1800,1800,3000,975\n"
                                        "#heights,240,480,240,240,240,0,240,240,240,240,720\n"))
        << pictures.out.left(200).toStdString();
    // Relative links are a property of the file: they are dumped as their own line, and the cells
    // show bare names instead of full paths.
    const ToolRun module = tool({"table", "dump", folder + "/module/copy.tbl"});
    EXPECT_TRUE(module.out.contains("\n#links,relative\n"));
    EXPECT_TRUE(module.out.contains(",'orc.bmp,@chime.wav,")) << "the names as the file holds them";
}

TEST(ToolTable, ALineSeenTwiceIsTheNamesAndTheCommandLineGoesBeforeTheLines)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.tbl");
    // A spreadsheet's first column may be called "#", and a name seen again is the names' line.
    writeAll(dir.filePath("names.csv"), "#kind,11\n#kind,Item\nx,y\n");
    // The first #kind line sets the kind to 11. The second is a repeat and so becomes the names
    // "#kind" and "Item", which leaves x and y as row 1.
    ASSERT_EQ(tool({"table", "import", dir.filePath("names.csv"), out}).status, 0);
    TableData table;
    QString error;
    ASSERT_TRUE(LoadTable(table, out, dir.path(), &error));
    EXPECT_EQ(table.Kind, OneColumnDatabase) << "as the line says, whatever the columns";
    EXPECT_EQ(table.name(1), "#kind");
    EXPECT_EQ(table.cell(1, 2), "y");
    // "#" alone is not one of the setting lines, so this line is the names already.
    writeAll(dir.filePath("hash.csv"), "#,Item\n1,Sword\n");
    ASSERT_EQ(tool({"table", "import", dir.filePath("hash.csv"), out}).status, 0);
    ASSERT_TRUE(LoadTable(table, out, dir.path(), &error));
    EXPECT_EQ(table.name(1), "#");

    // The command line's --kind and --width go before the lines' own.
    writeAll(dir.filePath("lines.csv"), "#kind,2\n#widths,100,200,300\nA,B,C\n");
    ASSERT_EQ(
        tool({"table", "import", dir.filePath("lines.csv"), out, "--kind", "12", "--width", "10"})
            .status,
        0);
    ASSERT_TRUE(LoadTable(table, out, dir.path(), &error));
    EXPECT_EQ(table.Kind, MultiColumnDatabase);
    // --width 10 is 10 x 120 = 1200 twips, against 300 in the file's own line. Column 3 is checked
    // because it is the first whose width the table file keeps.
    EXPECT_EQ(table.width(3), 1200);
}

TEST(ToolTable, RefusesWhatDoesNotFitAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.tbl");
    // The row numbers in the messages count from the top of the CSV, setting lines and names
    // included: with #links in row 1 and the name in row 2, the first cell is in row 3. The sizes
    // lie one above what a table holds: 51 characters for 50, 31 columns for 30 (one letter and 30
    // commas) and 500 rows or heights for 499.
    const struct
    {
        // Bytes instead of a QString, since one case holds a lone \xe9. That is é in Latin-1 but
        // no valid UTF-8, and a QString could not carry it unchanged.
        QByteArray csv;
        const char* message;
    } cases[] = {
        // The lines before the names.
        {"#kind,3\nA\n", "row 1: #kind is 1, 2, 11 or 12, not \"3\""},
        {"#kind,2\n#links,sideways\nA\n", "row 2: #links is full or relative, not \"sideways\""},
        {"#widths,100,wide\nA,B\n", "row 1: #widths wants whole numbers of twips from 0 to 32767, "
                                    "not \"wide\""},
        {"#heights,-5\nA\n", "not \"-5\""},
        {"#widths,100\nA,B\n", "row 1: 1 widths for 2 columns"},
        {"#heights" + QByteArray(",240").repeated(500) + "\nA\n", "500 heights"},
        {"#kind,1\n#links,full\n", "no column names after the # lines"},
        {"#links,relative\nA\n'pics/orc.bmp\n",
         "row 3, column 1: a table with relative links names its files bare, not \"pics/orc.bmp\""},
        {"#links,relative\nA\n@../chime.wav\n", "not \"../chime.wav\""},
        // The names and the rows.
        {"A,B\nok," + QByteArray(51, 'x') + "\n", "row 2, column 2 has 51 characters"},
        {QByteArray("A") + QByteArray(30, ',') + "\n", "31 columns"},
        {"A\n" + QByteArray("x\n").repeated(500), "500 rows"},
        {"A,B\n1,2,3\n", "row 2 has 3 cells"},
        {"A\n\"open\n", "never closed"},
        // Table cells are Latin-1: anything else would be stored as "?".
        {"A,B\nok,Price in €\n", "row 2, column 2 holds \"€\", which is not a Latin-1 character"},
        {"Name 🐉\nx\n", "row 1, column 1 holds \"🐉\""},
        {"A\ncaf\xe9\n", "row 2, column 1 holds bytes that are not UTF-8 text"},
    };
    for (const auto& c : cases) {
        writeAll(dir.filePath("in.csv"), c.csv);
        expectOneLineFailure(tool({"table", "import", dir.filePath("in.csv"), out}),
                             QString::fromUtf8(c.message));
        // No case may leave a table file, not even one whose fault comes after rows that could be
        // stored. As out is never made, a file found here belongs to the case just run.
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
    // in.csv still holds the last bad case, but the failure has to name --kind, so the option is
    // judged before the contents.
    expectOneLineFailure(tool({"table", "import", dir.filePath("in.csv"), out, "--kind", "3"}),
                         "--kind");
    // A file far larger than any table's CSV is refused without being read whole.
    QFile huge(dir.filePath("huge.csv"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Growing the file by resize gives it 64 MiB of zeros without writing them, which on most file
    // systems takes hardly any space or time.
    ASSERT_TRUE(huge.resize(qint64(64) << 20));
    huge.close();
    expectOneLineFailure(tool({"table", "import", huge.fileName(), out}), "larger than any CSV");
    EXPECT_FALSE(QFile::exists(out));

    writeAll(dir.filePath("bad.tbl"), QByteArray(3000, '\x7f'));
    // The message has to name the file, whether it is damaged or, as in the next check, not there.
    expectOneLineFailure(tool({"table", "dump", dir.filePath("bad.tbl")}), "bad.tbl");
    expectOneLineFailure(tool({"table", "dump", dir.filePath("missing.tbl")}), "missing.tbl");
}

namespace {

/** A map picture with a few marks to find again: black squares of 96 x 96 pixels. */
QImage markedMap(QSize size, const QList<QPoint>& squares)
{
    // Each point is the top left corner of a square and needs 96 pixels to its right and below, as
    // setPixel must stay inside the picture. A square at (20, 30) covers x 20 to 115 and y 30 to
    // 125.
    QImage map(size, QImage::Format_RGB32);
    map.fill(Qt::white);
    for (const QPoint& p : squares)
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x)
                map.setPixel(p.x() + x, p.y() + y, qRgb(0, 0, 0));
    // One coloured pixel close to the corner shows whether colours survive and whether the picture
    // has been shifted.
    map.setPixel(1, 1, qRgb(200, 30, 40));
    return map;
}

/** Pages of a PDF read back at 96 pixels to the inch. */
QList<QImage> pdfPages(const QString& pdf, const QString& stem)
{
    QProcess::execute("pdftoppm", {"-r", "96", "-png", pdf, stem});
    QList<QImage> pages;
    for (int n = 1; n < 100; ++n) {
        // pdftoppm pads the page numbers to equal length, so a PDF of ten pages or more starts
        // with stem-01.png. Both spellings are tried before a missing page ends the list.
        QImage page(QString("%1-%2.png").arg(stem).arg(n));
        if (page.isNull())
            page = QImage(QString("%1-0%2.png").arg(stem).arg(n));
        if (page.isNull())
            break;
        pages.append(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

/** The width of the first run of dark pixels on row y. */
int darkRun(const QImage& image, int y)
{
    // -1 means that no dark pixel has been met yet. Zero could not serve, since a run may begin in
    // column 0.
    int start = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Pixels that are only partly covered at a square's edge come out as lighter grey. The
        // limit of 100 leaves those out of the measured width.
        const bool dark = qGray(image.pixel(x, y)) < 100;
        if (dark && start < 0)
            start = x;
        if (!dark && start >= 0)
            return x - start;
    }
    // A run that reaches the right edge has no light pixel after it and is measured here: in a row
    // of 10 pixels, dark from x = 7 on, it is 3. A row without dark pixels gives 0.
    return start < 0 ? 0 : image.width() - start;
}

} // namespace

TEST(ToolDungeon, ExportGivesTheCanvasPixelsAndImportLoadsBack)
{
    QTemporaryDir dir;
    const Settings saved = settings();
    // SaveDungeonFile works with the shared settings, so Path points at the test's folder during
    // the call. The old settings are back before the tool runs.
    settings().Path = dir.path() + "/";
    const QImage map = markedMap({300, 200}, {{20, 30}});
    QString error;
    ASSERT_TRUE(SaveDungeonFile(map, dir.filePath("cave.dng"), &error)) << error.toStdString();
    settings() = saved;

    const ToolRun png = tool({"dungeon", "export", dir.filePath("cave.dng"), dir.filePath("cave.png")});
    ASSERT_EQ(png.status, 0) << png.err.toStdString();
    // The PNG may be read in another pixel format than the map's, and QImage counts pictures of
    // different formats as unequal, hence the conversion.
    EXPECT_EQ(QImage(dir.filePath("cave.png")).convertToFormat(QImage::Format_RGB32), map);

    // Any picture becomes a dungeon file that the editor's loader expands to the same pixels.
    ASSERT_EQ(tool({"dungeon", "import", dir.filePath("cave.png"), dir.filePath("again.dng")}).status,
              0);
    settings().Path = dir.path() + "/";
    // The dungeon file comes from the tool but is read by the program's own loader, so the two
    // must agree about the format.
    const DungeonLoad load = LoadDungeonFile(dir.filePath("again.dng"));
    settings() = saved;
    EXPECT_EQ(load.kind, DungeonLoad::Expanded);
    EXPECT_EQ(load.picture.convertToFormat(QImage::Format_RGB32), map);
}

TEST(ToolDungeon, UniversalVttLinesTheMapUpWithItsGridCells)
{
    QTemporaryDir dir;
    // A red pixel at (1, 1) and a black square at (100, 50).
    const QImage map = markedMap({320, 160}, {{100, 50}});
    map.save(dir.filePath("plain.png"));
    // Grid lines lie at OFF plus whole steps, and the margin is the distance from the last line at
    // or before the map's edge. With a step of 40 and OFF 10 that line is at -30, so the margin is
    // 30; with 25 and -8 it is at -8, so 8. --grid replaces the step but not OFF: step 20 with OFF
    // 10 gives 10, and step 30 with OFF 30 puts a line on the edge itself, so 0.
    const struct
    {
        const char* profile;
        QStringList options;
        int grid;
        int margin; // from the grid line before the map to the map's edge
    } cases[] = {
        {"", {}, 40, 0}, // the defaults: the cell ste 40, not the dots' step GRIDS 8; OFF 0
        {"ste= 40\nOFF= 10\n", {}, 40, 30},
        {"ste= 25\nOFF=-8\nGRIDS= 5\n", {}, 25, 8},
        {"ste= 40\nOFF= 10\n", {"--grid", "20"}, 20, 10},
        {"ste= 40\nOFF= 30\n", {"--grid=30"}, 30, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 %2").arg(c.profile, c.options.join(' ')).toStdString());
        // The profile is rewritten for each case and handed to the tool by name. The first case
        // leaves its section empty, so the defaults apply.
        writeAll(dir.filePath("orvane.ini"), QByteArray("[ORVANE]\n") + c.profile);
        const ToolRun run = tool(
            QStringList{"dungeon", "export", dir.filePath("plain.png"), dir.filePath("m.dd2vtt")} +
                c.options,
            dir.filePath("orvane.ini"));
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QByteArray text = readAll(dir.filePath("m.dd2vtt"));
        // The raw text is searched because a parsed number would look the same if it had been
        // written as 40.0. The closing brace makes sure that no further digits follow.
        EXPECT_TRUE(text.contains(QString("\"pixels_per_grid\":%1}").arg(c.grid).toUtf8()))
            << "a whole number";
        const QJsonObject vtt = QJsonDocument::fromJson(text).object();
        EXPECT_EQ(vtt["format"].toDouble(), 0.3);
        const QJsonObject res = vtt["resolution"].toObject();
        EXPECT_EQ(res["pixels_per_grid"].toInt(), c.grid);
        // The size is measured in grid cells and need not be whole: 320 pixels and a margin of 30
        // at 40 to the cell give 8.75 cells.
        EXPECT_EQ(res["map_size"].toObject()["x"].toDouble(), double(320 + c.margin) / c.grid);
        EXPECT_EQ(res["map_size"].toObject()["y"].toDouble(), double(160 + c.margin) / c.grid);
        EXPECT_EQ(res["map_origin"].toObject()["x"].toDouble(), 0);
        EXPECT_EQ(res["map_origin"].toObject()["y"].toDouble(), 0);
        // These lists have to be present even when nothing was found for them.
        for (const char* list : {"objects_line_of_sight", "portals", "lights"}) {
            EXPECT_TRUE(vtt[list].isArray()) << list;
            EXPECT_TRUE(vtt[list].toArray().isEmpty()) << list;
        }
        // The black square's outline is one closed wall, in cells of the lined-up picture.
        const QJsonArray walls = vtt["line_of_sight"].toArray();
        ASSERT_EQ(walls.size(), 1);
        const QJsonArray outline = walls[0].toArray();
        // Four corners, and the first one again to close the outline.
        ASSERT_EQ(outline.size(), 5);
        EXPECT_EQ(outline.first(), outline.last());
        // The outline may start at any corner and run either way, so its bounds are compared
        // instead of its points. The square covers x 100 to 195, and the outline runs through the
        // pixels' centres: with a margin of 30 and cells of 40 the left side is at (100.5 + 30) /
        // 40 = 3.2625 and the right one at (195.5 + 30) / 40 = 5.6375.
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const QJsonValue& p : outline) {
            left = std::min(left, p["x"].toDouble());
            right = std::max(right, p["x"].toDouble());
            top = std::min(top, p["y"].toDouble());
            bottom = std::max(bottom, p["y"].toDouble());
        }
        // At the centres of the square's edge pixels.
        EXPECT_NEAR(left, (100.5 + c.margin) / c.grid, 1e-4);
        EXPECT_NEAR(right, (195.5 + c.margin) / c.grid, 1e-4);
        EXPECT_NEAR(top, (50.5 + c.margin) / c.grid, 1e-4);
        EXPECT_NEAR(bottom, (145.5 + c.margin) / c.grid, 1e-4);
        const QJsonObject environment = vtt["environment"].toObject();
        EXPECT_TRUE(environment["baked_lighting"].isBool());
        EXPECT_EQ(environment["ambient_light"].toString(), "ffffffff");

        // The picture starts on a grid line; what is drawn keeps its place on the grid.
        const QImage image =
            QImage::fromData(QByteArray::fromBase64(vtt["image"].toString().toLatin1()))
                .convertToFormat(QImage::Format_RGB32);
        // The margin is added on the left and at the top, so the picture grows by it once in each
        // direction.
        ASSERT_EQ(image.size(), map.size() + QSize(c.margin, c.margin));
        EXPECT_EQ(image.pixel(1 + c.margin, 1 + c.margin), qRgb(200, 30, 40));
        EXPECT_EQ(image.pixel(100 + c.margin, 50 + c.margin), qRgb(0, 0, 0));
        EXPECT_EQ(image.copy(c.margin, c.margin, 320, 160), map);
        // A white picture of the same size gives the strips with which the added margin is
        // compared.
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        EXPECT_EQ(image.copy(0, 0, image.width(), c.margin),
                  white.copy(0, 0, image.width(), c.margin));
        EXPECT_EQ(image.copy(0, 0, c.margin, image.height()),
                  white.copy(0, 0, c.margin, image.height()));
    }

    writeAll(dir.filePath("orvane.ini"), "[ORVANE]\nste= 12.5\n");
    // The last case gives no option and so falls back on the profile, whose step of 12.5 cannot be
    // used. In the others the bad --grid value is what gets reported, not the profile's.
    const struct
    {
        QStringList options;
        const char* message;
    } refusals[] = {
        {{"--grid", "12.5"}, "--grid wants a whole number of pixels from 1 to 32767, not \"12.5\""},
        {{"--grid", "0"}, "--grid wants a whole number"},
        {{"--grid=40px"}, "not \"40px\""},
        {{}, "the profile's grid step ste=12.5 is no whole number of pixels; --grid gives one"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        expectOneLineFailure(tool(QStringList{"dungeon", "export", dir.filePath("plain.png"),
                                              dir.filePath("z.dd2vtt")} +
                                      r.options,
                                  dir.filePath("orvane.ini")),
                             r.message);
        EXPECT_FALSE(QFile::exists(dir.filePath("z.dd2vtt")));
    }
}

// The shipped sample: its export holds the walls, doors and lights drawn and stamped on it, and
// each --no- option leaves its part out; --walls draws them over the PNG.
TEST(ToolDungeon, TheSampleExportsItsWallsDoorsAndLights)
{
    QTemporaryDir dir;
    const QString sample = QStringLiteral(ORVANE_DATA) + "/sample/guardroom.dng";
    // Of the six doors the archway is the one that does not count as closed, so there are five.
    // --no-secret-doors lowers both numbers by one, which means that the secret door is a closed
    // one.
    const struct
    {
        QStringList options;
        bool walls;
        int portals;
        int closed;
        int lights;
    } cases[] = {
        {{}, true, 6, 5, 5}, // six doors (one an archway), four torches and a brazier
        {{"--no-walls"}, false, 6, 5, 5},
        {{"--no-doors"}, true, 0, 0, 5},
        {{"--no-secret-doors"}, true, 5, 4, 5},
        {{"--no-lights"}, true, 6, 5, 0},
        {{"--no-walls", "--no-doors", "--no-lights"}, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        const ToolRun run = tool(QStringList{"dungeon", "export", sample, dir.filePath("s.dd2vtt")} +
                                 c.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        const QJsonObject vtt = QJsonDocument::fromJson(readAll(dir.filePath("s.dd2vtt"))).object();
        // Only the presence of walls is checked, as the number of outlines depends on how the
        // sample's drawing is traced.
        EXPECT_EQ(!vtt["line_of_sight"].toArray().isEmpty(), c.walls);
        const QJsonArray portals = vtt["portals"].toArray();
        EXPECT_EQ(portals.size(), c.portals);
        int closed = 0;
        // A closed door adds 1 and an open one 0.
        for (const QJsonValue& p : portals)
            closed += p["closed"].toBool();
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(vtt["lights"].toArray().size(), c.lights);
    }

    const ToolRun plain = tool({"dungeon", "export", sample, dir.filePath("plain.png")});
    const ToolRun drawn = tool({"dungeon", "export", sample, dir.filePath("walls.png"), "--walls"});
    ASSERT_EQ(plain.status, 0);
    ASSERT_EQ(drawn.status, 0) << drawn.err.toStdString();
    const QImage before(dir.filePath("plain.png"));
    const QImage after(dir.filePath("walls.png"));
    ASSERT_EQ(before.size(), after.size());
    // The guard room's west wall (x 39 to 41) is drawn over in red, its floor left as it was.
    EXPECT_EQ(before.pixel(40, 60), qRgb(0, 0, 0));
    // The red line may lie anywhere within or right beside the three pixels of the wall, so nine
    // pixels across it are searched for one that is clearly red.
    bool red = false;
    for (int x = 36; x <= 44; ++x)
        red = red || (qRed(after.pixel(x, 60)) > 200 && qGreen(after.pixel(x, 60)) < 80);
    EXPECT_TRUE(red);
    EXPECT_EQ(after.pixel(100, 70), before.pixel(100, 70));
    // A tabletop file carries the walls as data, so drawing them is refused there instead of being
    // ignored.
    expectOneLineFailure(tool({"dungeon", "export", sample, dir.filePath("x.dd2vtt"), "--walls"}),
                         "--walls draws what is found over a PNG");
}

TEST(ToolDungeon, PrintsATwelveByNineInchMapAtTrueSizeOverTwoA4Pages)
{
    // The map is 1152 x 864 pixels. Its 9 inches of height fit on an upright A4 page, but its 12
    // inches of width do not. The square from x = 900 on lies more than 9 inches in and so falls
    // on the second page.
    QTemporaryDir dir;
    // One square on the first page's part, one on the second's (the part is under 8 inches wide).
    const QImage map = markedMap({12 * 96, 9 * 96}, {{100, 100}, {900, 100}});
    map.save(dir.filePath("big.png"));
    const ToolRun run = tool({"dungeon", "print", dir.filePath("big.png"), dir.filePath("big.pdf")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QList<QImage> pages = pdfPages(dir.filePath("big.pdf"), dir.filePath("page"));
    ASSERT_EQ(pages.size(), 2);
    for (const QImage& page : pages) {
        // Find the square's rows and measure it: 96 pixels at 96 pixels to the inch is one inch.
        int widest = 0;
        // Counts the rows that the square covers, which gives its height.
        int rows = 0;
        for (int y = 0; y < page.height(); ++y) {
            const int run = darkRun(page, y);
            // A dark run of 60 pixels or less is not taken for the square, so smaller marks on the
            // page do not disturb the measurement.
            if (run > 60) {
                widest = std::max(widest, run);
                ++rows;
            }
        }
        // Two pixels of tolerance allow for rounding where the square's edges fall between the
        // pixels of the rendered page.
        EXPECT_NEAR(widest, 96, 2);
        EXPECT_NEAR(rows, 96, 2);
    }
}

namespace {

/** Line art: a white map with one-pixel black lines across it, straight and slanting. */
QImage lineArt(QSize size)
{
    QImage map(size, QImage::Format_RGB32);
    map.fill(Qt::white);
    for (int x = 0; x < size.width(); ++x) {
        for (int y = 0; y < size.height(); ++y) {
            // The straight lines lie at 5, 25, 45 and so on in both directions; x == y adds the
            // slanting one.
            if (x % 20 == 5 || y % 20 == 5 || x == y)
                map.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return map;
}

/** The pixels of image that are neither black nor white: the halo of a lossy picture. */
int greyPixels(const QImage& image)
{
    int grey = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // The comparison gives 0 or 1. qRgb is fully opaque, so the picture must be opaque
            // too, or its black and white would count as grey.
            grey += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
        }
    }
    return grey;
}

} // namespace

TEST(ToolDungeon, PrintKeepsLineArtLossless)
{
    QTemporaryDir dir;
    const QImage map = lineArt({300, 200});
    map.save(dir.filePath("lines.png"));
    const ToolRun run =
        tool({"dungeon", "print", dir.filePath("lines.png"), dir.filePath("lines.pdf")});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    // DCTDecode is the PDF name of the JPEG filter. A picture stored as JPEG would have it in the
    // part of the file that describes the picture.
    EXPECT_FALSE(readAll(dir.filePath("lines.pdf")).contains("/DCTDecode")) << "no JPEG";
    // Four times the map's resolution: each map pixel is a block of 4 x 4, and the reader
    // scales without smoothing, so only what the PDF holds shows. The map starts 10 mm and a
    // quarter inch in; read well inside it.
    QProcess::execute("pdftoppm",
                      {"-r", "384", "-x", "200", "-y", "300", "-W", "1000", "-H", "600", "-png",
                       "-singlefile", dir.filePath("lines.pdf"), dir.filePath("part")});
    // At 384 pixels to the inch the map of 300 x 200 is 1200 x 800 pixels, so the piece of 1000 x
    // 600 can lie wholly inside it.
    const QImage part = QImage(dir.filePath("part.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(part.size(), QSize(1000, 600));
    EXPECT_EQ(greyPixels(part), 0) << "grey beside the black lines";
    // A line every 20 pixels each way: about a tenth of the map is black.
    int black = 0;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            black += part.pixel(x, y) == qRgb(0, 0, 0);
    // An empty white piece would also have no grey pixels. The lines cover about 1 - 0.95 x 0.95,
    // or nearly 10 percent, and half of that is enough to show that they were printed.
    EXPECT_GT(black, part.width() * part.height() / 20) << "the lines are there";
}

TEST(ToolDungeon, PrintWritesOnlyAFileThatEndsInPdf)
{
    QTemporaryDir dir;
    lineArt({40, 40}).save(dir.filePath("map.bmp"));
    // The names have another ending, none at all, .pdf in the middle, and "pdf" without a dot.
    for (const char* name : {"map.png", "map", "map.pdf.png", "pdf"}) {
        SCOPED_TRACE(name);
        expectOneLineFailure(
            tool({"dungeon", "print", dir.filePath("map.bmp"), dir.filePath(name)}),
            "the output file ends in .pdf");
        EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    }
    // The ending is accepted in capitals too.
    const ToolRun upper =
        tool({"dungeon", "print", dir.filePath("map.bmp"), dir.filePath("MAP.PDF")});
    ASSERT_EQ(upper.status, 0) << upper.err.toStdString();
    EXPECT_TRUE(readAll(dir.filePath("MAP.PDF")).startsWith("%PDF"));
}

TEST(ToolDungeon, AMapAboveQtsDefaultPictureLimitImportsAndExportsAgain)
{
    // This changes the limit for the test process alone. The tool runs as a process of its own and
    // has to lift the limit for itself.
    AllowCanvasSizedPictures(); // for this test to read the picture back
    QTemporaryDir dir;
    // At 4 bytes to the pixel this is 134,560,000 bytes, just above the 128 MiB (134,217,728
    // bytes) that Qt 6 allows a picture by default.
    QImage map(5800, 5800, QImage::Format_RGB32);
    map.fill(Qt::white);
    // The mark is the very last pixel, so a picture that was cut short or shifted by one would
    // lose it.
    map.setPixel(5799, 5799, qRgb(255, 0, 0));
    ASSERT_TRUE(map.save(dir.filePath("large.bmp")));
    const ToolRun imported =
        tool({"dungeon", "import", dir.filePath("large.bmp"), dir.filePath("large.dng")});
    ASSERT_EQ(imported.status, 0) << imported.err.toStdString();
    const ToolRun exported =
        tool({"dungeon", "export", dir.filePath("large.dng"), dir.filePath("back.png")});
    ASSERT_EQ(exported.status, 0) << exported.err.toStdString();
    const QImage back(dir.filePath("back.png"));
    ASSERT_EQ(back.size(), map.size());
    EXPECT_EQ(back.pixel(5799, 5799), qRgb(255, 0, 0));
    EXPECT_EQ(back.pixel(5798, 5799), qRgb(255, 255, 255));
}

TEST(ToolCommands, ADeviceOrAFifoFailsAtOnceWithOneLine)
{
    QTemporaryDir dir;
    // Nothing writes to this FIFO, so a tool that opened it for reading in the ordinary way would
    // wait forever. The name ends in .LNK so that links dump takes it as the link file itself.
    WatchedFifo fifo(dir.filePath("pipe.LNK").toStdString());
    ASSERT_TRUE(fifo.made());
    const QString pipe = dir.filePath("pipe.LNK");
    const QString out = dir.filePath("out");
    // /dev/zero is the opposite danger: it can be opened, but reading it never reaches an end.
    const std::pair<QStringList, QString> cases[] = {
        {{"dungeon", "export", "/dev/zero", out + ".png"}, "/dev/zero: Not a regular file"},
        {{"dungeon", "export", pipe, out + ".png"}, pipe + ": Not a regular file"},
        {{"dungeon", "print", pipe, out + ".pdf"}, pipe + ": Not a regular file"},
        {{"dungeon", "import", pipe, out + ".dng"}, "not a picture that can be read"},
        {{"table", "import", "/dev/zero", out + ".tbl"}, "/dev/zero: Not a regular file"},
        {{"table", "import", pipe, out + ".tbl"}, pipe + ": Not a regular file"},
        {{"table", "dump", pipe}, pipe + " could not be read: Not a regular file"},
        {{"links", "dump", pipe}, pipe + ": Not a regular file"},
    };
    for (const auto& [words, part] : cases) {
        SCOPED_TRACE(words.join(' ').toStdString());
        expectOneLineFailure(tool(words), part);
    }
    // The refusal has to come from looking at what kind of file it is. Opening it first and
    // checking afterwards would be noticed here.
    EXPECT_FALSE(fifo.opened());
    // QDir::Files alone does not list a FIFO, so the empty list means that no output file was
    // made.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(ToolDungeon, DamagedFilesGiveOneLineAndStatusOne)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("bad.dng"), QByteArray("\x01\x02 not a dungeon") + QByteArray(100, '\xff'));
    expectOneLineFailure(tool({"dungeon", "export", dir.filePath("bad.dng"), dir.filePath("o.png")}),
                         "bad.dng");
    EXPECT_FALSE(QFile::exists(dir.filePath("o.png")));
    expectOneLineFailure(tool({"dungeon", "import", dir.filePath("bad.dng"), dir.filePath("o.dng")}),
                         "not a picture");
    // The input is just as damaged here and in the next run, but the messages are about the
    // output's ending and the page size: both are checked before the input is judged.
    expectOneLineFailure(tool({"dungeon", "export", dir.filePath("bad.dng"), dir.filePath("o.jpg")}),
                         ".png or .dd2vtt");
    expectOneLineFailure(tool({"dungeon", "print", dir.filePath("bad.dng"), dir.filePath("o.pdf"),
                               "--page", "a3"}),
                         "--page");
}

namespace {

/** A link file of three slots: a sound event, a free slot, a dice event. */
QByteArray threeSlots()
{
    // The slot number is left at its default, which comes out as 0 in the dump.
    EventRecord sound;
    sound.Kind = PlayWave;
    sound.Text[1] = "a.wav";
    sound.Left = 10;
    sound.Top = 20;
    sound.Width = 30;
    sound.Height = 40;
    EventRecord free;
    // A free record still takes its place in the file, so the dice event after it stays in slot 2.
    free.FreeMark = 1;
    free.Slot = 1;
    EventRecord dice;
    dice.Slot = 2;
    dice.Kind = RollDice;
    dice.Text[1] = "2D6";
    dice.Choice = {0, 2, 2, 0};
    dice.Flags[1] = 0;
    dice.Left = 100;
    dice.Top = 50;
    dice.Width = 20;
    dice.Height = 20;
    // The records are joined in the order of their slots, so each one's place in the file agrees
    // with its Slot.
    return WriteEventRecord(sound) + WriteEventRecord(free) + WriteEventRecord(dice);
}

} // namespace

TEST(ToolLinks, DumpsEveryRecordOfADungeonsLinkFileAsJsonLines)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("cave.LNK"), threeSlots());
    // PlayWave is kind 5 and RollDice kind 2. The free slot gets a line as well, so the lines stay
    // in step with the slots, and rect holds left, top, width and height.
    const QString expected =
        "{\"slot\":0,\"free\":false,\"kind\":5,\"text\":[\"\",\"a.wav\",\"\",\"\"],"
        "\"choice\":[0,0,0,0],\"flags\":[0,0,0,0],\"rect\":[10,20,30,40]}\n"
        "{\"slot\":1,\"free\":true,\"kind\":0,\"text\":[\"\",\"\",\"\",\"\"],"
        "\"choice\":[0,0,0,0],\"flags\":[0,0,0,0],\"rect\":[0,0,0,0]}\n"
        "{\"slot\":2,\"free\":false,\"kind\":2,\"text\":[\"\",\"2D6\",\"\",\"\"],"
        "\"choice\":[0,2,2,0],\"flags\":[0,0,0,0],\"rect\":[100,50,20,20]}\n";
    // Through the dungeon's path and through the link file itself.
    for (const QString& path : {dir.filePath("cave.dng"), dir.filePath("cave.LNK")}) {
        // cave.dng does not exist: its name is enough to lead the tool to cave.LNK.
        const ToolRun run = tool({"links", "dump", path});
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expected) << path.toStdString();
    }

    // Three bytes are not a whole record, and the file is refused although the three records
    // before them are good.
    writeAll(dir.filePath("bad.LNK"), threeSlots() + "xyz");
    expectOneLineFailure(tool({"links", "dump", dir.filePath("bad.LNK")}), "damaged");
    QByteArray wrongKind = threeSlots();
    // This replaces the 5 of PlayWave by a number that is no kind of event.
    wrongKind[4] = 42; // the first record's kind
    writeAll(dir.filePath("kind.LNK"), wrongKind);
    expectOneLineFailure(tool({"links", "dump", dir.filePath("kind.LNK")}), "damaged");
    // The user named a dungeon, but the message has to name the link file that is missing.
    expectOneLineFailure(tool({"links", "dump", dir.filePath("none.dng")}), "none.LNK");

    // A file far larger than any link file is refused without being read whole.
    QFile huge(dir.filePath("huge.LNK"));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // As with the CSV above, 64 MiB that exist in the file's size but are not written.
    ASSERT_TRUE(huge.resize(qint64(64) << 20));
    huge.close();
    expectOneLineFailure(tool({"links", "dump", huge.fileName()}), "larger than any link file");
}

TEST(ToolLinks, ExportOutlinesTheEventAreasOnTheMap)
{
    QTemporaryDir dir;
    QImage map(200, 100, QImage::Format_RGB32);
    map.fill(Qt::white);
    map.save(dir.filePath("cave.png"));
    // The link file is found beside the picture by its name, cave, just as it would be beside a
    // dungeon.
    writeAll(dir.filePath("cave.LNK"), threeSlots());
    const ToolRun run = tool({"dungeon", "export", dir.filePath("cave.png"),
                              dir.filePath("out.png"), "--events"});
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QImage out(dir.filePath("out.png"));
    // The first area starts at x = 10 and covers y 20 to 59, so (10, 40) is about the middle of
    // its left edge.
    EXPECT_EQ(qRed(out.pixel(10, 40)), 220) << "the left edge of the first area";
    EXPECT_EQ(qGreen(out.pixel(10, 40)), 0);
    // The third area starts at x = 100 and is 20 wide, so its last column is 100 + 20 - 1 = 119.
    EXPECT_EQ(out.pixel(119, 60), qRgb(220, 0, 0)) << "the right edge of the third";
    EXPECT_EQ(out.pixel(150, 90), qRgb(255, 255, 255)) << "nothing outside the areas";
}

TEST(ToolDungeon, ARelativeProfileNamesTheFileOfTheFolderTheToolStartsIn)
{
    QTemporaryDir dir;
    // The data folder holds no profile. A tool that looked for orvane.ini after moving there would
    // not find it and would fall back on the default step of 40 instead of 25.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("data")));
    markedMap({320, 160}, {}).save(dir.filePath("plain.png"));
    // Path sends the tool to the data folder before the other settings are read.
    writeAll(dir.filePath("orvane.ini"),
             "[ORVANE]\nPath=" + dir.filePath("data/").toUtf8() + "\nste= 25\n");
    ToolPlace place;
    place.profile = "orvane.ini";
    // The profile is named without a folder, so it can only be found from the folder in which the
    // tool is started.
    place.folder = dir.path();
    const ToolRun run =
        toolAt({"dungeon", "export", dir.filePath("plain.png"), dir.filePath("m.dd2vtt")}, place);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(readAll(dir.filePath("m.dd2vtt")))
                  .object()["resolution"]
                  .toObject()["pixels_per_grid"]
                  .toDouble(),
              25);
}

// ---- Files the tool writes ----------------------------------------------------------------

namespace {

/** A folder in which anyone may add and rename files: only a file's own mode protects it. */
QString openFolder(const QTemporaryDir& dir, const QString& name)
{
    const QString folder = dir.filePath(name);
    QDir().mkpath(folder);
    // Qt's permission flags take one hexadecimal digit each for owner, current user, group and
    // others, so this is mode 0777. Set afterwards, it does not depend on the process's umask, as
    // the mode given by mkpath does.
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    return folder;
}

QStringList entriesOf(const QString& folder)
{
    // Temporary files may have names that begin with a dot, and QDir leaves those out unless
    // Hidden is given. System adds entries such as FIFOs and broken links, so nothing left behind
    // is missed.
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
}

/** Sets the modification time of path to seconds ago. */
void age(const QString& path, int seconds)
{
    // The first entry is the access time, the second the modification time. A failed ASSERT below
    // returns from this function only; the test that called it goes on.
    const timespec times[2] = {{time(nullptr) - seconds, 0}, {time(nullptr) - seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0)
        << path.toStdString();
}

} // namespace

TEST(ToolFiles, AFileTheUserMayNotWriteIsRefusedWithTheSystemsReason)
{
    QTemporaryDir dir;
    // QTemporaryDir makes its folder for the owner alone. Another user has to be able to enter it,
    // or the runs would fail before they reach the file in question.
    QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7755));
    const QString in = openFolder(dir, "in");
    const QString out = openFolder(dir, "out");
    ToolPlace place;
    // File modes do not stop root, so the tool is run without such rights even when the tests have
    // them.
    place.unprivileged = true;
    // A scratch folder of the test's own makes it possible to see whether a failed run left
    // anything in it.
    place.temporary = openFolder(dir, "tmp");
    markedMap({200, 100}, {{10, 2}}).save(in + "/map.png");
    writeAll(in + "/loot.csv", "Treasure\nGold\n");
    const struct
    {
        QStringList words;
        const char* file;
        // %1 stands for the full path of the target, which is filled in below.
        QString message;
    } cases[] = {
        {{"dungeon", "import", in + "/map.png"}, "cave.dng", "%1: Permission denied"},
        {{"table", "import", in + "/loot.csv"},
         "loot.tbl",
         "The table could not be saved to %1: Permission denied. The old file is kept."},
        {{"dungeon", "export", in + "/map.png"}, "map.png", "%1: Permission denied"},
        {{"dungeon", "print", in + "/map.png"}, "map.pdf", "%1: Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString target = out + "/" + c.file;
        writeAll(target, "old");
        // The file becomes read-only while its folder stays open to everyone. Renaming a new file
        // over it would succeed there, so the tool has to look at the old file's own mode to
        // refuse.
        ASSERT_TRUE(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                      QFileDevice::ReadOther));
        expectOneLineFailure(toolAt(c.words + QStringList{target}, place), c.message.arg(target));
        EXPECT_EQ(readAll(target), "old");
        // Nothing may stand beside the old file, so a new one that was begun there must be gone
        // again.
        EXPECT_EQ(entriesOf(out), QStringList({c.file}));
        EXPECT_TRUE(entriesOf(place.temporary).isEmpty());
        // The file is removed so that the next case finds the folder empty before it writes its
        // own target.
        QFile::remove(target);
    }
}

TEST(ToolFiles, ARunStoppedBySigintOrSigtermLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    // A picture whose compression takes a while: noise compresses slowly.
    QImage noise(4000, 4000, QImage::Format_RGB32);
    // A fixed start gives the same noise in each run of the tests.
    quint32 state = 12345;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // A simple generator of pseudo-random numbers. The product may overflow, which is well
            // defined for unsigned values: it wraps around at 2 to the power of 32.
            state = state * 1664525u + 1013904223u;
            // The upper 24 bits become the colour beneath a fully opaque alpha. The lowest bits of
            // such a generator repeat quickly and would compress better, so they are dropped.
            line[x] = 0xff000000u | (state >> 8);
        }
    }
    ASSERT_TRUE(noise.save(dir.filePath("noise.bmp")));
    const QString out = openFolder(dir, "out");
    const QString temporary = openFolder(dir, "tmp");

    // Stopped while the picture goes to its scratch file, or while it is compressed beside the
    // dungeon file.
    const auto scratchWritten = [&] {
        // The name of the run's scratch folder is not known in advance, so each entry is searched
        // for the file.
        for (const QString& folder : entriesOf(temporary)) {
            if (QFileInfo::exists(temporary + "/" + folder + "/temp.dng"))
                return true;
        }
        return false;
    };
    const auto compressing = [&] {
        for (const QString& name : entriesOf(out)) {
            // The new file grows beside cave.dng under a temporary name with this start. Its
            // appearance shows that the tool has gone on from the scratch file to writing the
            // result.
            if (name.startsWith("..cave.dng."))
                return true;
        }
        return false;
    };
    const struct
    {
        int signal;
        const char* moment;
        // Looks at the folders on disk and tells whether the run has come to the moment at which
        // it is to be stopped.
        std::function<bool()> reached;
    } cases[] = {
        {SIGTERM, "scratch file", scratchWritten},
        {SIGINT, "scratch file", scratchWritten},
        {SIGTERM, "compression", compressing},
        {SIGINT, "compression", compressing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("signal %1 during the %2").arg(c.signal).arg(c.moment).toStdString());
        QProcess p;
        ToolPlace place;
        place.temporary = temporary;
        // This sets up the process for the given place; the arguments are added before it starts.
        prepareTool(p, place);
        p.setArguments({"dungeon", "import", dir.filePath("noise.bmp"), out + "/cave.dng"});
        p.start();
        ASSERT_TRUE(p.waitForStarted());
        bool reached = false;
        // The moment is short, so it is looked for about every half millisecond, for at least ten
        // seconds in all. The loop also ends when the process is no longer running, since the
        // moment can then no longer come.
        for (int tries = 0; tries < 20000 && !reached && p.state() == QProcess::Running; ++tries) {
            reached = c.reached();
            if (!reached)
                usleep(500);
        }
        // A signal sent too late would find nothing to clean up, and the checks below would pass
        // without having tested anything.
        ASSERT_TRUE(reached) << "the run ended before it got there";
        kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(60000));
        // The run ends by the signal, as without the clean-up.
        EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
        // After death by a signal QProcess reports a crash with the signal's number as the exit
        // code. A tool that cleaned up and then left through exit would show a normal end instead.
        EXPECT_EQ(p.exitCode(), c.signal);
        // The dungeon file itself must be missing as well: a stopped run leaves no partial result
        // under the final name.
        EXPECT_EQ(entriesOf(out), QStringList());
        EXPECT_EQ(entriesOf(temporary), QStringList());
    }
}

TEST(ToolFiles, TheNextRunRemovesOnlyOldTemporaryFoldersOfItsOwn)
{
    QTemporaryDir dir;
    const QString temporary = openFolder(dir, "tmp");
    // Two hours in seconds. It stands for a folder that nobody uses any more, against 60 seconds
    // for one that may be in use.
    constexpr int kLongAgo = 2 * 60 * 60;
    // A folder is removed only if its name is "orvane-tool-" and six more characters, it really is
    // a folder, and both it and its file are old. The other cases each break one of these
    // conditions: a recent time, a similar name, an ending of two characters, or a plain file
    // under a fitting name.
    const struct
    {
        const char* name;
        bool folder;
        int age; // of the folder and the file in it
        int fileAge;
        bool removed;
    } cases[] = {
        {"orvane-tool-AbC123", true, kLongAgo, kLongAgo, true},
        {"orvane-tool-XyZ789", true, 60, 60, false},       // a run may be at work in it
        {"orvane-tool-Old001", true, kLongAgo, 60, false}, // its file is being written
        {"orvane-tools", true, kLongAgo, kLongAgo, false},
        {"orvane-tool-ab", true, kLongAgo, kLongAgo, false},
        {"orvane-tool-QwErTy", false, kLongAgo, kLongAgo, false},
        {"notes-AbC123", true, kLongAgo, kLongAgo, false},
    };
    for (const auto& c : cases) {
        const QString path = temporary + "/" + c.name;
        if (c.folder) {
            ASSERT_TRUE(QDir().mkpath(path));
            writeAll(path + "/tmp.dng", "expanded map");
            // The file's own age counts besides the folder's, since writing on in a file that
            // exists does not change the time of the folder around it.
            age(path + "/tmp.dng", c.fileAge);
        } else {
            writeAll(path, "a file");
        }
        // This has to come last: creating the file inside sets the folder's modification time to
        // now.
        age(path, c.age);
    }
    QImage(10, 10, QImage::Format_RGB32).save(dir.filePath("map.png"));
    ToolPlace place;
    place.temporary = temporary;
    // The clean-up needs no command of its own. An ordinary export that uses the same temporary
    // folder sets it off.
    const ToolRun run =
        toolAt({"dungeon", "export", dir.filePath("map.png"), dir.filePath("out.png")}, place);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QStringList left = entriesOf(temporary);
    for (const auto& c : cases)
        EXPECT_EQ(left.contains(c.name), !c.removed) << c.name;
    // Seven entries were made and one is removed, which leaves six. A seventh would be the folder
    // that this run made for itself.
    EXPECT_EQ(left.size(), 6) << "the run's own folder is gone too";
}
