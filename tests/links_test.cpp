/*
 * Exercises link events, the clickable areas of a dungeon map, from raw bytes up to the open
 * windows. The first tests work on bare EventRecord and EventTable values and on the link file
 * saved beside a map; later fixtures add a design window in an MDI area, file choosers, viewers
 * and a recorded sound output. Settings, design registry, design area, wait owner, LinkGuard and
 * current folder are shared by the whole process, so the fixtures that touch them restore or clear
 * them in TearDown. Calls that open a dialog return after it closes, so answers are queued, or a
 * timer is started, before the call.
 */
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/twips.h"
#include "common/window_openers.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"
#include "design/dungeon_file.h"
#include "file_dialog_driver.h"
#include "filedialog/directory_listing.h"
#include "link_chooser_driver.h"
#include "links/event_record.h"
#include "links/event_table.h"
#include "links/file_chooser.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_store.h"
#include "links/link_viewers.h"
#include "links/wave_file.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"
#include "tables/table_maker.h"
#include "tables/table_model.h"
#include "tables/table_result.h"
#include "test_files.h"
#include "tools/rubber_band_tool.h"
#include "tools/tool_selection.h"
#include "unprivileged.h"
#include "watched_fifo.h"
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

/** An event of kind with its four texts. */
EventRecord event(qint16 kind, const QString& t0 = {}, const QString& t1 = {},
                  const QString& t2 = {}, const QString& t3 = {})
{
    // Slot, area, choices and flags keep their default values here. A test that writes such a
    // record straight to bytes has to set its own width and height, because a record without an
    // area is refused on loading.
    EventRecord r;
    r.Kind = kind;
    r.Text = {t0, t1, t2, t3};
    return r;
}

/** Creates an event spanning p and q; fails the test when the table refuses it. */
int create(EventTable& table, QPoint p, QPoint q)
{
    // beginCreation picks the slot and makes it current, so the number is read before
    // finishCreation runs. The checks use EXPECT, which lets the helper still return a slot after
    // a failure instead of stopping the calling test.
    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Started);
    const int slot = table.CurrentEvent;
    EXPECT_TRUE(table.finishCreation(p, q));
    return slot;
}

/** Puts kind and texts into the record of slot, as a setup command does. */
void setUp(EventTable& table, int slot, const EventRecord& r)
{
    // The pointer leads into the table, so assigning through it changes the stored record. The
    // ASSERT below leaves this helper alone on failure; the test that called it carries on.
    EventRecord* target = table.record(slot);
    ASSERT_NE(target, nullptr);
    // A record from event() has the default slot number. Copying it whole would make, say, the
    // record of slot 2 carry the wrong number, and that number is written to the link file, so the
    // table's own value is saved and put back.
    const qint16 keep = target->Slot;
    *target = r;
    target->Slot = keep;
}

qint16 int16At(const QByteArray& bytes, int offset)
{
    // Joins two bytes with the low one first. Going through quint8 stops a byte of 0x80 or more
    // from being sign-extended over its neighbour; the outer cast then restores the sign, so fe ff
    // becomes 0xfffe and reads as -2.
    return qint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

QList<qint16> slotFree(std::initializer_list<int> values)
{
    // Builds the expected list of free marks in slot order: 1 means the slot is free, 0 that it is
    // taken. For example {0, 1} describes a table whose slot 0 holds an event while slot 1 is open
    // for the next creation.
    QList<qint16> list;
    for (int v : values)
        list.append(qint16(v));
    return list;
}

} // namespace

// ---- The record -----------------------------------------------------------------------------

TEST(EventRecord, FieldsLieAtTheirOffsetsIn214Bytes)
{
    // Every integer in the record gets a value that betrays a swap or a shift. The layout adds up
    // as three integers (6 bytes), four texts of 40 (160), twenty integers (40) and the area's
    // four integers (8), which makes 214.
    EventRecord r = event(ShowTableResult, "/tables", "/tables/orcs.tbl", "1D6", "2D4");
    r.Slot = 3;
    r.Choice = {1, 2, 3, 4};
    r.Reserved1 = {5, 6, 7, 8};
    r.Flags = {9, -1, 11, 12};
    r.Reserved2 = {13, 14, 15, 16};
    r.Reserved3 = {17, 18, 19, -20};
    r.Left = 10;
    r.Top = -2;
    r.Width = 300;
    r.Height = 0x1234;
    const QByteArray bytes = WriteEventRecord(r);
    ASSERT_EQ(bytes.size(), 214);
    EXPECT_EQ(int16At(bytes, 0), 0);
    EXPECT_EQ(int16At(bytes, 2), 3);
    EXPECT_EQ(int16At(bytes, 4), 9);
    EXPECT_EQ(bytes.mid(6, 40), QByteArray("/tables").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(46, 40), QByteArray("/tables/orcs.tbl").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(86, 40), QByteArray("1D6").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(126, 40), QByteArray("2D4").leftJustified(40, ' '));
    // The order is Choice, Reserved1, Flags, Reserved2, Reserved3. Flags[1], here -1, is therefore
    // integer number 9 and lies at 166 + 2 * 9 = 184, the offset at which the module tests look
    // for the module flag.
    const int ints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 11, 12, 13, 14, 15, 16, 17, 18, 19, -20};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(int16At(bytes, 166 + 2 * i), ints[i]) << "integer " << i;
    // The area is stored as left, top, width, height, low byte first: 10 gives 0a00, -2 gives
    // feff, 300 is 0x012c and gives 2c01, and 0x1234 gives 3412.
    EXPECT_EQ(bytes.mid(206).toHex(), QByteArray("0a00feff2c013412"));
    EXPECT_EQ(ReadEventRecord(bytes), r);
}

TEST(EventRecord, TextsAreCutTo40AndReadWithoutTrailingBlanksOrNuls)
{
    // Texts are padded with blanks to a fixed width, so blanks at the end of a text can't be told
    // from padding and are lost on reading. The blank inside "a b" is kept.
    const QString long50 = QString(50, QLatin1Char('x'));
    const QByteArray bytes = WriteEventRecord(event(PlayWave, {}, long50, "a b  "));
    EXPECT_EQ(bytes.mid(46, 40), QByteArray(40, 'x'));
    const EventRecord back = ReadEventRecord(bytes);
    EXPECT_EQ(back.Text[1], QString(40, QLatin1Char('x')));
    EXPECT_EQ(back.Text[2], "a b");
    EXPECT_EQ(back.Text[0], "");

    // Swaps the blank padding of the first text, which starts at offset 6, for zero bytes. The
    // replacement is 40 bytes long as well, so the fields behind it stay at their offsets.
    QByteArray nuls = bytes;
    nuls.replace(6, 40, QByteArray("ab").leftJustified(40, '\0'));
    EXPECT_EQ(ReadEventRecord(nuls).Text[0], "ab");
}

// ---- Slots and creation -------------------------------------------------------------------

TEST(EventTable, ANewTableTakesSlotsZeroAndOneThenAppends)
{
    // A table starts with two free slots rather than none, so the first two creations fill slots 0
    // and 1 and the third has to append slot 2. CreationCount rises with each finished creation.
    EventTable table;
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(table.CurrentEvent, 0);
    EXPECT_EQ(table.CreationCount, 0);
    EXPECT_EQ(create(table, {1, 1}, {5, 5}), 0);
    EXPECT_EQ(create(table, {9, 9}, {2, 3}), 1);
    EXPECT_EQ(create(table, {20, 20}, {30, 30}), 2);
    EXPECT_EQ(table.SlotFree(), slotFree({0, 0, 0}));
    EXPECT_EQ(table.CreationCount, 3);
    // The corners were given as (9,9) and (2,3), the second one above and to the left. The marker
    // is normalized to left 2 and top 3, with width 9 - 2 = 7 and height 9 - 3 = 6.
    EXPECT_EQ(table.marker(1), QRect(2, 3, 7, 6));
    ASSERT_NE(table.record(2), nullptr);
    EXPECT_EQ(table.record(2)->Slot, 2);
    EXPECT_EQ(table.record(2)->Kind, NoAction);
}

TEST(EventTable, TheLimitRefusesNewSlotsButNotReusedOnes)
{
    // The limit is compared with CreationCount and matters only when a new slot would have to be
    // appended. Two hundred creations fill slots 0 to 199 and bring the count to the limit.
    EventTable table;
    for (int i = 0; i < 200; ++i)
        create(table, {0, 0}, {4, 4});
    EXPECT_EQ(table.CreationCount, 200);
    EXPECT_EQ(table.highestSlot(), 199);

    // A refusal has to leave no trace: no slot is appended and the current event stays at 199, the
    // last one made.
    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Refused);
    EXPECT_EQ(table.highestSlot(), 199);
    EXPECT_EQ(table.CurrentEvent, 199);

    // deleteCurrent works on CurrentEvent, so choosing 17 first frees exactly that slot. The next
    // creation then reuses 17 without meeting the limit, although it lifts the count to 201; with
    // the table full again, the following one is refused.
    table.CurrentEvent = 17;
    ASSERT_TRUE(table.deleteCurrent());
    EXPECT_EQ(table.CreationCount, 200); // deleting lowers nothing
    EXPECT_EQ(create(table, {1, 1}, {3, 3}), 17);
    EXPECT_EQ(table.CreationCount, 201);
    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Refused);
    EXPECT_EQ(table.SlotFree().count(0), 200);
}

TEST(EventTable, ADeletedSlotIsReusedAndTheOthersKeepTheirRecords)
{
    // Slot 0 stays without an action while slots 1 to 3 get distinct records, so a mix-up between
    // neighbours during deletion or reuse would show in their texts.
    EventTable table;
    for (int i = 0; i < 4; ++i)
        create(table, {10 * i, 0}, {10 * i + 5, 5});
    setUp(table, 1, event(PlayWave, {}, "/snd/door.wav"));
    setUp(table, 2, event(RollDice, {}, "3D6"));
    setUp(table, 3, event(ShowBitmap, {}, "/pics/orc.bmp"));

    // Deletion takes the marker away and frees the slot but leaves the slot number current. This
    // is why a second deleteCurrent must notice the free slot and return false.
    table.CurrentEvent = 1;
    ASSERT_TRUE(table.deleteCurrent());
    EXPECT_FALSE(table.marker(1));
    EXPECT_EQ(table.record(1)->Kind, PlayWave); // the record stays until the slot is used
    EXPECT_EQ(table.CurrentEvent, 1);
    EXPECT_FALSE(table.deleteCurrent()); // nothing left to delete there

    EXPECT_EQ(create(table, {50, 50}, {60, 70}), 1);
    EXPECT_EQ(table.record(1)->Kind, NoAction); // a reused slot starts afresh
    EXPECT_EQ(table.record(1)->Text[1], "");
    EXPECT_EQ(table.record(2)->Text[1], "3D6");
    EXPECT_EQ(table.record(3)->Text[1], "/pics/orc.bmp");
    EXPECT_EQ(table.marker(1), QRect(50, 50, 10, 20));
}

TEST(EventTable, AClickWithoutAnAreaGivesItsSlotBackUncounted)
{
    // The three cases are no movement at all, a zero width and a zero height. An event needs both
    // dimensions to be above zero.
    const struct
    {
        QPoint p, q;
    } clicks[] = {{{5, 5}, {5, 5}}, {{5, 5}, {5, 9}}, {{5, 5}, {9, 5}}};
    for (const auto& c : clicks) {
        EventTable table;
        // Both initial slots are filled first, so the creation under test has to append slot 2.
        // Giving that slot back must shorten the list to two entries, not leave a third one marked
        // free.
        create(table, {0, 0}, {3, 3});
        create(table, {0, 0}, {3, 3});
        ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
        EXPECT_EQ(table.CurrentEvent, 2);
        EXPECT_FALSE(table.finishCreation(c.p, c.q));
        EXPECT_EQ(table.SlotFree(), slotFree({0, 0})); // the appended slot goes again
        EXPECT_EQ(table.CreationCount, 2);
        EXPECT_FALSE(table.marker(2));

        // Now slot 0 is free, so beginCreation reuses it. Undoing a reused slot marks it free
        // again but must not remove it, because slot 1 behind it is still in use.
        table.CurrentEvent = 0;
        table.deleteCurrent();
        ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
        EXPECT_FALSE(table.finishCreation(c.p, c.q));
        EXPECT_EQ(table.SlotFree(), slotFree({1, 0})); // a reused one is free again
        EXPECT_EQ(table.CreationCount, 2);
    }
}

TEST(EventTable, ACreationNeverFinishedGivesItsSlotBackAtTheNextPress)
{
    // A press can begin a creation whose release never arrives. The second beginCreation first
    // takes back the pending slot, so slot 0 is handed out again instead of slot 1 being used up
    // as well.
    EventTable table;
    ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started); // the tool changed mid-drag
    ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
    EXPECT_EQ(table.CurrentEvent, 0);
    EXPECT_TRUE(table.finishCreation({0, 0}, {2, 2}));
    EXPECT_EQ(table.SlotFree(), slotFree({0, 1}));
}

TEST(EventTable, TheTopmostMarkerTakesAPressAndMovingLeavesTheRecord)
{
    // The markers overlap from (10,10) to (19,19). The later one lies on top, so (15,15) and
    // (19,19) belong to slot 1, while (5,5) lies in slot 0 alone. A marker 20 wide starting at 10
    // ends at 29, which puts 30 outside.
    EventTable table;
    create(table, {0, 0}, {20, 20});
    create(table, {10, 10}, {30, 30});
    EXPECT_EQ(table.markerAt({15, 15}), 1);
    EXPECT_EQ(table.markerAt({5, 5}), 0);
    EXPECT_EQ(table.markerAt({19, 19}), 1);
    EXPECT_EQ(table.markerAt({30, 30}), -1); // the right and bottom edges are outside
    EXPECT_EQ(table.markerAt({40, 5}), -1);

    // Moving sets the marker's top-left corner and keeps its size. The area fields of the record
    // are left behind on purpose of the comparison: they catch up when the link file is written.
    const EventRecord before = *table.record(1);
    table.moveMarker(1, {100, 120});
    EXPECT_EQ(table.marker(1), QRect(100, 120, 20, 20));
    EXPECT_EQ(*table.record(1), before);
}

