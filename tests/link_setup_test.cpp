// The Link menu's setup commands, and the events through the dungeon commands.

#include "common/dialog_exchange.h"
#include "common/drawing_state.h"
#include "common/window_openers.h"
#include "design/dungeon_commands.h"
#include "file_dialog_driver.h"
#include "link_test_support.h"
#include "link_window_fixture.h"
#include "links/link_file.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"
#include "tables/table_requests.h"
#include "tables/table_result.h"
#include "test_files.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orvane;

// ---- Setup commands -------------------------------------------------------------------------

class LinkSetupTest : public LinkWindowTest
{
protected:
    // Drops the answers a test left queued before the base class takes the window down.
    // WithoutACurrentEventNothingOpens ends with one still waiting, and the next test's first
    // dialog would otherwise receive it.
    void TearDown() override
    {
        ClearFileDialogAnswers();
        LinkWindowTest::TearDown();
    }
    /** A "Show Bitmap" event, current and blinking. */
    EventRecord& bitmapEvent()
    {
        // The record is filled in directly, not through a menu command, so the menu has to be told
        // the kind separately; without that call the tests that expect LSHOWBITMAP checked again
        // would have no such state to return to.
        const int slot = makeEvent({10, 10}, {60, 50});
        EventRecord& r = *events->table().record(slot);
        r.Kind = ShowBitmap;
        r.Text[1] = "/pics/orc.bmp";
        events->ShowKindInMenu(ShowBitmap);
        return r;
    }
    // Writes a one-byte file and returns its path. That is enough for commands that merely store
    // the path, and it also serves as a file that is no table. A subfolder in the name has to be
    // made beforehand.
    QString file(const QString& name) const
    {
        const QString path = dir.filePath(name);
        writeAll(path, "x");
        return path;
    }
};

TEST_F(LinkSetupTest, ACancelledSetupKeepsTheEventAndShowsItsKindAgain)
{
    // A reference to the live record beside a copy by value: the reference follows what the
    // command does, the copy holds what it has to be afterwards.
    const EventRecord& r = bitmapEvent();
    const EventRecord before = r;
    CancelNextFileDialog();
    int guardWhileOpen = -1;
    QStringList checkedWhileOpen;
    // The zero timer can't fire until an event loop runs, which first happens inside trigger()
    // while the dialog is open. The lambda therefore sees the state in the middle of the command.
    // The guard starts at -1, so a lambda that never ran fails the check for 1.
    QTimer::singleShot(0, [&] {
        guardWhileOpen = drawingState().LinkGuard;
        checkedWhileOpen = checkedItems();
    });
    item("LTEXTFILE")->trigger();
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_EQ(guardWhileOpen, 1);
    // While the dialog is open the menu already checks the requested kind, though the record still
    // says ShowBitmap; cancelling has to bring the check mark back to the record's kind.
    EXPECT_EQ(checkedWhileOpen, QStringList({"LTEXTFILE"}));
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_TRUE(events->blinking());
}

TEST_F(LinkSetupTest, AChosenFileGivesTheEventItsKindPathAndFolder)
{
    const struct
    {
        const char* item;
        qint16 kind;
    } commands[] = {{"LDISPLAYATABLE", DisplayTable}, {"LTEXTFILE", ShowTextFile}};
    const QString path = file("x.txt");
    for (const auto& c : commands) {
        // Each round starts from a Show Bitmap event, so neither the kind nor the path of the
        // round before can satisfy the checks.
        const EventRecord& r = bitmapEvent();
        AnswerNextFileDialog(path);
        item(c.item)->trigger();
        EXPECT_EQ(r.Kind, c.kind) << c.item;
        EXPECT_EQ(r.Text[1], path) << c.item;
        // These two commands also store the file's folder, without a trailing slash. The dice
        // command leaves this text alone.
        EXPECT_EQ(r.Text[2], dir.path()) << c.item;
        EXPECT_EQ(checkedItems(), QStringList({c.item}));
        EXPECT_TRUE(events->blinking());
        EXPECT_FALSE(window->isModified());
    }
}

TEST_F(LinkSetupTest, APathTooLongForALinkIsToldAndNotStored)
{
    ScriptedPrompter prompts;
    const EventRecord& r = bitmapEvent();
    const EventRecord before = r;
    // The folder name has 38 characters and "/t.tbl" adds 6, so the path passes 40 characters
    // whatever the temporary folder is called.
    QDir().mkpath(dir.filePath("a-folder-name-that-makes-the-path-long"));
    const QString path = file("a-folder-name-that-makes-the-path-long/t.tbl");
    ASSERT_GT(path.size(), 40);
    AnswerNextFileDialog(path);
    item("LDISPLAYATABLE")->trigger();
    // Asserted, not just expected, because the next lines index the first box.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.contains(path));
    EXPECT_TRUE(prompts.boxes[0].text.contains("too long"));
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));
}

