#include "tables/table_file.h"
#include "test_files.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

struct ToolRun
{
    int status = -1;
    QString out;
    QString err;
};

/** Runs the built orvane-tool with words, as a user's shell does. */
ToolRun tool(const QStringList& words)
{
    QProcess p;
    p.start(QStringLiteral(ORVANE_TOOL), words);
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

/** A failure is exit status 1 and one line on standard error. */
void expectOneLineFailure(const ToolRun& run, const QString& part)
{
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.count('\n'), 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith("orvane-tool: ")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(part)) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

} // namespace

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
    EXPECT_GT(seen.size(), 8) << "the rolls vary";

    const ToolRun arithmetic = tool({"roll", "2+3X4"});
    EXPECT_EQ(arithmetic.status, 0);
    EXPECT_EQ(arithmetic.out, "20\n") << "left to right, no precedence";

    expectOneLineFailure(tool({"roll"}), "one formula");
    expectOneLineFailure(tool({"roll", "3D6", "-n", "zero"}), "-n");
    expectOneLineFailure(tool({"spin"}), "no command \"spin\"");
}

TEST(ToolTable, ImportedCsvDumpsBackAsItWas)
{
    QTemporaryDir dir;
    const QByteArray csv = "Treasure,Value,Note\n"
                           "Gold,\"1,000\",\"a \"\"fine\"\" hoard\"\n"
                           "Gem,+2D6,\"two\nlines\"\n"
                           ",,\n"
                           "Sword,15,\n";
    writeAll(dir.filePath("in.csv"), csv);
    const ToolRun import = tool({"table", "import", dir.filePath("in.csv"), dir.filePath("loot.tbl"),
                             "--width", "20"});
    ASSERT_EQ(import.status, 0) << import.err.toStdString();

    TableData table;
    QString error;
    ASSERT_TRUE(LoadTable(table, dir.filePath("loot.tbl"), dir.path(), &error))
        << error.toStdString();
    EXPECT_EQ(table.Kind, MultiColumnTable);
    EXPECT_EQ(table.ColumnCount, 4);
    EXPECT_EQ(table.width(3), 20 * 120) << "columns 1 and 2 keep no width in the file";
    EXPECT_EQ(table.cell(1, 2), "1,000");
    EXPECT_EQ(table.cell(4, 1), "Sword") << "an empty row in between is kept";

    const ToolRun dump = tool({"table", "dump", dir.filePath("loot.tbl")});
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();
    EXPECT_EQ(dump.out, "#kind,2\n" + QString::fromUtf8(csv));
}

TEST(ToolTable, ATableMadeByTheModelDumpsItsRowsUpToTheLastFilledOne)
{
    QTemporaryDir dir;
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
    EXPECT_EQ(dump.out, "#kind,1\nWandering monsters\nOrc\n\nTroll\n");

    // One column imports as a one-column chart unless told otherwise.
    writeAll(dir.filePath("one.csv"), "Name\nA\n");
    ASSERT_EQ(tool({"table", "import", dir.filePath("one.csv"), dir.filePath("one.tbl")}).status, 0);
    EXPECT_TRUE(tool({"table", "dump", dir.filePath("one.tbl")}).out.startsWith("#kind,1\n"));
    ASSERT_EQ(tool({"table", "import", "--kind", "11", dir.filePath("one.csv"),
                    dir.filePath("db.tbl")})
                  .status,
              0);
    EXPECT_TRUE(tool({"table", "dump", dir.filePath("db.tbl")}).out.startsWith("#kind,11\n"));
}

TEST(ToolTable, RefusesWhatDoesNotFitAndDamagedFiles)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.tbl");
    const struct
    {
        QByteArray csv;
        const char* message;
    } cases[] = {
        {"A,B\nok," + QByteArray(51, 'x') + "\n", "row 2, column 2 has 51 characters"},
        {QByteArray("A") + QByteArray(30, ',') + "\n", "31 columns"},
        {"A\n" + QByteArray("x\n").repeated(500), "500 rows"},
        {"A,B\n1,2,3\n", "row 2 has 3 cells"},
        {"A\n\"open\n", "never closed"},
    };
    for (const auto& c : cases) {
        writeAll(dir.filePath("in.csv"), c.csv);
        expectOneLineFailure(tool({"table", "import", dir.filePath("in.csv"), out}), c.message);
        EXPECT_FALSE(QFile::exists(out)) << c.message;
    }
    expectOneLineFailure(tool({"table", "import", dir.filePath("in.csv"), out, "--kind", "3"}),
                         "--kind");

    writeAll(dir.filePath("bad.tbl"), QByteArray(3000, '\x7f'));
    expectOneLineFailure(tool({"table", "dump", dir.filePath("bad.tbl")}), "bad.tbl");
    expectOneLineFailure(tool({"table", "dump", dir.filePath("missing.tbl")}), "missing.tbl");
}