// ---- The link file --------------------------------------------------------------------------

TEST(LinkFile, NameIsTheFileNameUpToItsFirstDotThenLNK)
{
    // The name is cut at the first dot after the last slash, so dots in folder names such as
    // /my.dir or /.maps don't count, and cave.tar.dng becomes cave.LNK rather than cave.tar.LNK. A
    // name without a dot just gains the ending.
    const struct
    {
        const char* dungeon;
        const char* link;
    } cases[] = {
        {"/maps/cave.dng", "/maps/cave.LNK"},
        {"/maps/cave", "/maps/cave.LNK"},
        {"/my.dir/cave.dng", "/my.dir/cave.LNK"},
        {"/home/u/.maps/cave", "/home/u/.maps/cave.LNK"},
        {"/maps/cave.tar.dng", "/maps/cave.LNK"},
        {"/maps/cave.", "/maps/cave.LNK"},
        {"cave.dng", "cave.LNK"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinkFileName(c.dungeon), c.link) << c.dungeon;
}

class LinkFileTest : public ::testing::Test
{
protected:
    // One temporary folder per test, so link files of different tests can't meet. The tests hand
    // WriteLinkFile its folder with a trailing slash, as folder() gives it, but hand ReadLinkFile
    // a path without one, as dir.path() gives it.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    /** The folder of the temporary directory with a trailing "/". */
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dungeon() const { return path("cave.dng"); }
    QByteArray linkBytes() const { return readAll(path("cave.LNK")); }
};

TEST_F(LinkFileTest, ThreeSlotsWithTheMiddleOneFreeLoadAsThey)
{
    // Slot 1 is freed after all three were made, which leaves a gap in the middle. The gap must be
    // written as a record of its own, because a record's position in the file, 214 bytes times the
    // slot, decides which slot it loads into.
    EventTable table;
    create(table, {1, 2}, {11, 22});
    create(table, {3, 4}, {13, 24});
    create(table, {5, 6}, {15, 26});
    setUp(table, 2, event(ShowTextFile, {}, "/notes/a.txt", "/notes"));
    table.CurrentEvent = 1;
    table.deleteCurrent();

    const LinkSaveReport report = WriteLinkFile(table, dungeon(), folder(), false);
    ASSERT_TRUE(report.written) << report.error.toStdString();
    const QByteArray bytes = linkBytes();
    ASSERT_EQ(bytes.size(), 3 * 214);
    EXPECT_EQ(int16At(bytes, 0), 0);
    EXPECT_EQ(int16At(bytes, 214), 1);
    EXPECT_EQ(int16At(bytes, 214 + 2), 1);
    EXPECT_EQ(int16At(bytes, 428), 0);
    EXPECT_EQ(int16At(bytes, 428 + 2), 2);
    EXPECT_EQ(int16At(bytes, 428 + 4), ShowTextFile);
    // The marker was drawn from (5,6) to (15,26), so the bytes hold left 5, top 6, width 10 (0a00)
    // and height 20 (1400).
    EXPECT_EQ(bytes.mid(428 + 206).toHex(), QByteArray("05000600"
                                                       "0a001400"));

    EventTable loaded;
    // An odd starting value makes it visible that loading neither resets CreationCount nor adds
    // the loaded events to it.
    loaded.CreationCount = 7;
    const LinkLoadReport read = ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_TRUE(read.found);
    EXPECT_FALSE(read.damaged());
    EXPECT_EQ(loaded.SlotFree(), slotFree({0, 1, 0}));
    EXPECT_EQ(loaded.markerOrder(), QList<int>({0, 2}));
    EXPECT_EQ(loaded.marker(2), QRect(5, 6, 10, 20));
    EXPECT_EQ(loaded.record(2)->Text[1], "/notes/a.txt");
    EXPECT_EQ(loaded.record(2)->Text[2], "/notes");
    EXPECT_EQ(loaded.CreationCount, 7); // loading does not count
}

TEST_F(LinkFileTest, EveryFieldComesBackAndADraggedMarkerIsWrittenAtTheNextSave)
{
    // The reserved integers and the unused choices get values too, since a save must carry through
    // fields that no command here interprets.
    EventTable table;
    create(table, {0, 0}, {40, 30});
    EventRecord r = event(ShowTableResult, "/t", "/t/loot.tbl", "1D6", "1D4");
    r.Choice = {0, 2, 1, 2};
    r.Reserved1 = {1, 2, 3, 4};
    r.Reserved3 = {-5, 0, 0, 9};
    setUp(table, 0, r);
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    // The marker is moved after a first save. The second save has to take left and top from the
    // marker, not from the record, which still says 0; otherwise the drag would be lost on
    // loading.
    table.moveMarker(0, {200, 150});
    EXPECT_EQ(table.record(0)->Left, 0); // the record is not touched by the move
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.marker(0), QRect(200, 150, 40, 30));
    // Starts from the record that was set and changes just what the table owns: the slot number
    // and the area, which comes from the marker. Comparing whole records then covers all the other
    // fields at once.
    EventRecord expected = r;
    expected.Slot = 0;
    expected.Left = 200;
    expected.Top = 150;
    expected.Width = 40;
    expected.Height = 30;
    EXPECT_EQ(*loaded.record(0), expected);
}

TEST_F(LinkFileTest, AModuleSaveCopiesLinkedFilesAndStoresTheirBareNames)
{
    // Sources and module lie in separate folders, so a copied file can be told from its original.
    // Slots 1 and 3 name the same table on purpose, to show that two events share one copy and one
    // conversion.
    QDir().mkpath(path("src"));
    QDir().mkpath(path("module"));
    writeAll(path("src/loot.tbl"), "table bytes");
    writeAll(path("src/roar.wav"), "wave bytes");
    EventTable table;
    create(table, {0, 0}, {10, 10});
    create(table, {20, 0}, {30, 10});
    create(table, {40, 0}, {50, 10});
    create(table, {60, 0}, {70, 10});
    // The second text of a dice event is a formula, not a path. It must pass through the module
    // save and the later load without being copied, shortened to a bare name or joined to a
    // folder.
    setUp(table, 0, event(RollDice, {}, "3D6+2"));
    setUp(table, 1, event(ShowTableResult, path("src"), path("src/loot.tbl"), "1D6", "2D4"));
    setUp(table, 2, event(PlayWave, {}, path("src/roar.wav")));
    setUp(table, 3, event(DisplayTable, {}, path("src/loot.tbl"), path("src")));

    // The callback stands in for the table conversion and merely notes its three arguments: the
    // source, the copy in the module and the module's folder. The copied bytes therefore stay as
    // they were.
    QStringList conversions;
    const QString module = path("module/");
    const QString moduleDungeon = module + "cave.dng";
    const LinkSaveReport report =
        WriteLinkFile(table, moduleDungeon, module, true,
                      [&](const QString& source, const QString& target, const QString& directory) {
                          conversions << source + " > " + target + " in " + directory;
                      });
    ASSERT_TRUE(report.written);
    EXPECT_TRUE(report.clashes.isEmpty());
    EXPECT_EQ(readAll(module + "roar.wav"), "wave bytes");
    EXPECT_EQ(readAll(module + "loot.tbl"), "table bytes");
    // Each table is converted once, however many events link it.
    EXPECT_EQ(conversions,
              QStringList({path("src/loot.tbl") + " > " + module + "loot.tbl in " + module}));
    // The events in memory keep their whole paths.
    EXPECT_EQ(table.record(2)->Text[1], path("src/roar.wav"));

    // Reads the file's bytes directly, because ReadLinkFile would already have joined the bare
    // names to a folder. The second text of slot s starts at 214 * s + 46.
    const QByteArray bytes = readAll(module + "cave.LNK");
    ASSERT_EQ(bytes.size(), 4 * 214);
    const struct
    {
        int slot;
        QByteArray text1;
    } stored[] = {{0, "3D6+2"}, {1, "loot.tbl"}, {2, "roar.wav"}, {3, "loot.tbl"}};
    for (const auto& s : stored) {
        EXPECT_EQ(bytes.mid(214 * s.slot + 46, 40).trimmed(), s.text1) << s.slot;
        // Offset 184 is Flags[1]. The value -1 marks the record as belonging to a module, which
        // tells the loader that its file name is bare; the dice event carries the flag as well.
        EXPECT_EQ(int16At(bytes, 214 * s.slot + 184), -1) << s.slot;
    }

    // Loaded from where the module now lies, its names join that folder.
    EventTable loaded;
    ReadLinkFile(loaded, moduleDungeon, path("module"));
    EXPECT_EQ(loaded.record(0)->Text[1], "3D6+2");
    EXPECT_EQ(loaded.record(1)->Text[1], module + "loot.tbl");
    EXPECT_EQ(loaded.record(1)->Text[2], "1D6"); // the formulas of a result event stay
    EXPECT_EQ(loaded.record(1)->Text[3], "2D4");
    EXPECT_EQ(loaded.record(2)->Text[1], module + "roar.wav");
    // For an event that displays a table, the third text is a folder and is replaced by the
    // module's folder on loading. In a result event the same text holds a formula, so the kind
    // decides how it is treated.
    EXPECT_EQ(loaded.record(3)->Text[2], path("module"));
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(loaded.record(s)->isModule()) << s;

    // A plain save afterwards writes the whole paths and no module flag, so a second load
    // does not join them to the folder again.
    ASSERT_TRUE(WriteLinkFile(loaded, moduleDungeon, module, false).written);
    EventTable again;
    // Loading with an unrelated folder is what proves the point: had the flag survived the plain
    // save, the sound's path would now start with /elsewhere.
    ReadLinkFile(again, moduleDungeon, "/elsewhere");
    EXPECT_EQ(again.record(2)->Text[1], module + "roar.wav");
}

TEST_F(LinkFileTest, AModuleSavedIntoItsOwnFolderKeepsItsFilesAndNamesClashesAreTold)
{
    // Three different files are called door.wav, one of them already in the target folder, and a
    // fourth linked file is called cave.LNK, the very name of the link file this save is about to
    // write.
    QDir().mkpath(path("a"));
    QDir().mkpath(path("b"));
    writeAll(path("door.wav"), "module's own door");
    writeAll(path("a/door.wav"), "door from a");
    writeAll(path("b/door.wav"), "door from b");
    writeAll(path("a/cave.LNK"), "a link file of another dungeon");
    EventTable table;
    for (int i = 0; i < 4; ++i)
        create(table, {10 * i, 0}, {10 * i + 5, 5});
    setUp(table, 0, event(PlayWave, {}, path("door.wav"))); // already in the module's folder
    setUp(table, 1, event(PlayWave, {}, path("a/door.wav")));
    setUp(table, 2, event(PlayWave, {}, path("b/door.wav")));
    setUp(table, 3, event(ShowTextFile, {}, path("a/cave.LNK")));

    // The files of slots 1 and 2 can't take the name door.wav because slot 0 uses it, and slot 3
    // can't take the link file's own name. Each is reported in slot order, and its event keeps the
    // whole path.
    const LinkSaveReport report = WriteLinkFile(table, dungeon(), folder(), true);
    ASSERT_TRUE(report.written);
    EXPECT_EQ(readAll(path("door.wav")), "module's own door");
    EXPECT_EQ(report.clashes,
              QStringList({path("a/door.wav"), path("b/door.wav"), path("a/cave.LNK")}));

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.record(0)->Text[1], dir.path() + "/door.wav");
    // These comparisons need a temporary folder with a short path: a whole path is cut to 40
    // characters in the record, and a longer one would come back shortened.
    EXPECT_EQ(loaded.record(1)->Text[1], path("a/door.wav")); // kept whole, not joined
    EXPECT_EQ(loaded.record(2)->Text[1], path("b/door.wav"));
}

TEST_F(LinkFileTest, AModuleCopyOverAFileTheUserMayNotWriteIsToldAndNotMade)
{
    // Anyone may add and rename files in the folders: only the file's own mode protects it.
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::Permissions(0x7777)));
    QDir().mkpath(path("src"));
    writeAll(path("src/roar.wav"), "our roar");
    writeAll(path("roar.wav"), "theirs");
    ASSERT_TRUE(QFile::setPermissions(path("roar.wav"), QFileDevice::ReadOwner |
                                                            QFileDevice::ReadGroup |
                                                            QFileDevice::ReadOther));
    // The module's folder already holds a read-only roar.wav with other content. The save has to
    // respect that mode although the folder would permit replacing the file by renaming another
    // one over it.
    EventTable table;
    create(table, {0, 0}, {10, 10});
    setUp(table, 0, event(PlayWave, {}, path("src/roar.wav")));
    LinkSaveReport report;
    {
        // The superuser passes over permission bits, so the save runs while this object is alive.
        // The inner braces end it before the results are read; report is declared outside so that
        // it outlives them.
        Unprivileged user;
        ASSERT_TRUE(user.active());
        report = WriteLinkFile(table, dungeon(), folder(), true);
    }
    // A linked file that can't be copied doesn't fail the save. The link file is still written,
    // and notCopied names the source together with the system's reason.
    EXPECT_TRUE(report.written) << report.error.toStdString();
    EXPECT_EQ(readAll(path("roar.wav")), "theirs");
    EXPECT_EQ(report.notCopied, QStringList({path("src/roar.wav") + ": Permission denied"}));
}