TEST_F(LinkSetupTest, RollDiceTakesTheCalculatorsFormula)
{
    const EventRecord& r = bitmapEvent();
    // Runs in the calculator's own event loop, since trigger() doesn't return until that window is
    // done. The window is found by its object name among the visible top-level widgets; the first
    // three clicks build the formula and the last one hands it over.
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "Form12" || !w->isVisible())
                continue;
            for (const char* button :
                 {"Command3D2(3)", "Command3D3", "Command3D2(6)", "Command3D12"})
                w->findChild<QPushButton*>(button)->click();
        }
    });
    item("LROLLDICE")->trigger();
    EXPECT_EQ(r.Kind, RollDice);
    // The blank before each digit is part of the stored formula, so the comparison is exact and
    // untrimmed.
    EXPECT_EQ(r.Text[1], " 3D 6");
    EXPECT_EQ(r.Text[2], ""); // dice leave the folder text alone
    EXPECT_EQ(checkedItems(), QStringList({"LROLLDICE"}));
}

TEST_F(LinkSetupTest, WithoutACurrentEventNothingOpens)
{
    makeEvent({10, 10}, {60, 50});
    events->deleteLink();
    // Checks an item by hand that no event stands for, so the test can tell that the refused
    // command puts back what was checked before.
    events->ShowKindInMenu(ShowGif);
    CancelNextFileDialog();
    item("LTEXTFILE")->trigger();
    // The queued answer is still there, which shows that no file dialog came up to take it.
    EXPECT_EQ(PendingFileDialogAnswers(), 1);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWGIF"}));
    EXPECT_EQ(drawingState().LinkGuard, 0);
}

// ---- Through the dungeon commands ---------------------------------------------------------

TEST_F(LinkSetupTest, SaveAndLoadDungeonCarryTheEventsAndAModuleItsFiles)
{
    ScriptedPrompter prompts;
    QDir().mkpath(dir.filePath("maps"));
    QDir().mkpath(dir.filePath("module"));
    // A real table: the module save has the table maker convert it into the module.
    const QString table = dir.filePath("loot.tbl");
    TableData loot;
    loot.setCell(1, 1, "Gold");
    QString error;
    ASSERT_TRUE(SaveTable(loot, table, dir.path(), &error)) << error.toStdString();
    makeEvent({10, 10}, {60, 50});
    // The first event names no file and the second links a table, so the saves and the load have
    // to treat the two kinds of text differently.
    events->table().record(0)->Kind = RollDice;
    events->table().record(0)->Text[1] = "2D6";
    makeEvent({100, 10}, {160, 50});
    *events->table().record(1) = event(ShowTableResult, dir.path(), table, "1D6", "");
    events->table().record(1)->Choice = {0, 2, 2, 0};

    AnswerNextFileDialog(dir.filePath("maps/cave.dng"));
    SaveDungeon(*window);
    // Two records of 214 bytes, 428 in all. The size doesn't count the events: the symbolic link
    // test below gets the same size with a single event.
    EXPECT_EQ(readAll(dir.filePath("maps/cave.LNK")).size(), 2 * 214);

    AnswerNextFileDialogAsModule(dir.filePath("module/cave.dng"));
    SaveDungeon(*window);
    TableData converted;
    // Reading the copy with the ordinary loader proves that the module holds a complete table, not
    // just a file of the right name.
    ASSERT_TRUE(
        LoadTable(converted, dir.filePath("module/loot.tbl"), dir.filePath("module"), &error))
        << error.toStdString();
    EXPECT_EQ(converted.cell(1, 1), "Gold");
    const QByteArray moduleLinks = readAll(dir.filePath("module/cave.LNK"));
    ASSERT_EQ(moduleLinks.size(), 2 * 214);
    // The second record starts at byte 214 and its Text[1] at 46 within it, so the field begins at
    // byte 260. It is 40 bytes wide and padded, hence trimmed(). The module stores the bare file
    // name, without a folder.
    EXPECT_EQ(moduleLinks.mid(214 + 46, 40).trimmed(), "loot.tbl");

    // Loaded into a window of its own, the module's events point into its folder.
    events->table().CurrentEvent = 0;
    // Removes the first event from memory, so that finding it again below must be the work of the
    // load.
    events->deleteLink();
    AnswerNextFileDialog(dir.filePath("module/cave.dng"));
    LoadDungeon(*window);
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));
    // The marker is kept as position and size: the corners (100,10) and (160,50) give a width of
    // 60 and a height of 40.
    EXPECT_EQ(events->table().marker(1), QRect(100, 10, 60, 40));
    EXPECT_EQ(events->table().record(0)->Text[1], "2D6");
    // Loading puts the dungeon's folder before the bare name "loot.tbl", while the dice formula of
    // the first event comes back unchanged.
    EXPECT_EQ(events->table().record(1)->Text[1], dir.filePath("module/loot.tbl"));
    EXPECT_EQ(events->table().record(1)->Text[2], "1D6");
    EXPECT_EQ(events->table().record(1)->Choice[2], 2);
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(" | ").toStdString();
}

