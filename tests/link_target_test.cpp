// Setting up and performing events of every kind.

#include "common/design_registry.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/settings.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/dungeon_file.h"
#include "design_area_fixture.h"
#include "link_chooser_driver.h"
#include "link_test_support.h"
#include "links/file_chooser.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_viewers.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"
#include "tables/table_maker.h"
#include "tables/table_result.h"
#include "test_files.h"
#include "watched_fifo.h"
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orvane;

/** A design window in an area that waits, with one current "Show Bitmap" event; target files
 * in a data folder of the test's own; sounds recorded instead of played. */
class LinkTargetTest : public DesignAreaTest
{
protected:
    // Sets the paths before the area opens, then makes the event by hand: beginCreation() reserves
    // a slot, finishArea() gives it its rectangle, and only then is the record filled in. An
    // ASSERT here ends SetUp early, and Google Test then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        settings().WID = 6;
        settings().HEI = 6;
        settings().Path = folder() + "/";
        openArea();
        // Makes the area the window that is disabled while a chooser waits; the cancelling test
        // checks this.
        SetWaitOwner(area);
        events = LinkEvents::of(*window);
        ASSERT_NE(events, nullptr);
        QApplication::processEvents();
        // The output gets the path after the file has been read as a wave, so a file that is no
        // wave leaves no entry in the list. Returning true reports the sound as played.
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        // CurrentEvent is read only when creation really started; otherwise -1 makes the following
        // assertion fail instead of using a stale slot.
        const int slot = events->table().beginCreation() == EventTable::Begin::Started
                             ? events->table().CurrentEvent
                             : -1;
        ASSERT_EQ(slot, 0);
        events->finishArea({10, 10}, {60, 50});
        record = events->table().record(slot);
        record->Kind = ShowBitmap;
        record->Text[1] = "/pics/orc.bmp";
        events->ShowKindInMenu(ShowBitmap);
    }

    // Viewers are top-level windows that can outlast the command that opened them, so they are
    // deleted here before the base class closes the area. The loop runs over a list returned by
    // value, which the deletions don't alter.
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        DesignAreaTest::TearDown();
    }

    // Resolves symbolic links in the temporary path, so that it compares equal to paths the system
    // reports in resolved form, such as the current directory.
    QString folder() const { return QDir(dir.path()).canonicalPath(); }
    // The default single byte is a valid file but neither a picture nor a wave, which the failure
    // tests rely on.
    QString file(const QString& name, const QByteArray& bytes = "x") const
    {
        const QString path = folder() + "/" + name;
        writeAll(path, bytes);
        return path;
    }
    // Looks the action up by object name. An unknown name gives null, which the callers use
    // without a check, so the names have to match the menu's.
    QAction* item(const char* name) const
    {
        return window->menu(kLinkMenu)->findChild<QAction*>(QLatin1String(name));
    }
    // Returns every checked kind, so comparing with a list of one name also proves that no other
    // item is checked.
    QStringList checkedItems() const
    {
        QStringList names;
        for (const LinkKindItem& k : LinkKindItems())
            if (item(k.name)->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    // Replaces the whole record and performs the event through the menu. It works on the current
    // event, which SetUp leaves current; a test that reloads the table has to select one first.
    void perform(const EventRecord& changed)
    {
        *record = changed;
        item("PRELINK")->trigger();
    }
    // Builds on a copy of the present record, so Text[0] and Choice carry over from whatever was
    // performed last. Kinds that use those fields have to set them explicitly.
    EventRecord kind(qint16 k, const QString& t1 = {}, const QString& t2 = {})
    {
        EventRecord r = *record;
        r.Kind = k;
        r.Text[1] = t1;
        r.Text[2] = t2;
        return r;
    }

    QTemporaryDir dir;
    LinkEvents* events = nullptr;
    // Points into the event table, so it has to be fetched again after a load replaces the table's
    // contents.
    EventRecord* record = nullptr;
    QStringList played;
};

TEST_F(LinkTargetTest, CancellingPlayWavKeepsAShowBitmapEventWithShowBitmapCheckedAgain)
{
    const EventRecord before = *record;
    // The initial values are the opposite of what is expected while the chooser is open, so the
    // checks fail if the timer never ran.
    struct
    {
        int guard = -1;
        QStringList checked;
        bool blinking = true;
        bool ownerEnabled = true;
        QString chooser;
    } meanwhile;
    // Fires inside the chooser's event loop, during trigger(), and records the state that exists
    // only while the command waits.
    QTimer::singleShot(0, [&] {
        meanwhile.guard = drawingState().LinkGuard;
        meanwhile.checked = checkedItems();
        meanwhile.blinking = events->blinking();
        meanwhile.ownerEnabled = area->isEnabled();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<LinkFileChooser*>(w) && w->isVisible())
                meanwhile.chooser = w->objectName();
    });
    CancelNextChooser();
    item("LPLAYWAV")->trigger();
    EXPECT_EQ(meanwhile.chooser, "Form25");
    EXPECT_EQ(meanwhile.guard, 1);
    EXPECT_EQ(meanwhile.checked, QStringList{"LPLAYWAV"});
    // Both the blinking and the waiting area are stopped while the chooser is open; the last
    // checks make sure that a cancel starts them again.
    EXPECT_FALSE(meanwhile.blinking);
    EXPECT_FALSE(meanwhile.ownerEnabled);

    EXPECT_EQ(*record, before);
    EXPECT_EQ(checkedItems(), QStringList{"LSHOWBITMAP"});
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_TRUE(events->blinking());
    EXPECT_TRUE(area->isEnabled());
}