TEST_F(LinkFileTest, TextsTooLongForTheirFieldsAreToldAndCut)
{
    EventTable table;
    create(table, {0, 0}, {5, 5});
    // This path has 48 characters, eight more than a text field holds. The cut keeps the part up
    // to the slash after "sounds" and loses the file name, which is why the report has to name the
    // whole path.
    const QString longPath = "/a/very/long/folder/name/for/the/sounds/roar.wav";
    setUp(table, 0, event(PlayWave, {}, longPath));
    const LinkSaveReport report = WriteLinkFile(table, dungeon(), folder(), false);
    ASSERT_TRUE(report.written);
    EXPECT_EQ(report.cutTexts, QStringList({longPath}));
    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.record(0)->Text[1], longPath.left(40));
}

TEST_F(LinkFileTest, ALinkFileThatIsTheDungeonItselfIsNotWritten)
{
    // The dungeon's own name already ends in .LNK, so the link file's name comes out identical.
    // Writing it would replace the map that was just saved, hence the refusal with an error, even
    // for a table without events.
    writeAll(path("cave.LNK"), "the dungeon");
    EventTable table;
    const LinkSaveReport report = WriteLinkFile(table, path("cave.LNK"), folder(), false);
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_EQ(readAll(path("cave.LNK")), "the dungeon");
}

TEST_F(LinkFileTest, ALinkFileThatIsAFifoOrAFolderIsFoundUnreadableWithoutWaiting)
{
    // Opening a FIFO for reading normally blocks until a writer turns up. The loader must
    // recognize the file type beforehand, and fifo.opened() at the end confirms that nobody opened
    // it.
    WatchedFifo fifo(path("cave.LNK").toStdString());
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkdir(path("hall.LNK")));
    for (const QString& map : {dungeon(), path("hall.dng")}) {
        SCOPED_TRACE(map.toStdString());
        EventTable table;
        // An event is made before each load, so the empty marker order afterwards shows that the
        // old events are dropped even when the link file can't be read.
        create(table, {0, 0}, {5, 5});
        const LinkLoadReport report = ReadLinkFile(table, map, dir.path());
        EXPECT_TRUE(report.found);
        EXPECT_FALSE(report.readable);
        EXPECT_TRUE(table.markerOrder().isEmpty());
    }
    EXPECT_FALSE(fifo.opened());
}

TEST_F(LinkFileTest, MissingAndEmptyFilesLeaveTwoFreeSlots)
{
    EventTable table;
    create(table, {0, 0}, {5, 5});
    create(table, {0, 0}, {5, 5});
    create(table, {0, 0}, {5, 5});
    // No link file exists yet. The table is still reset to its starting state of two free slots,
    // so events of the previous map don't stay on the new one, while CreationCount keeps its 3.
    LinkLoadReport report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_FALSE(report.found);
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_TRUE(table.markerOrder().isEmpty());
    EXPECT_EQ(table.CreationCount, 3);

    // A file of zero bytes differs from a missing one just in the found mark. It holds no records
    // and no leftover bytes, so it doesn't count as damaged.
    writeAll(path("cave.LNK"), {});
    create(table, {0, 0}, {5, 5});
    report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_TRUE(report.found);
    EXPECT_FALSE(report.damaged());
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_TRUE(table.markerOrder().isEmpty());
}

TEST(LinkRecords, WhatIsNotSoundIsLeftOutAndTheRestLoads)
{
    // Builds a record with a chosen kind, area and free mark. The text is a whole path and no
    // module flag is set, so the cases below vary one property at a time.
    auto in = [](qint16 kind, QRect area, qint16 freeMark = 0) {
        EventRecord r = event(kind, {}, "/x/y.wav");
        r.FreeMark = freeMark;
        r.Left = qint16(area.left());
        r.Top = qint16(area.top());
        r.Width = qint16(area.width());
        r.Height = qint16(area.height());
        return r;
    };
    // Marks the record as a module's by setting Flags[1] to -1, which makes its file name subject
    // to the check for bare names.
    auto module = [&](const QString& name, qint16 kind = PlayWave) {
        EventRecord r = in(kind, {0, 0, 5, 5});
        r.Text[1] = name;
        r.Flags[1] = -1;
        return r;
    };
    // An area needs positive sides and some part on the canvas: left -3 with width 5 still shows
    // two columns, while left -30 ends before the edge. Module names get joined to the module's
    // folder, so ones with "..", slashes or backslashes are refused; a dice formula is no file
    // name and may contain a slash.
    const struct
    {
        const char* what;
        EventRecord record;
        bool loads;
    } cases[] = {
        {"a sound event", in(PlayWave, {10, 10, 5, 5}), true},
        {"kind 3", in(3, {10, 10, 5, 5}), true},
        {"a kind beyond 9", in(10, {10, 10, 5, 5}), false},
        {"a negative kind", in(-1, {10, 10, 5, 5}), false},
        {"no width", in(PlayWave, {10, 10, 0, 5}), false},
        {"a negative height", in(PlayWave, {10, 10, 5, -4}), false},
        {"partly off the canvas", in(PlayWave, {-3, -3, 5, 5}), true},
        {"wholly off the canvas", in(PlayWave, {-30, 10, 5, 5}), false},
        {"a free mark of 7", in(PlayWave, {10, 10, 5, 5}, 7), false},
        {"a module name", module("roar.wav"), true},
        {"a module name going up", module(".."), false},
        {"a module name with a folder", module("../../etc/passwd"), false},
        {"a module name with a backslash", module("x\\y.wav"), false},
        {"a module dice formula with a slash", module("1D6/2", RollDice), true},
    };
    for (const auto& c : cases) {
        // A sound record goes first and the case second. Slot 0 loading each time shows that a
        // refused record costs its own slot and nothing else; slot 1 is then left without a value
        // and counted in refused.
        QByteArray bytes = WriteEventRecord(in(PlayWave, {0, 0, 5, 5}));
        bytes += WriteEventRecord(c.record);
        const LinkRecords records = ReadLinkRecords(bytes, "/m");
        ASSERT_EQ(records.bySlot.size(), 2) << c.what;
        EXPECT_TRUE(records.bySlot[0].has_value()) << c.what;
        EXPECT_EQ(records.bySlot[1].has_value(), c.loads) << c.what;
        EXPECT_EQ(records.refused, c.loads ? 0 : 1) << c.what;
    }
}

TEST_F(LinkFileTest, ADamagedOrForeignFileLoadsItsSoundRecordsAndSaysSo)
{
    // The same record is written twice with a bad kind between, followed by 100 bytes that don't
    // fill a record. Slots 0 and 2 load at their proper places, slot 1 becomes free, and both
    // kinds of damage are counted separately.
    EventRecord good = event(ShowBitmap, {}, "/p/a.bmp");
    good.Left = 4;
    good.Top = 4;
    good.Width = 8;
    good.Height = 8;
    EventRecord bad = good;
    bad.Kind = 77;
    writeAll(path("cave.LNK"), WriteEventRecord(good) + WriteEventRecord(bad) +
                                   WriteEventRecord(good) + QByteArray(100, '\x7f'));
    EventTable table;
    LinkLoadReport report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_TRUE(report.damaged());
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(report.extraBytes, 100);
    EXPECT_EQ(table.SlotFree(), slotFree({0, 1, 0}));
    EXPECT_EQ(table.marker(2), QRect(4, 4, 8, 8));

    // A picture under the name of a link file.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(path("cave.LNK"), "BMP");
    report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_TRUE(report.damaged());
    // How many records of a picture happen to pass is left open. What must hold is that anything
    // taken into the table has a kind the program knows.
    for (int slot : table.markerOrder())
        EXPECT_TRUE(IsEventKind(table.record(slot)->Kind));
}

// ---- The design window's events ---------------------------------------------------------------

class LinkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are one global object, so they are copied before the test changes them and
        // written back at the end of TearDown.
        m_saved = settings();
        settings().WID = 6;
        settings().HEI = 6;
        // A data folder of its own: a save writes its temporary bitmap there.
        settings().Path = dir.filePath("data") + "/";
        ASSERT_TRUE(QDir().mkpath(settings().Path));
        // The registry is reset before the window is made, and the area is set as the design area
        // before that as well, since CreateDesignWindow gets neither of them as an argument.
        designRegistry().reset();
        area = new QMdiArea;
        area->resize(900, 700);
        area->show();
        SetDesignArea(area);
        window = CreateDesignWindow(1, kFirstDesignCaption);
        events = LinkEvents::of(*window);
        view = window->canvasView();
        ASSERT_NE(events, nullptr);
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Tool and LinkGuard outlive the window. A guard left at 1 would swallow the first press
        // of the next test.
        SelectTool("DRAW");
        drawingState().LinkGuard = 0;
        // The global pointer is cleared before the area is deleted, so nothing can reach the area
        // through it while it is being destroyed. The registry is emptied afterwards.
        SetDesignArea(nullptr);
        delete area;
        designRegistry().clear();
        settings() = m_saved;
    }

    QMenu* linkMenu() const { return window->menu(kLinkMenu); }
    bool linkMenuEnabled() const { return linkMenu()->menuAction()->isEnabled(); }
    QAction* item(const QString& name) const { return linkMenu()->findChild<QAction*>(name); }
    QStringList checkedItems() const
    {
        // Collects names in the order of LinkKindItems, whatever order they were checked in.
        // Comparing the whole list also catches a second item that wrongly stayed checked.
        QStringList names;
        for (const LinkKindItem& k : LinkKindItems())
            if (item(QLatin1String(k.name))->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    /** An event made by the event-area tool's press at p and release at q. */
    int makeEvent(QPoint p, QPoint q)
    {
        // Calls the event code directly, without the mouse or a selected tool. The returned slot
        // is simply the current one, so a drag without an area would still return the number of
        // the slot that was given back.
        EXPECT_TRUE(events->beginArea(p));
        events->finishArea(p, q);
        return events->table().CurrentEvent;
    }
    // Grabs the view with its markers drawn over the map, whereas canvas().drawn() holds the map
    // alone. The conversion to RGB32 makes the pixels comparable with qRgb values.
    QImage shown() const { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QMdiArea* area = nullptr;
    DesignWindow* window = nullptr;
    LinkEvents* events = nullptr;
    CanvasView* view = nullptr;
    QTemporaryDir dir;

private:
    Settings m_saved;
};

QStringList captions(const QMenu* menu)
{
    // A separator would appear as an empty string, so comparing the complete list also shows that
    // the menu has none.
    QStringList list;
    for (const QAction* a : menu->actions())
        list << a->text();
    return list;
}

TEST_F(LinkWindowTest, TheLinkMenuHoldsItsItemsInOrderAndStartsEnabledWithNothingChecked)
{
    EXPECT_EQ(linkMenu()->title(), "&Link");
    EXPECT_EQ(captions(linkMenu()), QStringList({"&Preform Link", "&Delete Link", "&Setup Link"}));
    // The kind items are spread over nested menus. findChild searches all levels by object name,
    // which is how item() reaches them from the Link menu.
    auto* setup = linkMenu()->findChild<QMenu*>(kSetupLinkMenu);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(captions(setup), QStringList({"Table", "Roll Dice", "Show Bitmap", "Show GIF",
                                            "Play WAV", "Jump To Dungeon", "Link Text File"}));
    auto* table = setup->findChild<QMenu*>(kTableLinkMenu);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(captions(table), QStringList({"Display A Table", "Show Results of Table"}));
    for (const LinkKindItem& k : LinkKindItems())
        EXPECT_TRUE(item(QLatin1String(k.name))->isCheckable()) << k.name;

    EXPECT_TRUE(linkMenuEnabled());
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_EQ(events->table().SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(events->table().CreationCount, 0);
    // The timer exists from the start with a 100 ms interval but stays idle until there is a
    // current event to blink.
    auto* timer = events->findChild<QTimer*>("Timer2");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 100);
    EXPECT_FALSE(timer->isActive());
}

TEST_F(LinkWindowTest, ShowKindInMenuChecksOneItemAndKindsZeroAndThreeNone)
{
    const struct
    {
        qint16 kind;
        const char* item;
    } cases[] = {{1, "LDISPLAYATABLE"}, {2, "LROLLDICE"},           {4, "LSHOWBITMAP"},
                 {5, "LPLAYWAV"},       {6, "LJUMPTODUNGEON"},      {7, "LSHOWGIF"},
                 {8, "LTEXTFILE"},      {9, "LSHOWRESULTSOFTABLE"}, {0, nullptr},
                 {3, nullptr}};
    for (const auto& c : cases) {
        // Another item is checked first in each round. Without that, a version that forgot to
        // clear the old mark could pass, and the rows expecting no mark would prove nothing.
        events->ShowKindInMenu(2);
        events->ShowKindInMenu(c.kind);
        EXPECT_EQ(checkedItems(), c.item ? QStringList({c.item}) : QStringList()) << c.kind;
    }
    events->ClearKindMenu();
    EXPECT_TRUE(checkedItems().isEmpty());
}

TEST_F(LinkWindowTest, AKindItemWithoutItsCommandKeepsTheMarks)
{
    // No event has been made, so neither item may open anything. Triggering a checkable action
    // toggles its mark by itself, which would check LPLAYWAV and uncheck LSHOWBITMAP, so the marks
    // have to be put back.
    events->ShowKindInMenu(ShowBitmap);
    item("LPLAYWAV")->trigger();
    item("LSHOWBITMAP")->trigger();
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));

    // The kind items are design commands: one registered again runs in the windows after it.
    DesignWindow* second = nullptr;
    int calls = 0;
    // The handler captures second by reference and reads it when it is called. It may therefore be
    // registered while the pointer is still null, before the window that will run it exists.
    RegisterDesignCommand(
        LinkKindCommand(PlayWave, MenuPlace::AtEnd(kSetupLinkMenu), [&](DesignWindow& w) {
            EXPECT_EQ(&w, second);
            ++calls;
        }));
    second = OpenDesignWindow();
    ASSERT_NE(second, nullptr);
    second->menu(kLinkMenu)->findChild<QAction*>("LPLAYWAV")->trigger();
    EXPECT_EQ(calls, 1);
}

