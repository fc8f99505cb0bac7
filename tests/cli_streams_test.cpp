// orvane-tool with standard input and output for files, a full disk behind standard output, and
// options written the ways people type them.

#include "common/settings.h"
#include "design/dungeon_file.h"
#include "test_files.h"
#include "tool_run.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QString kSample = QStringLiteral(ORVANE_DATA "/sample");

/** Runs orvane-tool with input on its standard input. */
ToolRun toolReading(const QStringList& words, const QByteArray& input)
{
    ToolPlace place;
    place.input = input;
    return toolAt(words, place);
}

/** The pages of a PDF, rendered at 96 pixels to the inch, each as the size of its image. */
QList<QSize> pageSizes(const QString& pdf, const QString& stem)
{
    // pdftoppm writes one image per page as stem-1.png, stem-2.png and so on, with no leading
    // zeros while the PDF has fewer than ten pages, so the loop need not look past nine.
    QProcess::execute("pdftoppm", {"-r", "96", "-png", pdf, stem});
    QList<QSize> sizes;
    for (int n = 1; n < 10; ++n) {
        const QImage page(QString("%1-%2.png").arg(stem).arg(n));
        // The first number without an image ends the list. A PDF that could not be rendered thus
        // gives an empty list, which fails the caller's comparison.
        if (page.isNull())
            break;
        sizes.append(page.size());
    }
    return sizes;
}

} // namespace

TEST(ToolStreams, AWriteThatFailsOnStandardOutputEndsWithStatusOneAndOneLine)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("loot.csv"), "Treasure\nGold\n");
    QImage(64, 64, QImage::Format_RGB32).save(dir.filePath("map.png"));
    const QStringList cases[] = {
        {"roll", "3D6"},
        // Billions of rolls: the first write that fails ends the run.
        {"roll", "1D1", "-n", "2000000000"},
        {"table", "dump", kSample + "/loot.tbl"},
        {"table", "import", dir.filePath("loot.csv"), "-"},
        {"links", "dump", kSample + "/guardroom.dng"},
        {"dungeon", "export", dir.filePath("map.png"), "-"},
        {"dungeon", "export", dir.filePath("map.png"), "-", "--format", "dd2vtt"},
        {"dungeon", "print", dir.filePath("map.png"), "-"},
        {"dungeon", "import", dir.filePath("map.png"), "-"},
    };
    ToolPlace full;
    // On Linux each write to /dev/full fails with ENOSPC, and the text after the colon in the
    // expected message is the system's own wording for that error.
    full.output = "/dev/full";
    for (const QStringList& words : cases) {
        SCOPED_TRACE(words.join(' ').toStdString());
        expectOneLineFailure(toolAt(words, full),
                             "standard output cannot be written: No space left on device");
    }
}