TEST_F(LinkTargetTest, EachChooserGivesTheEventItsKindAndFile)
{
    // Two names have upper-case extensions, so a chooser or command that accepted only lower case
    // would fail here.
    const struct
    {
        const char* item;
        qint16 kind;
        const char* name;
    } commands[] = {
        {"LSHOWBITMAP", ShowBitmap, "orc.BMP"},
        {"LSHOWGIF", ShowGif, "spin.gif"},
        {"LPLAYWAV", PlayWave, "ding.wav"},
        {"LJUMPTODUNGEON", JumpToDungeon, "cave.DNG"},
    };
    for (const auto& c : commands) {
        // Clearing the kind makes sure that the command sets it, even for Show Bitmap, which SetUp
        // already chose. The "kept" text shows that these commands don't store a folder in
        // Text[2].
        record->Kind = NoAction;
        record->Text[2] = "kept";
        const QString path = file(c.name);
        AnswerNextChooser(path);
        item(c.item)->trigger();
        // Zero means that a chooser really opened and took the answer.
        EXPECT_EQ(PendingChooserAnswers(), 0) << c.item;
        EXPECT_EQ(record->Kind, c.kind) << c.item;
        EXPECT_EQ(record->Text[1], path) << c.item;
        EXPECT_EQ(record->Text[2], "kept") << c.item;
        EXPECT_EQ(checkedItems(), QStringList{c.item});
        EXPECT_FALSE(window->isModified());
    }
}

TEST_F(LinkTargetTest, AChosenPathTooLongForTheEventIsToldAndNotStored)
{
    ScriptedPrompter prompts;
    const EventRecord before = *record;
    // The folder name alone has 36 characters and "/drip.wav" adds 9, which makes 45 before the
    // temporary folder is counted.
    ASSERT_TRUE(QDir().mkpath(folder() + "/sounds-of-a-long-and-winding-dungeon"));
    const QString path = file("sounds-of-a-long-and-winding-dungeon/drip.wav");
    ASSERT_GT(path.size(), EventRecord::kTextLength);
    AnswerNextChooser(path);
    item("LPLAYWAV")->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.contains("too long"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(path));
    EXPECT_EQ(*record, before);
    EXPECT_EQ(checkedItems(), QStringList{"LSHOWBITMAP"});
}