TEST_F(LinkWindowTest, MakingAnEventShowsItsBlinkingMarkerAndLeavesTheDungeonUnmodified)
{
    // Checks an item beforehand so that its disappearance can be seen: a fresh event has no
    // action, and the menu follows the new current event.
    events->ShowKindInMenu(RollDice);
    const int slot = makeEvent({40, 30}, {10, 60});
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(events->table().marker(0), QRect(10, 30, 30, 30));
    EXPECT_TRUE(events->blinking());
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_FALSE(window->isModified());

    QImage image = shown();
    // The marker covers 10 to 39 across and 30 to 59 down. Its first and last corner pixels are
    // black, the middle stays white, and (40,60) lies just outside.
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(39, 59), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 45), qRgb(255, 255, 255)); // border only
    EXPECT_EQ(image.pixel(40, 60), qRgb(255, 255, 255));
    EXPECT_EQ(window->canvas().drawn().pixel(10, 30), qRgb(255, 255, 255)); // not in the map

    // Runs one tick by hand instead of waiting for the timer, so the result doesn't depend on
    // timing. One tick hides the border, the next shows it.
    events->blink();
    EXPECT_FALSE(events->borderShown(0));
    EXPECT_EQ(shown().pixel(10, 30), qRgb(255, 255, 255));
    events->blink();
    EXPECT_TRUE(events->borderShown(0));

    // Blinking switches the Link menu on again after a deselection.
    events->DeselectEvent();
    EXPECT_FALSE(linkMenuEnabled());
    EXPECT_FALSE(events->blinking());
    events->selectEvent(0);
    events->blink();
    EXPECT_TRUE(linkMenuEnabled());
}

TEST_F(LinkWindowTest, TheLimitIsToldWithTheCriticalIconAndAClickMakesNothing)
{
    ScriptedPrompter prompts;
    // Puts the count at the limit while both starting slots are free. The first two events may
    // still be made; the third needs a new slot and meets the check.
    events->table().CreationCount = 200;
    makeEvent({0, 0}, {5, 5}); // slot 0 is free: no count check
    makeEvent({0, 0}, {5, 5});
    EXPECT_FALSE(events->beginArea({20, 20}));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Can not Create anymore Events");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));

    // Freeing slot 1 makes room for one more beginning despite the count of 202. The drag from
    // (9,9) to (9,30) has no width, so the slot is free again afterwards and the count stays put.
    events->table().CurrentEvent = 1;
    events->deleteLink();
    ASSERT_TRUE(events->beginArea({9, 9}));
    events->finishArea({9, 9}, {9, 30});
    EXPECT_FALSE(events->blinking());
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 1}));
    EXPECT_EQ(events->table().CreationCount, 202);
}

TEST_F(LinkWindowTest, DeletingStopsTheBlinkingAtTheNextTick)
{
    makeEvent({0, 0}, {20, 20});
    makeEvent({30, 30}, {50, 50});
    // Goes through the menu item on the event made last. The marker vanishes at once, but the
    // timer keeps running until its next tick finds no marker in the current slot, and that tick
    // also disables the menu.
    item(kDeleteLinkItem)->trigger();
    EXPECT_FALSE(events->table().marker(1));
    EXPECT_EQ(events->table().CurrentEvent, 1);
    EXPECT_TRUE(events->blinking());
    EXPECT_EQ(shown().pixel(30, 30), qRgb(255, 255, 255));
    events->blink();
    EXPECT_FALSE(events->blinking());
    EXPECT_FALSE(linkMenuEnabled());
    item(kDeleteLinkItem)->trigger(); // nothing left in the slot: nothing happens
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 1}));
    EXPECT_FALSE(window->isModified());
}

TEST_F(LinkWindowTest, EachTickOfTimerTwoSwitchesTheCurrentBorder)
{
    makeEvent({0, 0}, {20, 20});
    makeEvent({30, 0}, {50, 20});
    // The spy is attached before any events are processed, so it sees every tick since the marker
    // was made with its border showing.
    QSignalSpy ticks(&events->blinkTimer(), &QTimer::timeout);
    QTest::qWait(350);
    ASSERT_GE(ticks.count(), 1);
    // A loaded machine may deliver fewer than the three ticks expected in 350 ms. The test
    // therefore uses the parity of the ticks counted: after an even number the border is visible,
    // after an odd one hidden.
    EXPECT_EQ(events->borderShown(1), ticks.count() % 2 == 0);
    EXPECT_EQ(shown().pixel(30, 0) == qRgb(0, 0, 0), events->borderShown(1));
    EXPECT_TRUE(events->borderShown(0)); // only the current marker blinks
    events->DeselectEvent();
    EXPECT_TRUE(events->borderShown(1));
}

TEST_F(LinkWindowTest, PressingAMarkerSelectsItAndDraggingMovesItByTheGrabOffset)
{
    makeEvent({10, 10}, {40, 30});
    makeEvent({100, 100}, {150, 140});
    events->table().record(0)->Kind = PlayWave;
    events->DeselectEvent();

    // The press at (15,12) is 5 right and 2 below the marker's corner at (10,10). On release at
    // (205,82) that offset is subtracted, which puts the corner at (200,80) instead of under the
    // pointer.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(15, 12));
    EXPECT_EQ(events->table().CurrentEvent, 0);
    EXPECT_EQ(checkedItems(), QStringList({"LPLAYWAV"}));
    EXPECT_TRUE(events->blinking());
    EXPECT_EQ(events->draggedSlot(), 0);
    QTest::mouseMove(view, QPoint(60, 70));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(205, 82));
    EXPECT_EQ(events->draggedSlot(), -1);
    EXPECT_EQ(events->table().marker(0), QRect(200, 80, 30, 20));
    EXPECT_EQ(events->table().record(0)->Left, 0);
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->canvas().drawn().pixel(205, 82), qRgb(255, 255, 255));
}

TEST_F(LinkWindowTest, ADraggedMarkerSelectsTheMarkersItPassesAndDroppedOffTheCanvasStays)
{
    makeEvent({10, 10}, {40, 30});
    makeEvent({100, 100}, {150, 140});
    events->table().record(1)->Kind = ShowGif;

    // Picks up marker 0 and carries it over marker 1. Passing over a marker makes it current and
    // shows its kind, while marker 0 remains the one being dragged.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseMove(view, QPoint(120, 120));
    EXPECT_EQ(events->table().CurrentEvent, 1);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWGIF"}));
    // Released over the ruler above the canvas: not dropped on the canvas.
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, -5));
    EXPECT_EQ(events->table().marker(0), QRect(10, 10, 30, 20));
}

TEST_F(LinkWindowTest, ARightPressOnAMarkerPopsUpTheLinkMenuAndTheCanvasGetsNoPress)
{
    makeEvent({10, 10}, {40, 30});
    makeEvent({100, 100}, {150, 140});
    int canvasPresses = 0;
    // Counts the presses the canvas passes on to the tools. A press taken by a marker must not be
    // among them, or the active tool would draw on the map as well.
    QObject::connect(view, &CanvasView::mousePressed, [&] { ++canvasPresses; });

    QTest::mousePress(view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(events->table().CurrentEvent, 0);
    // The press has already returned and the menu is still open, so it is popped up without
    // waiting for a choice. It is hidden by hand before the release is sent.
    EXPECT_TRUE(linkMenu()->isVisible());
    linkMenu()->hide();
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(canvasPresses, 0);
    EXPECT_EQ(events->table().marker(0), QRect(10, 10, 30, 20));

    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 300));
    EXPECT_EQ(canvasPresses, 1); // off the markers the press is the tools'
}

TEST_F(LinkWindowTest, SaveAndLoadGoThroughTheWindowAndADamagedFileIsTold)
{
    ScriptedPrompter prompts;
    makeEvent({10, 10}, {40, 30});
    makeEvent({50, 50}, {60, 60});
    events->table().record(1)->Kind = RollDice;
    events->table().record(1)->Text[1] = "2D8";
    const QString dungeon = dir.filePath("keep.dng");
    ASSERT_TRUE(SaveLinks(*window, dungeon, dir.path() + "/", false));
    EXPECT_EQ(readAll(dir.filePath("keep.LNK")).size(), 2 * 214);

    // Changes the table after the save, with a new event in slot 0 and a mark in the menu. The
    // load has to replace both, and CreationCount stays 3 from the three events made here.
    events->table().CurrentEvent = 0;
    events->deleteLink();
    makeEvent({0, 0}, {3, 3});
    events->selectEvent(1);
    events->ShowKindInMenu(RollDice);
    LoadLinks(*window, dungeon, dir.path());
    EXPECT_FALSE(events->blinking());
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_EQ(events->table().marker(0), QRect(10, 10, 30, 20));
    EXPECT_EQ(events->table().record(1)->Text[1], "2D8");
    EXPECT_EQ(events->table().CreationCount, 3);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(window->isModified());

    // 300 bytes make one whole record of 214 and 86 left over. The record's integers all read
    // 0x7a7a, which is no known kind, so no marker remains and the warning names the file.
    writeAll(dir.filePath("keep.LNK"), QByteArray(300, 'z'));
    LoadLinks(*window, dungeon, dir.path());
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].type, MsgWarning);
    EXPECT_TRUE(prompts.boxes[0].text.contains(dir.filePath("keep.LNK")));
    EXPECT_TRUE(events->table().markerOrder().isEmpty());
}

TEST_F(LinkWindowTest, TheEventAreaToolMakesAnEventFromPressToRelease)
{
    ScriptedPrompter prompts;
    SelectTool("EVENT AREA");
    // Drags from the lower right to the upper left. The marker spans the press at (80,90) and the
    // release at (30,40), so it is 50 by 50 at (30,40); the move in between only guides the rubber
    // band.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_TRUE(view->hasOverlayLayer(kRubberBandLayer));
    QTest::mouseMove(view, QPoint(50, 60));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(30, 40));
    EXPECT_EQ(events->table().marker(0), QRect(30, 40, 50, 50));
    EXPECT_EQ(events->table().CurrentEvent, 0);
    EXPECT_EQ(events->table().CreationCount, 1);
    EXPECT_TRUE(events->blinking());
    EXPECT_FALSE(window->isModified());
    const QImage map = window->canvas().drawn();
    EXPECT_EQ(map.pixel(30, 40), qRgb(255, 255, 255)); // neither band nor marker is in the map
    EXPECT_EQ(map.pixel(79, 89), qRgb(255, 255, 255));

    // A press on the marker selects it and makes no event.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(35, 45));
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 1}));
    // Right presses on the canvas are not the tool's.
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(200, 200));
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 1}));
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

TEST_F(LinkWindowTest, ThePressThatEndsALinkCommandMakesNoEvent)
{
    SelectTool("EVENT AREA");
    // LinkGuard is 1 while a setup command has its dialog open. The first press afterwards sets it
    // back to 0 and does nothing else, so the drag from (10,10) to (40,40) leaves both slots free.
    drawingState().LinkGuard = 1;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_EQ(events->table().SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(events->table().CreationCount, 0);
}

TEST_F(LinkWindowTest, APressWhoseToolChangedBeforeTheReleaseLeavesNoEventToUse)
{
    ScriptedPrompter prompts;
    SelectTool("EVENT AREA");
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    // The release goes to the new tool, so the creation begun by the press is never finished and
    // slot 0 stays pending without an area.
    SelectTool("DRAW");
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(events->table().pendingSlot(), 0);
    ASSERT_TRUE(linkMenuEnabled());

    // A pending slot counts as no event. Performing does nothing, and the dice item returns
    // without opening the calculator or raising LinkGuard; otherwise the test would hang on its
    // window.
    item(kPerformLinkItem)->trigger();
    item("LROLLDICE")->trigger();
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_EQ(drawingState().LinkGuard, 0);

    // The pending slot must be written as free. A record in use but without a width would be
    // refused by the loader, and the user would get a damage warning for a file the program itself
    // has just written.
    const QString dungeon = dir.filePath("half.dng");
    ASSERT_TRUE(SaveLinks(*window, dungeon, dir.path() + "/", false));
    LoadLinks(*window, dungeon, dir.path());
    EXPECT_TRUE(events->table().markerOrder().isEmpty());
    EXPECT_TRUE(prompts.boxes.isEmpty()); // no record without an area to call damaged
}

TEST_F(LinkWindowTest, TheToolIsRefusedAtTheLimitWithoutARubberBand)
{
    ScriptedPrompter prompts;
    SelectTool("EVENT AREA");
    events->table().CreationCount = 200;
    // Uses up the two free slots with drags that are 10 by 10, so the next press needs an appended
    // slot.
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10 + 30 * i));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 20 + 30 * i));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The refusal comes at the press, before any drag. No rubber band is put up and no slot is
    // pending, so the release that follows has nothing to finish.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(prompts.texts(), QStringList({"Can not Create anymore Events"}));
    EXPECT_FALSE(view->hasOverlayLayer(kRubberBandLayer));
    EXPECT_EQ(events->table().pendingSlot(), -1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));
    EXPECT_EQ(events->table().CreationCount, 202); // the two took the free slots 0 and 1
}