TEST(ToolStreams, AMinusReadsStandardInputOrWritesStandardOutput)
{
    QTemporaryDir dir;
    const QByteArray table = readAll(kSample + "/loot.tbl");
    const QByteArray links = readAll(kSample + "/guardroom.LNK");
    const QByteArray dungeon = readAll(kSample + "/guardroom.dng");
    // An empty sample would let the comparisons below succeed without proving anything.
    ASSERT_FALSE(table.isEmpty() || links.isEmpty() || dungeon.isEmpty());

    // Texts: the same through a file and through standard input.
    const ToolRun csv = tool({"table", "dump", kSample + "/loot.tbl"});
    ASSERT_EQ(csv.status, 0) << csv.err.toStdString();
    EXPECT_EQ(toolReading({"table", "dump", "-"}, table).bytes, csv.bytes);
    const ToolRun lines = tool({"links", "dump", kSample + "/guardroom.dng"});
    ASSERT_EQ(lines.status, 0);
    EXPECT_EQ(toolReading({"links", "dump", "-"}, links).bytes, lines.bytes);
    // No --kind or --width is given here. The lines that begin with # in the dumped CSV carry the
    // kind and the widths, so the import can rebuild the same bytes from standard input alone.
    const ToolRun back = toolReading({"table", "import", "-", "-"}, csv.bytes);
    ASSERT_EQ(back.status, 0) << back.err.toStdString();
    EXPECT_TRUE(back.bytes == table) << "the table file on standard output";

    // Pictures: the map from a dungeon on standard input, as PNG or as a tabletop's file.
    const ToolRun png = tool({"dungeon", "export", kSample + "/guardroom.dng", "-"});
    ASSERT_EQ(png.status, 0) << png.err.toStdString();
    const QImage map = QImage::fromData(png.bytes, "PNG");
    ASSERT_FALSE(map.isNull());
    const ToolRun piped = toolReading({"dungeon", "export", "-", "-"}, dungeon);
    ASSERT_EQ(piped.status, 0) << piped.err.toStdString();
    // The pictures are compared after decoding, so what counts is their pixels and not how the PNG
    // was packed.
    EXPECT_EQ(QImage::fromData(piped.bytes, "PNG"), map);
    // Standard output has no name whose ending could choose the format, and the runs above gave
    // PNG without being asked. The tabletop format therefore has to be named.
    const ToolRun vtt = toolReading({"dungeon", "export", "-", "-", "--format=dd2vtt"}, dungeon);
    ASSERT_EQ(vtt.status, 0) << vtt.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(vtt.bytes).object()["format"].toDouble(), 0.3);

    // A picture on standard input becomes a dungeon file on standard output, as the editor reads
    // it.
    const ToolRun made = toolReading({"dungeon", "import", "-", "-"}, png.bytes);
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    writeAll(dir.filePath("made.dng"), made.bytes);
    // settings() is shared by the tests of this process, so it is copied first and put back
    // straight after the load. Path has to point at the test's folder while LoadDungeonFile runs.
    const Settings saved = settings();
    settings().Path = dir.path() + "/";
    const DungeonLoad load = LoadDungeonFile(dir.filePath("made.dng"));
    settings() = saved;
    EXPECT_EQ(load.kind, DungeonLoad::Expanded);
    // QImage's comparison also looks at the pixel format, so both sides are brought to the same
    // one first.
    EXPECT_EQ(load.picture.convertToFormat(QImage::Format_RGB32),
              map.convertToFormat(QImage::Format_RGB32));
    const ToolRun pdf = toolReading({"dungeon", "print", "-", "-"}, dungeon);
    ASSERT_EQ(pdf.status, 0) << pdf.err.toStdString();
    EXPECT_TRUE(pdf.bytes.startsWith("%PDF-"));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).contains("made.dng"));
    // The one file is made.dng, which the test wrote itself. Neither the runs with "-" nor the
    // load with Path set to this folder may leave another behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "nothing else written";

    // These runs share the same unusable input, yet the first three fail with a message about an
    // option: the options are judged before the input is.
    const struct
    {
        QStringList words;
        const char* message;
    } refusals[] = {
        {{"dungeon", "export", "-", dir.filePath("o.png"), "--events"},
         "--events reads the link file beside the dungeon, and standard input has none"},
        {{"dungeon", "export", "-", "-", "--format", "jpeg"}, "--format is png or dd2vtt"},
        {{"dungeon", "export", "-", dir.filePath("o.png"), "--format", "dd2vtt"},
         "--format dd2vtt wants an output file that ends in .dd2vtt"},
        {{"table", "dump", "-"}, "standard input is not a table"},
        {{"links", "dump", "-"}, "standard input is damaged"},
        {{"dungeon", "export", "-", "-"}, "standard input: "},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.message);
        expectOneLineFailure(toolReading(r.words, "not a file of any kind"), r.message);
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("o.png")));
}