TEST_F(LinkSetupTest, NothingIsWrittenThroughALinkThatLeadsOutOfTheDungeonsFolder)
{
    const QString sound = dir.filePath("src/roar.wav");
    QDir().mkpath(dir.filePath("src"));
    writeAll(sound, "our roar");
    // Two cases lead out of the dungeon's folder and two stay within it. The .LNK cases use a
    // plain save, which writes the event file; the .wav cases use a module save, which copies
    // linked files.
    const struct
    {
        const char* name;   // in the dungeon's folder, a symbolic link
        const char* target; // where it leads, from that folder
        bool module;
        bool outside;
    } cases[] = {
        {"cave.LNK", "../elsewhere/cave.LNK", false, true},
        {"roar.wav", "../elsewhere/roar.wav", true, true},
        {"cave.LNK", "events.LNK", false, false},
        {"roar.wav", "sounds/roar.wav", true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("%1 -> %2").arg(c.name, c.target).toStdString());
        // A folder for each case, module1 to module4, keeps the link and the map of one case out
        // of the next.
        const QString folder = dir.filePath(QString("module%1").arg(++n));
        QDir().mkpath(folder + "/sounds");
        QDir().mkpath(dir.filePath("elsewhere"));
        // Resolves the relative target as the link would: module1/../elsewhere/cave.LNK becomes
        // elsewhere/cave.LNK beside module1. The expected message needs this cleaned form.
        const QString target = QDir::cleanPath(folder + "/" + c.target);
        // The target exists with known contents, so a write that goes through the link shows up as
        // a change.
        writeAll(target, "theirs");
        ASSERT_TRUE(QFile::link(c.target, folder + "/" + c.name));
        // Empties the table so that the new event takes slot 0, which the next lines fill.
        events->table().replace({});
        makeEvent({10, 10}, {60, 50});
        *events->table().record(0) = event(PlayWave, {}, sound);

        ScriptedPrompter prompts;
        if (c.module)
            AnswerNextFileDialogAsModule(folder + "/cave.dng");
        else
            AnswerNextFileDialog(folder + "/cave.dng");
        SaveDungeon(*window);

        // Saving may write through a link but must not replace it with a plain file.
        EXPECT_TRUE(QFileInfo(folder + "/" + c.name).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(folder + "/cave.dng")) << "the map itself is saved";
        const QString linkFile = folder + "/cave.LNK";
        if (c.outside) {
            EXPECT_EQ(readAll(target), "theirs");
            const QString told =
                c.module ? "These linked files were not copied into the module, where their "
                           "names are symbolic links that lead out of its folder; their events "
                           "keep the whole path:\n" +
                               sound
                         : "The events could not be saved in " + linkFile +
                               ": it is a symbolic link to " + target +
                               ", outside the dungeon's folder, which is left as it was";
            EXPECT_EQ(prompts.texts(), QStringList({told}));
            // The event that was not copied keeps its whole path.
            if (c.module) {
                // The field holds 40 characters, so a longer path is expected cut; left(40) leaves
                // a shorter one whole.
                EXPECT_EQ(readAll(linkFile).mid(46, 40).trimmed(), sound.toLatin1().left(40));
            }
        } else if (c.module) {
            // A link that stays inside the folder is followed: the sound lands in sounds/roar.wav,
            // while the event names the link itself, "roar.wav".
            EXPECT_EQ(readAll(target), "our roar");
            EXPECT_EQ(readAll(linkFile).mid(46, 40).trimmed(), "roar.wav");
        } else {
            const QByteArray records = readAll(target);
            EXPECT_EQ(records.size(), 2 * 214);
            EXPECT_EQ(records.mid(46, 40).trimmed(), sound.toLatin1().left(40));
        }
        // The "elsewhere" folder is shared by all cases, so its files are removed after each;
        // removing one that isn't there does no harm.
        QFile::remove(dir.filePath("elsewhere/cave.LNK"));
        QFile::remove(dir.filePath("elsewhere/roar.wav"));
    }
}