// ---- Setup commands -------------------------------------------------------------------------

class LinkSetupTest : public LinkWindowTest
{
protected:
    void TearDown() override
    {
        // An answer left in the queue would be given to the next test's file dialog, so the queue
        // is emptied before the window goes.
        ClearFileDialogAnswers();
        LinkWindowTest::TearDown();
    }
    /** A "Show Bitmap" event, current and blinking. */
    EventRecord& bitmapEvent()
    {
        // Returns a reference into the event table, so tests can watch the record change in place
        // while a menu command works on it.
        const int slot = makeEvent({10, 10}, {60, 50});
        EventRecord& r = *events->table().record(slot);
        r.Kind = ShowBitmap;
        r.Text[1] = "/pics/orc.bmp";
        events->ShowKindInMenu(ShowBitmap);
        return r;
    }
    QString file(const QString& name) const
    {
        // Creates the file on disk, not just its name. The single byte is enough for tests that
        // store a path; tests that read the file write proper content themselves.
        const QString path = dir.filePath(name);
        writeAll(path, "x");
        return path;
    }
};

TEST_F(LinkSetupTest, ACancelledSetupKeepsTheEventAndShowsItsKindAgain)
{
    const EventRecord& r = bitmapEvent();
    const EventRecord before = r;
    CancelNextFileDialog();
    int guardWhileOpen = -1;
    QStringList checkedWhileOpen;
    // A zero timer fires once the dialog's own event loop runs, so it sees the state during the
    // command. Starting values of -1 and an empty list would show that it never ran.
    QTimer::singleShot(0, [&] {
        guardWhileOpen = drawingState().LinkGuard;
        checkedWhileOpen = checkedItems();
    });
    item("LTEXTFILE")->trigger();
    // An empty queue proves that a dialog really opened and took the cancel. Without this check, a
    // command that did nothing at all would pass most of the comparisons below.
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_EQ(guardWhileOpen, 1);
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
        // Makes a new event in each round, so a kind or text left by the previous command can't
        // satisfy the checks.
        const EventRecord& r = bitmapEvent();
        AnswerNextFileDialog(path);
        item(c.item)->trigger();
        EXPECT_EQ(r.Kind, c.kind) << c.item;
        EXPECT_EQ(r.Text[1], path) << c.item;
        // These two commands use the ordinary file dialog and store the folder in the third text
        // as well as the whole path in the second.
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
    // The folder's name alone has 38 characters, so the path exceeds the 40 of a text field
    // wherever the temporary folder lies. The size check states this precondition.
    QDir().mkpath(dir.filePath("a-folder-name-that-makes-the-path-long"));
    const QString path = file("a-folder-name-that-makes-the-path-long/t.tbl");
    ASSERT_GT(path.size(), 40);
    AnswerNextFileDialog(path);
    item("LDISPLAYATABLE")->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.contains(path));
    EXPECT_TRUE(prompts.boxes[0].text.contains("too long"));
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));
}

TEST_F(LinkSetupTest, RollDiceTakesTheCalculatorsFormula)
{
    const EventRecord& r = bitmapEvent();
    // The calculator is a window of the program, not a file dialog, so it has no queued answer.
    // The timer finds it by object name and clicks its buttons; between them, the four clicks
    // enter the formula and end the window, or trigger() would not return.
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
    // The formula is stored exactly as the calculator spells it, with a blank before each number.
    EXPECT_EQ(r.Text[1], " 3D 6");
    EXPECT_EQ(r.Text[2], ""); // dice leave the folder text alone
    EXPECT_EQ(checkedItems(), QStringList({"LROLLDICE"}));
}

TEST_F(LinkSetupTest, WithoutACurrentEventNothingOpens)
{
    makeEvent({10, 10}, {60, 50});
    events->deleteLink();
    events->ShowKindInMenu(ShowGif);
    // Queues an answer that nobody should take. One answer still pending afterwards means that no
    // dialog opened, and the mark on LSHOWGIF stays although the triggered item toggles itself.
    // TearDown removes the answer.
    CancelNextFileDialog();
    item("LTEXTFILE")->trigger();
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
    // One event holds a formula and the other a table with its formula and choices, so the trip
    // through both saves covers a text that must stay and a path that must change.
    makeEvent({10, 10}, {60, 50});
    events->table().record(0)->Kind = RollDice;
    events->table().record(0)->Text[1] = "2D6";
    makeEvent({100, 10}, {160, 50});
    *events->table().record(1) = event(ShowTableResult, dir.path(), table, "1D6", "");
    events->table().record(1)->Choice = {0, 2, 2, 0};

    // The answer is queued before SaveDungeon because the command asks for the file name itself.
    // The link file follows from the chosen name, cave.dng to cave.LNK, without a second question.
    AnswerNextFileDialog(dir.filePath("maps/cave.dng"));
    SaveDungeon(*window);
    EXPECT_EQ(readAll(dir.filePath("maps/cave.LNK")).size(), 2 * 214);

    AnswerNextFileDialogAsModule(dir.filePath("module/cave.dng"));
    SaveDungeon(*window);
    TableData converted;
    // Loads the table from the module rather than comparing bytes, since the conversion may
    // rewrite the file. Its content has to survive.
    ASSERT_TRUE(
        LoadTable(converted, dir.filePath("module/loot.tbl"), dir.filePath("module"), &error))
        << error.toStdString();
    EXPECT_EQ(converted.cell(1, 1), "Gold");
    const QByteArray moduleLinks = readAll(dir.filePath("module/cave.LNK"));
    ASSERT_EQ(moduleLinks.size(), 2 * 214);
    EXPECT_EQ(moduleLinks.mid(214 + 46, 40).trimmed(), "loot.tbl");

    // Loaded into a window of its own, the module's events point into its folder.
    events->table().CurrentEvent = 0;
    // Removes event 0 from memory so that its return can come from the loaded file alone. Slot 1
    // keeps its old path until the load replaces it with the one inside the module.
    events->deleteLink();
    AnswerNextFileDialog(dir.filePath("module/cave.dng"));
    LoadDungeon(*window);
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));
    EXPECT_EQ(events->table().marker(1), QRect(100, 10, 60, 40));
    EXPECT_EQ(events->table().record(0)->Text[1], "2D6");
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
    // Each case puts a symbolic link where the save wants to write: at the link file or at a
    // copied sound. Links out of the dungeon's folder are left alone and reported, while links to
    // a place inside it are followed.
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
        // A numbered folder per case keeps the links and maps of earlier rounds out of the way.
        const QString folder = dir.filePath(QString("module%1").arg(++n));
        QDir().mkpath(folder + "/sounds");
        QDir().mkpath(dir.filePath("elsewhere"));
        // Resolves the relative target as the link will, from the dungeon's folder:
        // "../elsewhere/cave.LNK" seen from module1 ends up beside module1. The file is filled
        // with "theirs" so that an overwrite shows.
        const QString target = QDir::cleanPath(folder + "/" + c.target);
        writeAll(target, "theirs");
        ASSERT_TRUE(QFile::link(c.target, folder + "/" + c.name));
        // Empties the table, since the window is shared by all rounds, and thereby brings back the
        // two free slots, so the new event lands in slot 0.
        events->table().replace({});
        makeEvent({10, 10}, {60, 50});
        *events->table().record(0) = event(PlayWave, {}, sound);

        ScriptedPrompter prompts;
        if (c.module)
            AnswerNextFileDialogAsModule(folder + "/cave.dng");
        else
            AnswerNextFileDialog(folder + "/cave.dng");
        SaveDungeon(*window);

        EXPECT_TRUE(QFileInfo(folder + "/" + c.name).isSymLink());
        EXPECT_TRUE(QFileInfo::exists(folder + "/cave.dng")) << "the map itself is saved";
        const QString linkFile = folder + "/cave.LNK";
        if (c.outside) {
            // Outside the folder, the target keeps its content and exactly one message explains
            // why. The map itself is saved all the same.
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
                // The stored text is compared with the path cut to 40 characters, because the
                // temporary folder's length decides whether the whole path fits the field.
                EXPECT_EQ(readAll(linkFile).mid(46, 40).trimmed(), sound.toLatin1().left(40));
            }
        } else if (c.module) {
            EXPECT_EQ(readAll(target), "our roar");
            EXPECT_EQ(readAll(linkFile).mid(46, 40).trimmed(), "roar.wav");
        } else {
            // Reads the records through the target to show that the link was followed, not
            // replaced by a file. There are two of them for one event because the free slot 1 is
            // written too.
            const QByteArray records = readAll(target);
            EXPECT_EQ(records.size(), 2 * 214);
            EXPECT_EQ(records.mid(46, 40).trimmed(), sound.toLatin1().left(40));
        }
        // The outside folder is common to all cases, so its files are removed to give the next
        // round a clean start.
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
    // SaveLinks has to keep processing events until the exchange is answered about 30 ms later. If
    // it returned early, answeredBeforeReturn would still be false and the timer would later write
    // to variables of a finished test.
    const bool written = SaveLinks(*window, module + "cave.dng", module, true);
    UnregisterWindowOpener("Form10");
    EXPECT_TRUE(written);
    EXPECT_TRUE(answeredBeforeReturn);
    EXPECT_EQ(requests, QStringList({"30 " + table + " > " + module + "orcs.tbl in " + module}));

    // Without a table maker the copy stays as it is and nothing waits.
    exchange.State = ExchangeCancel;
    RequestTableConversion(table, module + "orcs.tbl", module);
    EXPECT_EQ(exchange.State, ExchangeCancel);
}

TEST_F(LinkSetupTest, ShowResultsOfTableTakesTheTableAndItsAnswers)
{
    // A one-column chart leads to exactly two questions. Its six filled rows give the table real
    // content, because the command loads the file before it asks.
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
    QList<int> answers = {1, 1};
    // The two questions come one after the other, each waiting for its answer. A repeating timer
    // therefore polls for the window, where a single shot would answer just the first.
    QTimer select;
    QObject::connect(&select, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "Form13" || !w->isVisible() || answers.isEmpty())
                continue;
            // Reads the question before clicking, because the click closes the window. Removing
            // the answer from the list also stops the timer from clicking once both are used.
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
    EXPECT_EQ(r.Text[0], dir.path());
    EXPECT_EQ(r.Text[1], path);
    // Choice[1] records the kind of the table and Choice[2] how the row is picked; the perform
    // test fills in the same two places by hand.
    EXPECT_EQ(r.Choice[1], OneColumnChart);
    EXPECT_EQ(r.Choice[2], TrueRandom);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));

    // A file that is no table is told and the event stays as it was.
    ScriptedPrompter prompts;
    // The event now holds a complete result link. Choosing a file that can't be read as a table
    // must not clear it or change any part of it.
    const EventRecord before = r;
    AnswerNextFileDialog(file("notes.txt"));
    item("LSHOWRESULTSOFTABLE")->trigger();
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));
}

// ---- link targets: choosers, viewers, sounds, setting up and performing -------------------

// Paths read as text in failure reports.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

QByteArray le16(int v)
{
    // Writes the low byte first on any machine, as RIFF files require. Values are taken modulo
    // 65536.
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

QByteArray le32(qint64 v)
{
    // Takes a 64-bit value so that sizes from Qt and large declared lengths fit without a
    // narrowing warning; the low 32 bits are written.
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(quint32(v), b.data());
    return b;
}

/** A wave file: the format chunk, then a data chunk of dataBytes (declared may differ). */
QByteArray wave(int format, int channels, int rate, int bits, int dataBytes,
                qint64 declaredData = -1)
{
    // A frame is one sample for each channel. For 16-bit stereo that is 2 * 16 / 8 = 4 bytes, and
    // at 44100 frames a second the header's byte rate becomes 176400.
    const int frame = channels * bits / 8;
    QByteArray fmt =
        le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
    QByteArray samples(dataBytes, '\x40');
    // The format chunk is 16 bytes long. The data chunk's size is the real number of bytes unless
    // the caller declares another, which lets a test claim more samples than the file holds.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(fmt.size()) + fmt + "data" +
                      le32(declaredData < 0 ? dataBytes : declaredData) + samples;
    return "RIFF" + le32(body.size()) + body;
}

QStringList items(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all.append(list->item(i)->text());
    return all;
}

QString fixture(const char* name)
{
    // ORVANE_FIXTURES is joined to the literal by the compiler, so the build has to define it as a
    // quoted string.
    return QStringLiteral(ORVANE_FIXTURES "/links/") + QLatin1String(name);
}

} // namespace

// ---- wave headers -------------------------------------------------------------------------

struct WaveCase
{
    const char* what;
    QByteArray bytes;
    bool playable;
};

class WaveHeaders : public ::testing::TestWithParam<WaveCase>
{
};

TEST_P(WaveHeaders, ArePlayableOnlyWhenTheOutputCanPlayThem)
{
    // playable and error must agree: a playable file has no error text, and a refused one has to
    // say why.
    const WaveInfo info = ReadWaveInfo(GetParam().bytes);
    EXPECT_EQ(info.playable, GetParam().playable) << info.error.toStdString();
    EXPECT_EQ(info.error.isEmpty(), GetParam().playable);
}

static QByteArray withOddChunk()
{
    // An odd-sized chunk before the format is padded to an even length.
    QByteArray w = wave(1, 1, 8000, 8, 10);
    // Offset 12 is the end of "RIFF", the size and "WAVE". The chunk declares 3 bytes but takes up
    // 4, so a reader that skips just the declared length would look for the format one byte too
    // early.
    w.insert(12, QByteArray("LIST") + le32(3) + QByteArray("abc") + QByteArray(1, 0));
    return w;
}