TEST_F(LinkTargetTest, RollDiceShowsTheFormulaAnEqualsSignAndTheValue)
{
    ScriptedPrompter prompts;
    // The trailing blanks of the stored formula are dropped, and a value that isn't negative has a
    // blank after the equals sign where a minus would stand: "3D6= 11", but "2-5=-3" below.
    const QRegularExpression message("^3D6= (\\d+)$");
    QSet<int> seen;
    for (int i = 0; i < 60; ++i)
        perform(kind(RollDice, "3D6   "));
    ASSERT_EQ(prompts.boxes.size(), 60);
    for (const ScriptedPrompter::Box& box : prompts.boxes) {
        const QRegularExpressionMatch m = message.match(box.text);
        ASSERT_TRUE(m.hasMatch()) << box.text.toStdString();
        const int v = m.captured(1).toInt();
        // Three dice of six sides give at least 3 and at most 18.
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
        seen.insert(v);
        EXPECT_EQ(box.title, "Velkor");
        EXPECT_EQ(box.type, 0);
    }
    // With 16 possible totals, 60 honest rolls practically never show just three different ones,
    // so the check doesn't make the test fail by chance.
    EXPECT_GT(seen.size(), 3); // the dice are rolled each time
    // Forgets the 60 boxes, so that the next comparison covers the subtraction alone.
    prompts.boxes.clear();
    perform(kind(RollDice, "2-5"));
    EXPECT_EQ(prompts.texts(), QStringList{"2-5=-3"});
}

TEST_F(LinkTargetTest, ATextFileOfThreeLinesAndAMissingOne)
{
    const QString path = file("notes.txt", "first\nsecond\nthird\n");
    perform(kind(ShowTextFile, path, folder()));
    // The pointer is taken once and used again after the second event, which shows its file in the
    // same viewer instead of opening another. The title belongs to the window around it.
    TextViewer* viewer = openTextViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text(), "first\nsecond\nthird\n");
    EXPECT_EQ(viewer->parentWidget()->windowTitle(), path);

    perform(kind(ShowTextFile, folder() + "/gone.txt", folder()));
    // A missing text file is told inside the viewer, with the path still in the title, and not in
    // a message box as for pictures and sounds.
    EXPECT_EQ(viewer->text(), "FILE NOT FOUND");
    EXPECT_EQ(viewer->parentWidget()->windowTitle(), folder() + "/gone.txt");
}

TEST_F(LinkTargetTest, PicturesGifsAndSoundsArePerformedAndFailuresTold)
{
    ScriptedPrompter prompts;
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString bmp = folder() + "/orc.bmp";
    ASSERT_TRUE(picture.save(bmp, "BMP"));
    perform(kind(ShowBitmap, bmp));
    ASSERT_NE(openBitmapViewer(), nullptr);
    EXPECT_EQ(openBitmapViewer()->windowTitle(), "Bitmap");
    EXPECT_EQ(openBitmapViewer()->picture().size(), QSize(20, 10));

    perform(kind(ShowGif, fixture("spin.gif")));
    EXPECT_EQ(openBitmapViewer()->windowTitle(), "Display GIF");
    ASSERT_NE(openBitmapViewer()->movie(), nullptr);
    // The animation has to be playing as soon as the event is performed, not just loaded.
    EXPECT_EQ(openBitmapViewer()->movie()->state(), QMovie::Running);

    const QString wav = file("ding.wav", wave(1, 1, 8000, 8, 800));
    perform(kind(PlayWave, wav));
    EXPECT_EQ(played, QStringList{wav});
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // Covers both ways to fail: two files that exist but hold one meaningless byte, and one that
    // isn't there. Each gives its message and the program goes on to the next event.
    perform(kind(ShowBitmap, file("bad.bmp")));
    perform(kind(ShowGif, folder() + "/none.gif"));
    perform(kind(PlayWave, file("bad.wav")));
    EXPECT_EQ(prompts.texts(),
              QStringList({"Error Reading File", "Error Reading File", "Can not play Wave File"}));
    // Still the one good sound: the broken file was refused before it reached the output.
    EXPECT_EQ(played.size(), 1);

    // No action and the unassigned kind do nothing.
    perform(kind(NoAction));
    perform(kind(3));
    // The three boxes are those of the failures above, so neither kind added a message.
    EXPECT_EQ(prompts.boxes.size(), 3);
}