TEST_F(LinkSetupTest, AModuleSaveAsksTheTableMakerToConvertEachTableAndWaits)
{
    QDir().mkpath(dir.filePath("module"));
    const QString table = file("orcs.tbl");
    makeEvent({10, 10}, {60, 50});
    *events->table().record(0) = event(DisplayTable, {}, table, dir.path());
    // Requests and answers travel through this one shared object: the opener reads the request
    // from it and writes its answer into State.
    DialogExchange& exchange = DialogExchange::instance();

    QStringList requests;
    bool answeredBeforeReturn = false;
    RegisterWindowOpener("Form10", [&] {
        requests << QString::number(exchange.State) + " " + exchange.Text + " > " +
                        exchange.Target + " in " + exchange.Directory;
        // The table maker answers later, as a window would.
        QTimer::singleShot(30, [&] {
            exchange.State = ExchangeCancel;
            answeredBeforeReturn = true;
        });
    });
    const QString module = dir.filePath("module") + "/";
    // The answer comes from a timer, which fires only if SaveLinks keeps an event loop running
    // while it waits. Had it returned at once, answeredBeforeReturn would still be false.
    const bool written = SaveLinks(*window, module + "cave.dng", module, true);
    // The opener captures this test's locals by reference, so it must be gone before they are.
    UnregisterWindowOpener("Form10");
    EXPECT_TRUE(written);
    EXPECT_TRUE(answeredBeforeReturn);
    EXPECT_EQ(requests, QStringList({"30 " + table + " > " + module + "orcs.tbl in " + module}));

    // Without a table maker the copy stays as it is and nothing waits.
    exchange.State = ExchangeCancel;
    // With no opener registered nobody could answer, so the request must leave State alone; a
    // changed State would mean a wait without end.
    RequestTableConversion(table, module + "orcs.tbl", module);
    EXPECT_EQ(exchange.State, ExchangeCancel);
}

TEST_F(LinkSetupTest, ShowResultsOfTableTakesTheTableAndItsAnswers)
{
    TableData chart;
    chart.Kind = OneColumnChart;
    chart.ColumnCount = 2;
    for (int row = 1; row <= 6; ++row)
        chart.setCell(row, 1, QString("Orc %1").arg(row));
    const QString path = dir.filePath("orcs.tbl");
    QString error;
    ASSERT_TRUE(SaveTable(chart, path, dir.path(), &error)) << error.toStdString();

    // Row by chance, truly at random: the two questions of a one-column chart.
    QStringList questions;
    // One entry per question: 1 clicks Command3D1, any other value Command3D2.
    QList<int> answers = {1, 1};
    QTimer select;
    // The timer repeats because the two questions come one after the other, each while trigger()
    // is still running; a single shot could answer just the first. Once the answers run out it
    // does nothing.
    QObject::connect(&select, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "Form13" || !w->isVisible() || answers.isEmpty())
                continue;
            // The text is read before the click, which ends the question.
            questions << w->findChild<QLabel*>("Label1")->text();
            w->findChild<QPushButton*>(answers.takeFirst() == 1 ? "Command3D1" : "Command3D2")
                ->click();
        }
    });
    select.start(5);

    const EventRecord& r = bitmapEvent();
    AnswerNextFileDialog(path);
    item("LSHOWRESULTSOFTABLE")->trigger();
    EXPECT_EQ(questions.size(), 2);
    EXPECT_EQ(r.Kind, ShowTableResult);
    // For this kind the folder goes into Text[0], not into Text[2] as with the plain table and
    // text commands. Choice[1] takes the table's own kind and Choice[2] the way the row is picked.
    EXPECT_EQ(r.Text[0], dir.path());
    EXPECT_EQ(r.Text[1], path);
    EXPECT_EQ(r.Choice[1], OneColumnChart);
    EXPECT_EQ(r.Choice[2], TrueRandom);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));

    // A file that is no table is told and the event stays as it was.
    ScriptedPrompter prompts;
    // The event is already a table result here, so a refusal has to keep its path and choices, not
    // merely its kind.
    const EventRecord before = r;
    AnswerNextFileDialog(file("notes.txt"));
    item("LSHOWRESULTSOFTABLE")->trigger();
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));
}