static QByteArray dataFirst()
{
    // The samples come with no format chunk before them, so a reader that reaches them can't know
    // how wide they are.
    return "RIFF" + le32(20) + "WAVE" + "data" + le32(4) + "abcd";
}

// Some of the numbers matter. "Half a frame" has 2 bytes where a stereo 16-bit frame needs 4. "Cut
// format" keeps 30 bytes, which is 12 of file header, 8 of chunk header and 10 of the 16 format
// bytes. A declared size beyond the end is accepted when samples are present.
INSTANTIATE_TEST_SUITE_P(
    Links, WaveHeaders,
    ::testing::Values(WaveCase{"8-bit mono", wave(1, 1, 11025, 8, 100), true},
                      WaveCase{"16-bit stereo", wave(1, 2, 44100, 16, 400), true},
                      WaveCase{"padded chunk", withOddChunk(), true},
                      WaveCase{"declared longer than held", wave(1, 1, 8000, 16, 8, 1 << 30), true},
                      WaveCase{"32-bit", wave(1, 1, 44100, 32, 400), false},
                      WaveCase{"compressed", wave(2, 1, 44100, 16, 400), false},
                      WaveCase{"six channels", wave(1, 6, 44100, 16, 1200), false},
                      WaveCase{"rate 0", wave(1, 1, 0, 16, 400), false},
                      WaveCase{"no samples", wave(1, 1, 8000, 16, 0), false},
                      WaveCase{"half a frame", wave(1, 2, 8000, 16, 2), false},
                      WaveCase{"samples before format", dataFirst(), false},
                      WaveCase{"not RIFF", QByteArray("RIFX") + wave(1, 1, 8000, 8, 9).mid(4),
                               false},
                      WaveCase{"cut format", wave(1, 1, 8000, 8, 10).left(30), false},
                      WaveCase{"empty", QByteArray(), false}),
    [](const auto& info) {
        // GoogleTest takes letters, digits and underscores in such names, so other characters are
        // replaced: "8-bit mono" becomes 8_bit_mono. Two descriptions that differ just in
        // punctuation would collide.
        QString name = QLatin1String(info.param.what);
        name.replace(QRegularExpression("[^A-Za-z0-9]"), "_");
        return name.toStdString();
    });

// ---- the choosers -------------------------------------------------------------------------

/** A folder of target files, drive places of its own, a main window that waits, sound kept. */
class LinkChooserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current folder is remembered before anything can fail, since TearDown goes back to
        // it in any case.
        m_cwd = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(files() + "/deeper"));
        for (const char* name : {"ding.WAV", "dong.wav", "pic.BMP", "maze.dng", "MAZE2.DNG",
                                 "notes.txt", "spin.gif", "SPIN2.GIF"})
            writeAll(files() + "/" + name, "x");
        // Replaces some of the dummy files with real ones: ding.WAV can be played, while dong.wav
        // has 32-bit samples and is refused. SPIN2.GIF keeps its single byte and serves as the
        // broken picture.
        writeAll(files() + "/ding.WAV", wave(1, 1, 8000, 8, 800));
        writeAll(files() + "/dong.wav", wave(1, 1, 8000, 32, 800));
        ASSERT_TRUE(QImage(QSize(30, 20), QImage::Format_RGB32).save(files() + "/pic.BMP", "BMP"));
        writeAll(files() + "/spin.gif", readAll(fixture("spin.gif")));
        writeAll(files() + "/deeper/inner.wav", wave(1, 1, 8000, 8, 80));
        // The third place points to a folder that doesn't exist, which gives the drive error test
        // its failing drive without touching real devices.
        drives = {{"/", "/"}, {"files", files()}, {"gone", dir.path() + "/gone"}};
        SetDrivePlacesProvider([this] { return drives; });
        // Replaces the sound output with a recorder that reports success, so no audio device is
        // needed and the tests can compare the paths played.
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        SetWaitOwner(&owner);
        owner.show();
        // A new chooser starts in the process's current folder, so this decides which files the
        // choosers list first.
        ASSERT_TRUE(QDir::setCurrent(files()));
        DialogExchange::instance().Text = "before";
    }

    void TearDown() override
    {
        ClearChooserAnswers();
        // The owner, the recorder and the drive provider refer to members of this fixture. They
        // are unset here because the fixture is destroyed right after.
        SetWaitOwner(nullptr);
        SetSoundOutput({});
        SetDrivePlacesProvider({});
        // Leaves the temporary folder before its destructor removes it.
        QDir::setCurrent(m_cwd);
    }

    // Resolves symbolic links in the temporary path, so that comparisons with paths reported by
    // the chooser don't fail where the temporary folder is itself reached through a link.
    QString files() const { return QDir(dir.path()).canonicalPath() + "/files"; }

    /** Opens a chooser through ChooseLinkFile and runs act on it; a chooser act leaves open is
     * cancelled and counted in leftOpen. */
    bool choose(ChooserKind kind, const std::function<void(LinkFileChooser&)>& act,
                QString* path = nullptr)
    {
        leftOpen = false;
        // Remembers the windows that exist already. A chooser from an earlier step that is still
        // alive would otherwise be mistaken for the new one.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QTimer::singleShot(0, [&] {
            LinkFileChooser* chooser = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (auto* c = qobject_cast<LinkFileChooser*>(w);
                    c && c->isVisible() && !before.contains(w))
                    chooser = c;
            }
            if (!chooser) {
                ADD_FAILURE() << "no chooser open";
                return;
            }
            // Sampled while the chooser is open: the owner has to be disabled then, which is what
            // makes the chooser modal to it.
            ownerEnabledMeanwhile = owner.isEnabled();
            // act may close the chooser and thereby destroy it. The guarded pointer turns null in
            // that case, so the check after act doesn't touch a dead object.
            QPointer<LinkFileChooser> guard = chooser;
            act(*chooser);
            QApplication::processEvents();
            if (guard && guard->isVisible()) {
                // ChooseLinkFile doesn't return while the window is open, so a chooser that act
                // left standing is cancelled here. leftOpen lets the test tell this from a chooser
                // that closed by itself.
                leftOpen = true;
                QTest::mouseClick(button(*guard, "Command2"), Qt::LeftButton);
            }
        });
        return ChooseLinkFile(kind, path);
    }

    static QPushButton* button(LinkFileChooser& c, const char* name)
    {
        return c.findChild<QPushButton*>(QLatin1String(name));
    }
    static QListWidget* list(LinkFileChooser& c, const char* name)
    {
        return c.findChild<QListWidget*>(QLatin1String(name));
    }
    static void clickItem(QListWidget* l, const QString& text, bool twice = false)
    {
        // Needs the exact text, including the indentation of folder lines, and exactly one match.
        // A failed ASSERT returns from this helper without clicking.
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // Clicks go to the viewport, the widget that receives mouse events in a list, at the
        // middle of the item's row.
        const QPoint at = l->visualItemRect(found.first()).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    QList<DrivePlace> drives;
    QWidget owner;
    QStringList played;
    bool leftOpen = false;
    // Starts as true, the opposite of what is expected, so a chooser that never opened doesn't
    // look like one that disabled its owner.
    bool ownerEnabledMeanwhile = true;
    QString m_cwd;
};

struct ChooserCase
{
    ChooserKind kind;
    const char* name;
    const char* caption;
    int width, height; // twips
    QStringList buttons;
    QStringList files;
};

class LinkChooserForms : public LinkChooserTest, public ::testing::WithParamInterface<ChooserCase>
{
};