TEST_F(LinkTargetTest, AJumpAnsweredNoLeavesTheWindowUntouched)
{
    ScriptedPrompter prompts;
    QImage map(50, 40, QImage::Format_RGB32);
    map.fill(Qt::blue);
    ASSERT_TRUE(map.save(folder() + "/other.bmp", "BMP"));
    // A committed dot makes the canvas differ from an empty one, so the comparison below would
    // notice if the refused jump had cleared it.
    window->canvas().dot({5, 5}, qRgb(0, 0, 0));
    window->canvas().commit();
    window->setModified();
    window->setWindowTitle("mine.dng");
    const QImage before = window->canvas().committed();
    // Queued before the event is performed, because the question is asked and answered within
    // perform().
    prompts.answer(AnswerNo);
    perform(kind(JumpToDungeon, folder() + "/other.bmp"));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Current Dungeon Not Saved, Do You Wish To Continue?");
    EXPECT_EQ(prompts.boxes[0].type, MsgQuestion);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(window->canvas().committed(), before);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "mine.dng");
    EXPECT_TRUE(events->table().inUse(0));
}

TEST_F(LinkTargetTest, AJumpLoadsThePictureOrTheExpandedDungeonAndKeepsTheRest)
{
    ScriptedPrompter prompts;
    QImage map(50, 40, QImage::Format_RGB32);
    map.fill(qRgb(0, 0, 255));
    ASSERT_TRUE(map.save(folder() + "/plain.bmp", "BMP"));
    QImage packed(30, 20, QImage::Format_RGB32);
    packed.fill(qRgb(0, 255, 0));
    ASSERT_TRUE(packed.save(folder() + "/packed.src", "BMP"));
    // The contents can't be read as a picture, which is what sends the jump to the codec;
    // plain.bmp is read directly.
    const QString dungeon = file("packed.dng", "not a picture");
    // Only the second function, which expands, is given, as a jump never compresses. It copies a
    // ready bitmap to the destination. QFile::copy refuses to overwrite, so the temporary file
    // must not exist at that moment.
    SetDungeonCodec({{}, [&](const QString& source, const QString& destination, QString*) {
                         EXPECT_EQ(source, dungeon);
                         return QFile::copy(folder() + "/packed.src", destination);
                     }});
    window->setWindowTitle("mine.dng");
    const EventRecord jump = kind(JumpToDungeon, folder() + "/plain.bmp");

    // Answered Yes, on a modified window: the map comes, the flag stays.
    window->setModified();
    prompts.answer(AnswerYes);
    perform(jump);
    // The map is 50 by 40 and lies at the top left, so (49,39) is its last pixel and (50,40) the
    // first one diagonally outside, which has to be white.
    EXPECT_EQ(window->canvas().committed().pixel(49, 39), qRgb(0, 0, 255));
    EXPECT_EQ(window->canvas().committed().pixel(50, 40), qRgb(255, 255, 255));
    EXPECT_TRUE(window->isModified());

    // Clears the flag in the registry, where the window reads it, so that the following jumps ask
    // no question and the count of boxes stays at one.
    designRegistry().document(window->slot()).Modified = false;
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_EQ(window->canvas().committed().pixel(29, 19), qRgb(0, 255, 0));
    // This pixel was blue from the map before. White here means that the canvas is cleared and not
    // merely drawn over by the smaller 30 by 20 picture.
    EXPECT_EQ(window->canvas().committed().pixel(30, 19), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "mine.dng");
    // Performing an event must not alter its record.
    EXPECT_EQ(*record, kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_EQ(prompts.boxes.size(), 1);

    // A dungeon that can't be read, and the temporary file itself.
    const QImage kept = window->canvas().committed();
    perform(kind(JumpToDungeon, folder() + "/missing.dng"));
    // The expansion goes to this very file, so a jump to it would have the same file as source and
    // destination. It is refused with a critical box, where the missing file gets an informational
    // one.
    perform(kind(JumpToDungeon, LoadTemporaryFile()));
    ASSERT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(prompts.boxes[1].text, "File Error");
    EXPECT_EQ(prompts.boxes[1].type, MsgInformation);
    EXPECT_EQ(prompts.boxes[2].type, MsgCritical);
    EXPECT_EQ(window->canvas().committed(), kept);
    EXPECT_TRUE(window->canvasView()->isEnabled());
}

TEST_F(LinkTargetTest, AJumpExpandsARealDungeonFileThroughTheCompressionLibrary)
{
    ScriptedPrompter prompts;
    QImage map(64, 48, QImage::Format_RGB32);
    map.fill(qRgb(200, 100, 0));
    // A different colour in the last pixel shows that the file is expanded to its end and that no
    // colour is lost on the way.
    map.setPixel(63, 47, qRgb(1, 2, 3));
    const QString dungeon = folder() + "/real.dng";
    QString error;
    ASSERT_TRUE(SaveDungeonFile(map, dungeon, &error)) << error.toStdString();
    ASSERT_TRUE(QImage(dungeon).isNull()); // compressed, no picture of its own
    // A leftover expansion is no obstacle.
    writeAll(LoadTemporaryFile(), "left from before");
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(window->canvas().committed().pixel(0, 0), qRgb(200, 100, 0));
    EXPECT_EQ(window->canvas().committed().pixel(63, 47), qRgb(1, 2, 3));
    EXPECT_EQ(window->canvas().committed().pixel(64, 47), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    EXPECT_EQ(QDir::currentPath(), folder());
}

TEST_F(LinkTargetTest, EventsOnADeviceOrAFifoAreToldWithoutWaitingAndTheProgramGoesOn)
{
    ScriptedPrompter prompts;
    // Opening a pipe for reading normally blocks until somebody writes to it, and /dev/zero never
    // ends. An event that simply opened or read either could hang the program, so opened() must
    // stay false.
    WatchedFifo fifo((folder() + "/pipe").toStdString());
    ASSERT_TRUE(fifo.made());
    const QImage before = window->canvas().committed();
    // The jump differs from the other kinds in both its message and its box type, so each kind
    // carries its own expectation.
    const struct
    {
        qint16 kind;
        QString message;
        int type;
    } kinds[] = {
        {ShowTextFile, "Error Reading File", MsgWarning},
        {ShowBitmap, "Error Reading File", MsgWarning},
        {ShowGif, "Error Reading File", MsgWarning},
        {PlayWave, kCannotPlayWave, MsgWarning},
        {JumpToDungeon, "File Error", MsgInformation},
    };
    for (const auto& k : kinds)
        for (const QString& path : {QStringLiteral("/dev/zero"), folder() + "/pipe"}) {
            SCOPED_TRACE(testing::Message() << k.kind << " " << path.toStdString());
            // Emptied for each of the ten rounds, five kinds by two paths, so the single box
            // belongs to the event just performed.
            prompts.boxes.clear();
            perform(kind(k.kind, path));
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_EQ(prompts.boxes[0].text, k.message);
            EXPECT_EQ(prompts.boxes[0].type, k.type);
        }
    EXPECT_FALSE(fifo.opened());
    // Unlike a missing file, which the viewer reports itself, a pipe or device is refused before a
    // viewer opens.
    EXPECT_EQ(openTextViewer(), nullptr);
    EXPECT_TRUE(played.isEmpty());
    EXPECT_EQ(window->canvas().committed(), before);
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_TRUE(area->isEnabled());
}

TEST_F(LinkTargetTest, AModulesDisplayATableOpensWithTheModulesFolderAsLinksDirectory)
{
    TableData orcs;
    orcs.Kind = OneColumnChart;
    orcs.ColumnCount = 2;
    orcs.setCell(1, 1, "Orc");
    const QString table = folder() + "/orcs.tbl";
    QString error;
    ASSERT_TRUE(SaveTable(orcs, table, folder(), &error)) << error.toStdString();
    ASSERT_TRUE(QDir().mkpath(folder() + "/module"));
    const QString module = folder() + "/module";
    *record = kind(DisplayTable, table, folder());

    // Saved as a module and loaded again: the event names the module's copy and folder.
    ASSERT_TRUE(SaveLinks(*window, module + "/cave.dng", module + "/", true));
    LoadLinks(*window, module + "/cave.dng", module);
    // The load refills the table, so the pointer from SetUp is not used again.
    record = events->table().record(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Text[1], module + "/orcs.tbl");
    // PRELINK performs the current event, so the loaded one has to be selected first.
    events->selectEvent(0);
    item("PRELINK")->trigger();
    QApplication::processEvents();
    TableMaker* maker = openTableMaker();
    ASSERT_NE(maker, nullptr);
    // The links directory comes from the loaded event, which must name the module's folder and no
    // longer the one the table was first saved in.
    EXPECT_EQ(maker->linksDirectory(), module);
    EXPECT_EQ(maker->windowTitle(), module + "/orcs.tbl");
    EXPECT_EQ(maker->table().cell(1, 1), "Orc");
}

TEST_F(LinkTargetTest, ATableResultIsPickedThroughTheLinkMenu)
{
    ScriptedPrompter prompts;
    TableData chart;
    chart.Kind = OneColumnChart;
    chart.ColumnCount = 2;
    for (int row = 1; row <= 6; ++row)
        chart.setCell(row, 1, QString("Orc %1").arg(row));
    const QString path = folder() + "/orcs.tbl";
    QString error;
    ASSERT_TRUE(SaveTable(chart, path, folder(), &error)) << error.toStdString();
    EventRecord result = kind(ShowTableResult, path);
    // Text[0] and Choice are set as the setup command stores them: the folder, the table's kind
    // and the random pick.
    result.Text[0] = folder();
    result.Choice = {0, OneColumnChart, TrueRandom, 0};
    for (int i = 0; i < 20; ++i)
        perform(result);
    ASSERT_EQ(prompts.boxes.size(), 20);
    // The path is escaped because the dot in "orcs.tbl" would otherwise match any character. Each
    // number follows two blanks after its colon, and the row is captured for the check below.
    const QRegularExpression title("^" + QRegularExpression::escape(path) +
                                   " ROW:  ([1-6]) COL:  1$");
    for (const ScriptedPrompter::Box& box : prompts.boxes) {
        const QRegularExpressionMatch m = title.match(box.title);
        ASSERT_TRUE(m.hasMatch()) << box.title.toStdString();
        // Ties the text to the row in the title: a title with row 4 must come with "Orc 4", which
        // a wrong row or column would break.
        EXPECT_EQ(box.text, "Orc " + m.captured(1));
    }
}

TEST_F(LinkTargetTest, TheTableMakersBitmapAndSoundButtonsUseTheChoosers)
{
    const QString bmp = folder() + "/orc.bmp";
    ASSERT_TRUE(QImage(QSize(24, 12), QImage::Format_RGB32).save(bmp, "BMP"));
    const QString wav = file("roar.wav", wave(1, 1, 8000, 8, 800));
    TableMaker* maker = ShowTableMaker();
    ASSERT_NE(maker, nullptr);
    auto* bitmapButton = maker->findChild<QPushButton*>("Command3D1");
    auto* soundButton = maker->findChild<QPushButton*>("Command3D5");
    ASSERT_TRUE(bitmapButton && soundButton);
    EXPECT_TRUE(bitmapButton->isEnabled());
    EXPECT_TRUE(soundButton->isEnabled());

    // The buttons write to the current cell, so it is set before each click.
    maker->setCurrentCell(1, 1);
    AnswerNextChooser(bmp);
    bitmapButton->click();
    // The first character tells what a cell links to: an apostrophe before a picture's path, an at
    // sign before a sound's.
    EXPECT_EQ(maker->table().cell(1, 1), "'" + bmp);
    // The cell shows the picture, its column and row take the picture's size.
    EXPECT_EQ(maker->table().picture(1, 1).size(), QSize(24, 12));
    // Sizes are kept at 15 units to the pixel, so the picture of 24 by 12 gives a width of 360 and
    // a height of 180.
    EXPECT_EQ(maker->table().width(1), 24 * 15);
    EXPECT_EQ(maker->table().height(1), 12 * 15);
    maker->setCurrentCell(2, 1);
    AnswerNextChooser(wav);
    soundButton->click();
    EXPECT_EQ(maker->table().cell(2, 1), "@" + wav);
    maker->activateCell(2, 1);
    // One entry only: choosing the sound stores it without playing it, and activating the cell
    // plays it once.
    EXPECT_EQ(played, QStringList{wav});
}