TEST(ToolOptions, TakeTheFormsPeopleType)
{
    QTemporaryDir dir;
    writeAll(dir.filePath("-loot.csv"), "Treasure,Worth\nGold,5\n");
    // 1D1 can only roll 1 and 2D1 only 2, so the output is known exactly and its lines count the
    // rolls.
    const struct
    {
        QStringList words;
        QString out;
    } rolls[] = {
        {{"roll", "1D1", "-n", "3"}, "1\n1\n1\n"},
        {{"roll", "1D1", "-n3"}, "1\n1\n1\n"},
        {{"roll", "-n2", "1D1"}, "1\n1\n"},
        {{"roll", "-n", "2", "--", "2D1"}, "2\n2\n"},
    };
    for (const auto& r : rolls) {
        SCOPED_TRACE(r.words.join(' ').toStdString());
        const ToolRun run = tool(r.words);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, r.out);
    }

    // "--width=20" is "--width 20"; after "--" a name that begins with "-" is a file's.
    ToolPlace here;
    // The tool starts in this folder so that the file can be named without a path. With a path in
    // front, the name would no longer begin with "-".
    here.folder = dir.path();
    const QStringList imports[] = {
        {"table", "import", "--width", "20", "--kind", "12", "--", "-loot.csv", "a.tbl"},
        {"table", "import", "--width=20", "--kind=12", "--", "-loot.csv", "b.tbl"},
    };
    for (const QStringList& words : imports) {
        SCOPED_TRACE(words.join(' ').toStdString());
        const ToolRun run = toolAt(words, here);
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
    }
    const QByteArray a = readAll(dir.filePath("a.tbl"));
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(readAll(dir.filePath("b.tbl")) == a);
    // After "--" the command sees four names, "-loot.csv", "c.tbl", "--width" and "20", where it
    // wants two.
    expectOneLineFailure(
        toolAt({"table", "import", "--", "-loot.csv", "c.tbl", "--width", "20"}, here),
        "table import wants a CSV file and a table file");
    EXPECT_FALSE(QFile::exists(dir.filePath("c.tbl"))) << "after --, --width is a file's name";
    // --width 20 asks for 20 x 120 = 2400 twips, but the file keeps no width for columns 1 and 2,
    // so both dump as 1800.
    EXPECT_TRUE(tool({"table", "dump", dir.filePath("a.tbl")})
                    .out.startsWith("#kind,12\n#links,full\n#widths,1800,1800\n"));

    // The page size in any letter case: A4 is 8.27 inches wide, letter 8.5.
    QImage(96, 96, QImage::Format_RGB32).save(dir.filePath("map.png"));
    // The expected sizes are in pixels at 96 to the inch: A4 is 8.27 x 96 = 794 wide and 11.69 x
    // 96 = 1123 high, letter is 8.5 x 96 = 816 by 11 x 96 = 1056.
    const struct
    {
        QStringList options;
        QSize page;
    } pages[] = {
        {{"--page", "A4"}, {794, 1123}},
        {{"--page=a4"}, {794, 1123}},
        {{"--page", "Letter"}, {816, 1056}},
        {{"--page=LETTER"}, {816, 1056}},
    };
    for (const auto& p : pages) {
        SCOPED_TRACE(p.options.join(' ').toStdString());
        // Without this a run that wrote no PDF would be judged by the one from the round before.
        QFile::remove(dir.filePath("map.pdf"));
        const ToolRun run =
            tool(QStringList{"dungeon", "print", dir.filePath("map.png"), dir.filePath("map.pdf")} +
                 p.options);
        ASSERT_EQ(run.status, 0) << run.err.toStdString();
        // The list has one size, so this also checks the page count: a map of 96 x 96 pixels is
        // one inch square and fits on a single page.
        EXPECT_EQ(pageSizes(dir.filePath("map.pdf"), dir.filePath("page")), QList<QSize>{p.page});
    }

    // The limit of 273 characters for --width follows from the largest width in twips, 32767: 273
    // x 120 = 32760 still fits, 274 x 120 = 32880 does not. An empty value after "=" is reported
    // as out of range, not as missing. A formula that begins with a minus is taken for an option.
    const struct
    {
        QStringList words;
        const char* message;
    } wrong[] = {
        {{"roll", "1D6", "--bogus"},
         "unknown option \"--bogus\"; orvane-tool roll --help lists the options"},
        {{"roll", "-2+1D6"}, "unknown option \"-2+1D6\""},
        {{"roll", "1D6", "-n"}, "-n needs a value"},
        {{"table", "dump", "x.tbl", "--kind", "2"},
         "unknown option \"--kind\"; orvane-tool table --help lists the options"},
        {{"table", "import", "a.csv", "b.tbl", "--colour=red"}, "unknown option \"--colour\""},
        {{"table", "import", "a.csv", "b.tbl", "--width="}, "--width wants 1 to 273 characters"},
        {{"links", "dump", "--all", "x.LNK"}, "unknown option \"--all\""},
        {{"dungeon", "export", "x.png", "y.png", "-x"},
         "unknown option \"-x\"; orvane-tool dungeon --help lists the options"},
        {{"dungeon", "print", "x.png", "y.pdf", "--grid=3"}, "--grid takes no value"},
        {{"dungeon", "print", "x.png", "y.pdf", "--page", "a3"}, "--page is a4 or letter"},
        {{"dungeon", "import", "x.png", "y.dng", "--events"}, "unknown option \"--events\""},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.words.join(' ').toStdString());
        // The input files named in these cases are not in the folder, and still each message is
        // about an option, so a wrong option is reported before a missing file.
        expectOneLineFailure(toolAt(w.words, here), w.message);
    }

    // "--help" before "--" shows a command's use; after it, it is a word like any other.
    const ToolRun help = tool({"roll", "1D6", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("orvane-tool roll FORMULA [-n N]\n"));
    // Here "--help" counts as a second formula beside 1D1, so the run fails instead of showing the
    // help.
    expectOneLineFailure(tool({"roll", "1D1", "--", "--help"}), "roll wants one formula");
}