TEST_P(LinkChooserForms, HaveTheirCaptionSizeButtonsAndListTheirPatternIgnoringCase)
{
    const ChooserCase& c = GetParam();
    // The chooser is built directly and not shown; caption, size and lists have to be ready after
    // construction.
    LinkFileChooser chooser(c.kind);
    EXPECT_EQ(chooser.objectName(), c.name);
    EXPECT_EQ(chooser.windowTitle(), c.caption);
    EXPECT_EQ(chooser.size(), QSize(TwipsToPixels(c.width), TwipsToPixels(c.height)));
    // Equal minimum and maximum sizes make the window fixed, so the layout in twips can't be
    // stretched.
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    const Qt::WindowFlags flags = chooser.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    QStringList captions;
    int lastTop = -1;
    for (const char* name : {"Command1", "Command2", "Command3"}) {
        QPushButton* b = button(chooser, name);
        ASSERT_NE(b, nullptr) << name;
        captions.append(b->text());
        // Each button must lie below the one before. The start at -1 also accepts a first button
        // at the very top.
        EXPECT_GT(b->y(), lastTop);
        lastTop = b->y();
    }
    EXPECT_EQ(captions, c.buttons);
    // The dungeon chooser has no preview. Its third button stays as a disabled one with "." for a
    // caption.
    EXPECT_EQ(button(chooser, "Command3")->isEnabled(), c.kind != ChooserKind::Dungeon);
    EXPECT_EQ(items(list(chooser, "File1")), c.files);
    EXPECT_EQ(list(chooser, "File1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1785)));
    EXPECT_EQ(list(chooser, "Dir1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1380)));
    auto* drive = chooser.findChild<QComboBox*>("Drive1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->width(), TwipsToPixels(2295));
    EXPECT_GT(drive->y(), list(chooser, "Dir1")->geometry().bottom());
    // The drive box settles on the place named "files", not on "/", although the root contains the
    // folder as well: the closer match wins.
    EXPECT_EQ(drive->currentText(), "files");
}

// The expected lists hold names in both cases, such as maze.dng and MAZE2.DNG, because the pattern
// must ignore case. The size numbers are twips and are converted in the test.
INSTANTIATE_TEST_SUITE_P(Links, LinkChooserForms,
                         ::testing::Values(ChooserCase{ChooserKind::Sound,
                                                       "Form25",
                                                       "Link Audio Event",
                                                       6420,
                                                       1935,
                                                       {"Link Sound", "Cancel", "Test Sound"},
                                                       {"ding.WAV", "dong.wav"}},
                                           ChooserCase{ChooserKind::Bitmap,
                                                       "form26",
                                                       "Link Bitmap Event",
                                                       6405,
                                                       1890,
                                                       {"Link Bitmap", "Cancel", "Preview"},
                                                       {"pic.BMP"}},
                                           ChooserCase{ChooserKind::Dungeon,
                                                       "Form28",
                                                       "Link Dungeon",
                                                       6405,
                                                       1935,
                                                       {"Link Dungeon", "Cancel", "."},
                                                       {"maze.dng", "MAZE2.DNG"}},
                                           ChooserCase{ChooserKind::Gif,
                                                       "form29",
                                                       "LINK GIF",
                                                       6420,
                                                       1920,
                                                       {"Link GIF", "Cancel", "Preview"},
                                                       {"spin.gif", "SPIN2.GIF"}}));

TEST_F(LinkChooserTest, TheTopButtonAnswersTheClickedFileWithOneSlash)
{
    QString path;
    EXPECT_TRUE(choose(
        ChooserKind::Dungeon,
        [&](LinkFileChooser& c) {
            // Nothing to hand back before a file is clicked.
            EXPECT_FALSE(button(c, "Command1")->isEnabled());
            // Clicking a file enables the top button. The button then hands the joined path back
            // both through the pointer and through the shared exchange.
            clickItem(list(c, "File1"), "MAZE2.DNG");
            QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
        },
        &path));
    EXPECT_FALSE(leftOpen);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(path, files() + "/MAZE2.DNG");
    EXPECT_EQ(DialogExchange::instance().State, ExchangeFirst);
    EXPECT_EQ(DialogExchange::instance().Text, path);

    // In the root directory the name follows a single "/".
    LinkFileChooser chooser(ChooserKind::Sound);
    // The root already ends in a slash, so joining it with "/" and the name blindly would give
    // "//x.wav".
    ASSERT_TRUE(chooser.setDirectory("/"));
    chooser.clickFile("x.wav");
    EXPECT_EQ(chooser.chosenPath(), "/x.wav");
}

TEST_F(LinkChooserTest, CancelEscAndTheFrameAnswerZero)
{
    // The three ways are the Cancel button, Escape pressed in the file list and closing the window
    // by its frame. All have to end the wait and enable the owner again.
    const std::function<void(LinkFileChooser&)> ways[] = {
        [&](LinkFileChooser& c) { QTest::mouseClick(button(c, "Command2"), Qt::LeftButton); },
        [&](LinkFileChooser& c) { QTest::keyClick(list(c, "File1"), Qt::Key_Escape); },
        [&](LinkFileChooser& c) { c.close(); },
    };
    for (const auto& way : ways) {
        QString path = "untouched";
        EXPECT_FALSE(choose(
            ChooserKind::Gif,
            [&](LinkFileChooser& c) {
                // A file is chosen before leaving, so a path is available. Leaving must not hand
                // it back, and the caller's string stays "untouched".
                clickItem(list(c, "File1"), "spin.gif");
                way(c);
            },
            &path));
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(DialogExchange::instance().State, ExchangeCancel);
        EXPECT_EQ(path, "untouched");
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST_F(LinkChooserTest, TheDirectoryListShowsTheWayDownAndEntersASubfolder)
{
    LinkFileChooser chooser(ChooserKind::Sound);
    QListWidget* dirs = list(chooser, "Dir1");
    // The list runs from the root down to the current folder, followed by its subfolders. With one
    // subfolder, the current folder is the last line but one and is also the selected row.
    const QStringList lines = items(dirs);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "/");
    EXPECT_EQ(lines.last().trimmed(), "deeper");
    EXPECT_EQ(lines[lines.size() - 2].trimmed(), "files");
    EXPECT_EQ(dirs->currentRow(), lines.size() - 2);

    chooser.show();
    // The text is read from the item because folder lines are indented. A double click enters the
    // folder, and the file list follows at once.
    clickItem(dirs, dirs->item(dirs->count() - 1)->text(), true);
    EXPECT_EQ(chooser.directory(), files() + "/deeper");
    EXPECT_EQ(items(list(chooser, "File1")), QStringList{"inner.wav"});
    // The process's own folder is not the chooser's business.
    EXPECT_EQ(QDir::currentPath(), files());
}

TEST_F(LinkChooserTest, ADriveThatCannotBeReadIsADriveErrorAndTheListGoesBackToTheRoot)
{
    ScriptedPrompter prompts;
    LinkFileChooser chooser(ChooserKind::Bitmap);
    // Index 2 is the place whose folder doesn't exist. After the message the box returns to the
    // first place and the folder to "/", so the chooser never shows a place it couldn't read.
    chooser.chooseDrive(2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Drive Error");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(chooser.findChild<QComboBox*>("Drive1")->currentIndex(), 0);
    EXPECT_EQ(chooser.directory(), "/");

    // A readable drive works again after the error, and the count of one shows that no further
    // message came.
    chooser.chooseDrive(1);
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(chooser.directory(), files());
}

TEST_F(LinkChooserTest, TestSoundAndADoubleClickPlayAndABadWaveIsTold)
{
    ScriptedPrompter prompts;
    LinkFileChooser chooser(ChooserKind::Sound);
    chooser.show();
    clickItem(list(chooser, "File1"), "ding.WAV");
    QTest::mouseClick(button(chooser, "Command3"), Qt::LeftButton);
    EXPECT_EQ(played, QStringList{files() + "/ding.WAV"});
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // 32-bit samples are not played.
    clickItem(list(chooser, "File1"), "dong.wav", true);
    EXPECT_EQ(played.size(), 1);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().text, "Can not play Wave File");
    EXPECT_EQ(prompts.boxes.last().type, MsgWarning);
    EXPECT_EQ(prompts.boxes.last().title, "QUENTARO");

    // A double click on a good one plays it.
    clickItem(list(chooser, "File1"), "ding.WAV", true);
    EXPECT_EQ(played.size(), 2);
}

TEST_F(LinkChooserTest, ABitmapPreviewTakesTheListsPlaceUntilItIsClicked)
{
    ScriptedPrompter prompts;
    LinkFileChooser chooser(ChooserKind::Bitmap);
    chooser.show();
    auto* image = chooser.findChild<QLabel*>("Image1");
    QListWidget* fileList = list(chooser, "File1");
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->isVisible());

    // The preview covers the list in the same rectangle and shows the picture at its own size, 30
    // by 20, without scaling. A click on it brings the list back.
    clickItem(fileList, "pic.BMP");
    QTest::mouseClick(button(chooser, "Command3"), Qt::LeftButton);
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(fileList->isVisible());
    EXPECT_EQ(image->geometry(), fileList->geometry());
    EXPECT_EQ(image->pixmap().size(), QSize(30, 20));
    QTest::mouseClick(image, Qt::LeftButton);
    EXPECT_FALSE(image->isVisible());
    EXPECT_TRUE(fileList->isVisible());
    EXPECT_TRUE(fileList->isEnabled());
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // A file that is no picture.
    chooser.clickFile("notes.txt");
    chooser.preview();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Error Reading File");
    EXPECT_EQ(prompts.boxes[0].type, MsgWarning);
    EXPECT_FALSE(image->isVisible());
    EXPECT_TRUE(fileList->isVisible());
    EXPECT_TRUE(fileList->isEnabled());
}

TEST_F(LinkChooserTest, AGifPreviewPlaysUntilUnPreview)
{
    ScriptedPrompter prompts;
    LinkFileChooser chooser(ChooserKind::Gif);
    chooser.show();
    auto* box = chooser.findChild<QLabel*>("GifBox1");
    QListWidget* fileList = list(chooser, "File1");
    QPushButton* third = button(chooser, "Command3");
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->isVisible());

    clickItem(fileList, "spin.gif");
    // The third button changes its role with its caption: it starts the preview, then ends it. The
    // picture is a running QMovie, and the fixture file has three frames.
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(fileList->isVisible());
    EXPECT_EQ(third->text(), "UnPreview");
    ASSERT_NE(box->movie(), nullptr);
    EXPECT_EQ(box->movie()->state(), QMovie::Running);
    EXPECT_EQ(box->movie()->frameCount(), 3);

    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(fileList->isVisible());
    EXPECT_EQ(third->text(), "Preview");

    // SPIN2.GIF holds no picture.
    clickItem(fileList, "SPIN2.GIF");
    QTest::mouseClick(third, Qt::LeftButton);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Error Reading File");
    EXPECT_EQ(prompts.boxes[0].type, MsgWarning);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(fileList->isVisible());
    EXPECT_TRUE(fileList->isEnabled());
    EXPECT_EQ(third->text(), "Preview");
}

TEST_F(LinkChooserTest, TheDriverAnswersAChooserAsAUserWould)
{
    // The file lies in a subfolder, so the driver has to change the chooser's folder before it can
    // pick the name. An empty queue at the end shows that both choosers opened.
    AnswerNextChooser(files() + "/deeper/inner.wav");
    QString path;
    EXPECT_TRUE(ChooseLinkFile(ChooserKind::Sound, &path));
    EXPECT_EQ(path, files() + "/deeper/inner.wav");
    CancelNextChooser();
    EXPECT_FALSE(ChooseLinkFile(ChooserKind::Sound, &path));
    EXPECT_EQ(PendingChooserAnswers(), 0);
}

// ---- the viewers --------------------------------------------------------------------------

class LinkViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Keeps the design area that was set before in a guarded pointer, so TearDown restores
        // null instead of a dangling pointer if that area has been deleted meanwhile.
        m_area = designArea();
        SetDesignArea(&area);
        area.resize(900, 700);
        area.show();
    }
    void TearDown() override
    {
        // Bitmap viewers are windows of their own and not sub-windows, so closeAllSubWindows
        // doesn't reach them and they are deleted one by one.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        area.closeAllSubWindows();
        QApplication::processEvents();
        SetDesignArea(m_area);
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    QTemporaryDir dir;
    QMdiArea area;
    QPointer<QMdiArea> m_area;
};

TEST_F(LinkViewerTest, ABitmapOpensMaximizedAtTheTopLeftAndClosesByOkOrAClick)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(file("p.bmp"), "BMP"));
    for (int way = 0; way < 2; ++way) {
        ASSERT_TRUE(ShowBitmapFile(file("p.bmp")));
        // Closing may destroy the viewer, so it is held by a guarded pointer. The last check
        // accepts both outcomes, gone or merely hidden.
        QPointer<BitmapViewer> viewer = openBitmapViewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->objectName(), "Form27");
        // Owned by the main window, a window of its own above it.
        EXPECT_EQ(viewer->parentWidget(), &area);
        EXPECT_TRUE(viewer->isWindow());
        EXPECT_EQ(viewer->windowTitle(), "Bitmap");
        EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(viewer->windowFlags() &
                     (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(viewer->findChild<QLabel*>("GifBox1")->isVisible());
        QImage shown = viewer->grab().toImage();
        // The picture is 40 by 30 and starts at the top left, so (35,5) lies inside it. The second
        // round clicks at (300,200), outside the picture, and still closes the window.
        EXPECT_EQ(shown.pixel(35, 5), qRgb(10, 200, 30));
        auto* ok = viewer->findChild<QPushButton*>("Command3D1");
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_EQ(ok->geometry(), TwipsRect(90, 6510, 780, 300));
        if (way == 0)
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(300, 200));
        QApplication::processEvents();
        EXPECT_FALSE(viewer && viewer->isVisible());
    }
}

TEST_F(LinkViewerTest, APictureThatCannotBeReadIsToldAndOpensNothing)
{
    // The same message covers a file that is no picture, the same file opened as a GIF, and a file
    // that doesn't exist. The expected list is that text three times.
    ScriptedPrompter prompts;
    writeAll(file("p.bmp"), "no picture");
    EXPECT_FALSE(ShowBitmapFile(file("p.bmp")));
    EXPECT_FALSE(ShowGifFile(file("p.bmp")));
    EXPECT_FALSE(ShowGifFile(file("missing.gif")));
    EXPECT_EQ(prompts.texts(), QStringList(3, "Error Reading File"));
    EXPECT_EQ(openBitmapViewer(), nullptr);
}

TEST_F(LinkViewerTest, AGifPlaysInTheGifBoxUnderDisplayGif)
{
    ASSERT_TRUE(ShowGifFile(fixture("spin.gif")));
    BitmapViewer* viewer = openBitmapViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Display GIF");
    auto* box = viewer->findChild<QLabel*>("GifBox1");
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry(), TwipsRect(0, 0, 9555, 6915));
    ASSERT_NE(box->movie(), nullptr);
    EXPECT_EQ(box->movie()->state(), QMovie::Running);
    // The picture changes as it plays.
    const int first = box->movie()->currentFrameNumber();
    QTRY_VERIFY_WITH_TIMEOUT(box->movie()->currentFrameNumber() != first, 2000);
    // A click on the playing picture closes the window too.
    QPointer<BitmapViewer> guard = viewer;
    QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(LinkViewerTest, ATextFileShowsItsLinesUnderItsPathAndAMissingOneSaysSo)
{
    // The lines end in different ways, and the last has no ending at all. The literal is split
    // because a hex escape takes in as many hex digits as follow: "\xe9e" would be read as one
    // character. The byte e9 has to appear as the Latin-1 letter.
    writeAll(file("three.txt"), "one\r\ntwo\nthr\xe9"
                                "e");
    ShowTextFileInViewer(file("three.txt"));
    TextViewer* viewer = openTextViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->objectName(), "Form30");
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->mdiArea(), &area);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(sub->windowTitle(), file("three.txt"));
    auto* box = viewer->findChild<QPlainTextEdit*>("Text1");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The text ends with a line break, because the reader closes the last line too, and the text
    // box counts an empty block after it.
    EXPECT_EQ(box->document()->blockCount(), 4); // three lines and the end of the last
    EXPECT_EQ(viewer->text(), QString("one\ntwo\nthr") + QChar(0xe9) + "e\n");

    QString text;
    // The reader itself returns each line with "\r\n", whichever ending the file had. The text box
    // turns these into "\n", which explains the difference between the two expectations.
    ASSERT_TRUE(ReadTextForViewer(file("three.txt"), &text));
    EXPECT_EQ(text, QString("one\r\ntwo\r\nthr") + QChar(0xe9) + "e\r\n");

    ShowTextFileInViewer(file("missing.txt"));
    EXPECT_EQ(openTextViewer(), viewer); // one window for the program
    EXPECT_EQ(viewer->text(), "FILE NOT FOUND");
    EXPECT_EQ(sub->windowTitle(), file("missing.txt"));
}

TEST_F(LinkViewerTest, TheTextBoxFollowsTheWindowAndQuitClosesItInTheNormalState)
{
    TextViewer* viewer = ShowTextViewer("a\r\n", "caption");
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(sub, nullptr);
    // The text box is kept narrower and lower than its window by fixed amounts, 100 and 800 twips,
    // and the Quit button sits directly beneath it.
    sub->resize(500, 400);
    QApplication::processEvents();
    auto* box = viewer->findChild<QPlainTextEdit*>("Text1");
    auto* quit = viewer->findChild<QPushButton*>("Command1");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_EQ(quit->size(), QSize(TwipsToPixels(1215), TwipsToPixels(315)));
    EXPECT_EQ(box->geometry(), QRect(0, 0, 500 - TwipsToPixels(100), 400 - TwipsToPixels(800)));
    EXPECT_EQ(quit->y(), box->height());

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(box->width(), sub->width() - TwipsToPixels(100));
    // The sub-window is being destroyed when its child goes: only its QWidget part is left.
    QPointer<QWidget> guard = sub;
    bool normalAtClose = false;
    // Watches the destruction to learn the window's state at that moment. Quit has to return the
    // sub-window from maximized to normal before it closes.
    QObject::connect(viewer, &QObject::destroyed, [&] {
        normalAtClose = guard && !(guard->windowState() & Qt::WindowMaximized);
    });
    QTest::mouseClick(quit, Qt::LeftButton);
    // Objects removed with deleteLater go when control returns to an event loop, which a test body
    // lacks. Sending the deferred deletions by hand makes the viewer disappear now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(normalAtClose);
    EXPECT_EQ(openTextViewer(), nullptr);
}

// ---- setting up and performing events -----------------------------------------------------

/** A design window in an area that waits, with one current "Show Bitmap" event; target files
 * in a data folder of the test's own; sounds recorded instead of played. */
class LinkTargetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_saved = settings();
        m_cwd = QDir::currentPath();
        settings().WID = 6;
        settings().HEI = 6;
        settings().Path = folder() + "/";
        designRegistry().reset();
        area = new QMdiArea;
        area->resize(900, 700);
        area->show();
        SetDesignArea(area);
        // The design area is also the window that waits, so it is disabled while a chooser is open
        // and must be enabled again afterwards.
        SetWaitOwner(area);
        window = CreateDesignWindow(1, kFirstDesignCaption);
        events = LinkEvents::of(*window);
        ASSERT_NE(events, nullptr);
        QApplication::processEvents();
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        // Begins a creation by hand and turns a refusal into -1, so the ASSERT stops before the
        // record of a wrong slot is used.
        const int slot = events->table().beginCreation() == EventTable::Begin::Started
                             ? events->table().CurrentEvent
                             : -1;
        ASSERT_EQ(slot, 0);
        events->finishArea({10, 10}, {60, 50});
        // The tests work through this pointer into the table. Loading links replaces the table's
        // content, so a test that loads has to fetch the pointer again.
        record = events->table().record(slot);
        record->Kind = ShowBitmap;
        record->Text[1] = "/pics/orc.bmp";
        events->ShowKindInMenu(ShowBitmap);
    }

    void TearDown() override
    {
        ClearChooserAnswers();
        ClearFileDialogAnswers();
        // The recorder holds a pointer to this fixture and a test's codec may hold references to
        // its locals, so both are unset before those go.
        SetSoundOutput({});
        SetDungeonCodec({});
        // The viewers have the area as their parent. They are deleted here while the area still
        // exists; the other way round, the loop would meet widgets already gone.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        SelectTool("DRAW");
        drawingState().LinkGuard = 0;
        SetWaitOwner(nullptr);
        SetDesignArea(nullptr);
        delete area;
        designRegistry().clear();
        settings() = m_saved;
        QDir::setCurrent(m_cwd);
    }

    QString folder() const { return QDir(dir.path()).canonicalPath(); }
    QString file(const QString& name, const QByteArray& bytes = "x") const
    {
        const QString path = folder() + "/" + name;
        writeAll(path, bytes);
        return path;
    }
    QAction* item(const char* name) const
    {
        return window->menu(kLinkMenu)->findChild<QAction*>(QLatin1String(name));
    }
    QStringList checkedItems() const
    {
        QStringList names;
        for (const LinkKindItem& k : LinkKindItems())
            if (item(k.name)->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    void perform(const EventRecord& changed)
    {
        *record = changed;
        item("PRELINK")->trigger();
    }
    EventRecord kind(qint16 k, const QString& t1 = {}, const QString& t2 = {})
    {
        // Starts from the current record, so slot number, area, choices and first text stay as
        // they are and just the kind and two texts differ.
        EventRecord r = *record;
        r.Kind = k;
        r.Text[1] = t1;
        r.Text[2] = t2;
        return r;
    }

    QTemporaryDir dir;
    QMdiArea* area = nullptr;
    DesignWindow* window = nullptr;
    LinkEvents* events = nullptr;
    EventRecord* record = nullptr;
    QStringList played;

private:
    Settings m_saved;
    QString m_cwd;
};

TEST_F(LinkTargetTest, CancellingPlayWavKeepsAShowBitmapEventWithShowBitmapCheckedAgain)
{
    const EventRecord before = *record;
    // The starting values are the opposite of what is expected while the chooser is open. If the
    // timer never ran, each of the comparisons would fail.
    struct
    {
        int guard = -1;
        QStringList checked;
        bool blinking = true;
        bool ownerEnabled = true;
        QString chooser;
    } meanwhile;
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
    // Returns after the queued cancel has closed the chooser. While it is open, the guard is up,
    // the chosen kind is checked and the blinking rests; afterwards all of this goes back to the
    // old event's state.
    item("LPLAYWAV")->trigger();
    EXPECT_EQ(meanwhile.chooser, "Form25");
    EXPECT_EQ(meanwhile.guard, 1);
    EXPECT_EQ(meanwhile.checked, QStringList{"LPLAYWAV"});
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
        // Clears the kind before each command so that an earlier result can't pass. The third text
        // is set to "kept" because these choosers store the path alone, unlike the file dialog
        // commands, which store a folder there.
        record->Kind = NoAction;
        record->Text[2] = "kept";
        const QString path = file(c.name);
        AnswerNextChooser(path);
        item(c.item)->trigger();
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
    // The folder's name has 36 characters, so together with the slashes, the file name and the
    // temporary folder the path is longer than a text field.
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
    // The blanks after the stored formula are dropped, and a positive value comes after a blank.
    // The last check shows the other form: 2-5 gives "2-5=-3", where the minus takes that blank's
    // place.
    const QRegularExpression message("^3D6= (\\d+)$");
    QSet<int> seen;
    // Three dice give 3 to 18. Sixty throws that yield three different sums or fewer would be so
    // unlikely that the check for more than three can be relied on.
    for (int i = 0; i < 60; ++i)
        perform(kind(RollDice, "3D6   "));
    ASSERT_EQ(prompts.boxes.size(), 60);
    for (const ScriptedPrompter::Box& box : prompts.boxes) {
        const QRegularExpressionMatch m = message.match(box.text);
        ASSERT_TRUE(m.hasMatch()) << box.text.toStdString();
        const int v = m.captured(1).toInt();
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
        seen.insert(v);
        EXPECT_EQ(box.title, "Velkor");
        EXPECT_EQ(box.type, 0);
    }
    EXPECT_GT(seen.size(), 3); // the dice are rolled each time
    prompts.boxes.clear();
    perform(kind(RollDice, "2-5"));
    EXPECT_EQ(prompts.texts(), QStringList{"2-5=-3"});
}

TEST_F(LinkTargetTest, ATextFileOfThreeLinesAndAMissingOne)
{
    const QString path = file("notes.txt", "first\nsecond\nthird\n");
    perform(kind(ShowTextFile, path, folder()));
    TextViewer* viewer = openTextViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->text(), "first\nsecond\nthird\n");
    EXPECT_EQ(viewer->parentWidget()->windowTitle(), path);

    // The same window takes over the second file, so viewer stays valid. The title names the path
    // even when the file isn't there.
    perform(kind(ShowTextFile, folder() + "/gone.txt", folder()));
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

    // The GIF is shown while the bitmap's viewer is still open, and openBitmapViewer() then has to
    // report the GIF's content.
    perform(kind(ShowGif, fixture("spin.gif")));
    EXPECT_EQ(openBitmapViewer()->windowTitle(), "Display GIF");
    ASSERT_NE(openBitmapViewer()->movie(), nullptr);
    EXPECT_EQ(openBitmapViewer()->movie()->state(), QMovie::Running);

    const QString wav = file("ding.wav", wave(1, 1, 8000, 8, 800));
    perform(kind(PlayWave, wav));
    EXPECT_EQ(played, QStringList{wav});
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // The files hold one byte "x" or don't exist. Each failure brings one message in the order
    // performed, and the list of sounds doesn't grow.
    perform(kind(ShowBitmap, file("bad.bmp")));
    perform(kind(ShowGif, folder() + "/none.gif"));
    perform(kind(PlayWave, file("bad.wav")));
    EXPECT_EQ(prompts.texts(),
              QStringList({"Error Reading File", "Error Reading File", "Can not play Wave File"}));
    EXPECT_EQ(played.size(), 1);

    // No action and the unassigned kind do nothing.
    perform(kind(NoAction));
    perform(kind(3));
    EXPECT_EQ(prompts.boxes.size(), 3);
}

TEST_F(LinkTargetTest, AJumpAnsweredNoLeavesTheWindowUntouched)
{
    ScriptedPrompter prompts;
    QImage map(50, 40, QImage::Format_RGB32);
    map.fill(Qt::blue);
    ASSERT_TRUE(map.save(folder() + "/other.bmp", "BMP"));
    // Puts a dot on the map and marks it modified, so there is unsaved work to lose. The jump asks
    // before it touches anything, and No leaves picture, flag, title and events alone.
    window->canvas().dot({5, 5}, qRgb(0, 0, 0));
    window->canvas().commit();
    window->setModified();
    window->setWindowTitle("mine.dng");
    const QImage before = window->canvas().committed();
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
    const QString dungeon = file("packed.dng", "not a picture");
    // The compression half of the codec stays empty. The expansion copies a prepared bitmap to the
    // destination, and QFile::copy fails if that file exists, so a temporary file left there would
    // show up as an error.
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
    // The picture is 50 by 40, so (49,39) is its last pixel and (50,40) already belongs to the
    // blank canvas around it.
    EXPECT_EQ(window->canvas().committed().pixel(49, 39), qRgb(0, 0, 255));
    EXPECT_EQ(window->canvas().committed().pixel(50, 40), qRgb(255, 255, 255));
    EXPECT_TRUE(window->isModified());

    // Clears the flag directly in the registry, so the next jump asks nothing and just the one
    // earlier question remains counted.
    designRegistry().document(window->slot()).Modified = false;
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_EQ(window->canvas().committed().pixel(29, 19), qRgb(0, 255, 0));
    // The pixel at (30,19) was blue from the first jump. White there shows that the canvas is
    // cleared before the smaller map is put in.
    EXPECT_EQ(window->canvas().committed().pixel(30, 19), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "mine.dng");
    // A jump replaces the picture alone: the title, the flag and the event that caused the jump
    // all stay.
    EXPECT_EQ(*record, kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_EQ(prompts.boxes.size(), 1);

    // A dungeon that can't be read, and the temporary file itself.
    const QImage kept = window->canvas().committed();
    // The second jump names the very file that expansion writes to, so it is turned down with a
    // critical message. Neither attempt may change the map or leave the view disabled.
    perform(kind(JumpToDungeon, folder() + "/missing.dng"));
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
    // Marks the last pixel with a colour of its own, so a map that loses its final row or column,
    // or comes out flipped, is noticed.
    map.setPixel(63, 47, qRgb(1, 2, 3));
    const QString dungeon = folder() + "/real.dng";
    QString error;
    ASSERT_TRUE(SaveDungeonFile(map, dungeon, &error)) << error.toStdString();
    // Makes sure the file can't be read as an ordinary picture; otherwise the jump could load it
    // directly and the expansion would go untested.
    ASSERT_TRUE(QImage(dungeon).isNull()); // compressed, no picture of its own
    // A leftover expansion is no obstacle.
    writeAll(LoadTemporaryFile(), "left from before");
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(window->canvas().committed().pixel(0, 0), qRgb(200, 100, 0));
    EXPECT_EQ(window->canvas().committed().pixel(63, 47), qRgb(1, 2, 3));
    EXPECT_EQ(window->canvas().committed().pixel(64, 47), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    // The jump must not change the current folder by itself unnoticed: once it is done, the
    // process stands in the data folder.
    EXPECT_EQ(QDir::currentPath(), folder());
}

TEST_F(LinkTargetTest, EventsOnADeviceOrAFifoAreToldWithoutWaitingAndTheProgramGoesOn)
{
    ScriptedPrompter prompts;
    WatchedFifo fifo((folder() + "/pipe").toStdString());
    ASSERT_TRUE(fifo.made());
    const QImage before = window->canvas().committed();
    // Each kind meets two paths that are no regular files: /dev/zero delivers bytes without end,
    // and a FIFO without a writer would block on opening. Both have to be refused with the kind's
    // usual message.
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
            prompts.boxes.clear();
            perform(kind(k.kind, path));
            ASSERT_EQ(prompts.boxes.size(), 1);
            EXPECT_EQ(prompts.boxes[0].text, k.message);
            EXPECT_EQ(prompts.boxes[0].type, k.type);
        }
    // Besides the messages, nothing may have been opened, played or loaded, no temporary file may
    // remain, and the windows have to be usable again.
    EXPECT_FALSE(fifo.opened());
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
    // The module lies in a folder of its own, so its copy of the table can be told from the
    // original by its path.
    ASSERT_TRUE(QDir().mkpath(folder() + "/module"));
    const QString module = folder() + "/module";
    *record = kind(DisplayTable, table, folder());

    // Saved as a module and loaded again: the event names the module's copy and folder.
    ASSERT_TRUE(SaveLinks(*window, module + "/cave.dng", module + "/", true));
    LoadLinks(*window, module + "/cave.dng", module);
    // Loading has replaced the records, so the pointer from SetUp is fetched again. The event also
    // has to be selected once more, because a load leaves none blinking.
    record = events->table().record(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Text[1], module + "/orcs.tbl");
    events->selectEvent(0);
    item("PRELINK")->trigger();
    QApplication::processEvents();
    TableMaker* maker = openTableMaker();
    ASSERT_NE(maker, nullptr);
    // The folder comes from the event's third text, which loading set to the module's folder.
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
    result.Text[0] = folder();
    // Names the table's kind and the random pick in Choice[1] and Choice[2], the places the setup
    // command fills after its questions. With these set, performing asks nothing further.
    result.Choice = {0, OneColumnChart, TrueRandom, 0};
    for (int i = 0; i < 20; ++i)
        perform(result);
    ASSERT_EQ(prompts.boxes.size(), 20);
    // The path goes into the pattern escaped, because the dot in its name would otherwise match
    // any character. The captured row ties the title to the text: row 4 must show "Orc 4".
    const QRegularExpression title("^" + QRegularExpression::escape(path) +
                                   " ROW:  ([1-6]) COL:  1$");
    for (const ScriptedPrompter::Box& box : prompts.boxes) {
        const QRegularExpressionMatch m = title.match(box.title);
        ASSERT_TRUE(m.hasMatch()) << box.title.toStdString();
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

    maker->setCurrentCell(1, 1);
    AnswerNextChooser(bmp);
    bitmapButton->click();
    // The cell stores the path behind a mark that tells its type: an apostrophe for a picture, an
    // at sign for a sound.
    EXPECT_EQ(maker->table().cell(1, 1), "'" + bmp);
    // The cell shows the picture, its column and row take the picture's size.
    EXPECT_EQ(maker->table().picture(1, 1).size(), QSize(24, 12));
    // Column width and row height are held in twips, 15 to a pixel here, so a picture of 24 by 12
    // pixels gives 360 and 180.
    EXPECT_EQ(maker->table().width(1), 24 * 15);
    EXPECT_EQ(maker->table().height(1), 12 * 15);
    maker->setCurrentCell(2, 1);
    AnswerNextChooser(wav);
    soundButton->click();
    EXPECT_EQ(maker->table().cell(2, 1), "@" + wav);
    // Activating the cell plays the sound it names. Choosing it did not, since the recorder holds
    // exactly one entry.
    maker->activateCell(2, 1);
    EXPECT_EQ(played, QStringList{wav});
}
