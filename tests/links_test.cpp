#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/drawing_state.h"
#include "common/prompter.h"
#include "common/settings.h"
#include "common/window_openers.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"
#include "file_dialog_driver.h"
#include "links/event_record.h"
#include "links/event_table.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_store.h"
#include "links/links_feature.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"
#include "tables/table_model.h"
#include "tables/table_result.h"
#include "test_files.h"
#include "tools/tool_selection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

/** An event of kind with its four texts. */
EventRecord event(qint16 kind, const QString& t0 = {}, const QString& t1 = {},
                  const QString& t2 = {}, const QString& t3 = {})
{
    EventRecord r;
    r.Kind = kind;
    r.Text = {t0, t1, t2, t3};
    return r;
}

/** Creates an event spanning p and q; fails the test when the table refuses it. */
int create(EventTable& table, QPoint p, QPoint q)
{
    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Started);
    const int slot = table.CurrentEvent;
    EXPECT_TRUE(table.finishCreation(p, q));
    return slot;
}

/** Puts kind and texts into the record of slot, as a setup command does. */
void setUp(EventTable& table, int slot, const EventRecord& r)
{
    EventRecord* target = table.record(slot);
    ASSERT_NE(target, nullptr);
    const qint16 keep = target->Slot;
    *target = r;
    target->Slot = keep;
}

qint16 int16At(const QByteArray& bytes, int offset)
{
    return qint16(quint8(bytes[offset]) | quint8(bytes[offset + 1]) << 8);
}

QList<qint16> slotFree(std::initializer_list<int> values)
{
    QList<qint16> list;
    for (int v : values)
        list.append(qint16(v));
    return list;
}

} // namespace

// ---- The record -----------------------------------------------------------------------------

TEST(EventRecord, FieldsLieAtTheirOffsetsIn214Bytes)
{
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
    const int ints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 11, 12, 13, 14, 15, 16, 17, 18, 19, -20};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(int16At(bytes, 166 + 2 * i), ints[i]) << "integer " << i;
    EXPECT_EQ(bytes.mid(206).toHex(), QByteArray("0a00feff2c013412"));
    EXPECT_EQ(ReadEventRecord(bytes), r);
}

TEST(EventRecord, TextsAreCutTo40AndReadWithoutTrailingBlanksOrNuls)
{
    const QString long50 = QString(50, QLatin1Char('x'));
    const QByteArray bytes = WriteEventRecord(event(PlayWave, {}, long50, "a b  "));
    EXPECT_EQ(bytes.mid(46, 40), QByteArray(40, 'x'));
    const EventRecord back = ReadEventRecord(bytes);
    EXPECT_EQ(back.Text[1], QString(40, QLatin1Char('x')));
    EXPECT_EQ(back.Text[2], "a b");
    EXPECT_EQ(back.Text[0], "");

    QByteArray nuls = bytes;
    nuls.replace(6, 40, QByteArray("ab").leftJustified(40, '\0'));
    EXPECT_EQ(ReadEventRecord(nuls).Text[0], "ab");
}

// ---- Slots and creation -------------------------------------------------------------------

TEST(EventTable, ANewTableTakesSlotsZeroAndOneThenAppends)
{
    EventTable table;
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(table.CurrentEvent, 0);
    EXPECT_EQ(table.CreationCount, 0);
    EXPECT_EQ(create(table, {1, 1}, {5, 5}), 0);
    EXPECT_EQ(create(table, {9, 9}, {2, 3}), 1);
    EXPECT_EQ(create(table, {20, 20}, {30, 30}), 2);
    EXPECT_EQ(table.SlotFree(), slotFree({0, 0, 0}));
    EXPECT_EQ(table.CreationCount, 3);
    EXPECT_EQ(table.marker(1), QRect(2, 3, 7, 6));
    ASSERT_NE(table.record(2), nullptr);
    EXPECT_EQ(table.record(2)->Slot, 2);
    EXPECT_EQ(table.record(2)->Kind, NoAction);
}

TEST(EventTable, TheLimitRefusesNewSlotsButNotReusedOnes)
{
    EventTable table;
    for (int i = 0; i < 200; ++i)
        create(table, {0, 0}, {4, 4});
    EXPECT_EQ(table.CreationCount, 200);
    EXPECT_EQ(table.highestSlot(), 199);

    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Refused);
    EXPECT_EQ(table.highestSlot(), 199);
    EXPECT_EQ(table.CurrentEvent, 199);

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
    EventTable table;
    for (int i = 0; i < 4; ++i)
        create(table, {10 * i, 0}, {10 * i + 5, 5});
    setUp(table, 1, event(PlayWave, {}, "/snd/door.wav"));
    setUp(table, 2, event(RollDice, {}, "3D6"));
    setUp(table, 3, event(ShowBitmap, {}, "/pics/orc.bmp"));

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
    const struct
    {
        QPoint p, q;
    } clicks[] = {{{5, 5}, {5, 5}}, {{5, 5}, {5, 9}}, {{5, 5}, {9, 5}}};
    for (const auto& c : clicks) {
        EventTable table;
        create(table, {0, 0}, {3, 3});
        create(table, {0, 0}, {3, 3});
        ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
        EXPECT_EQ(table.CurrentEvent, 2);
        EXPECT_FALSE(table.finishCreation(c.p, c.q));
        EXPECT_EQ(table.SlotFree(), slotFree({0, 0})); // the appended slot goes again
        EXPECT_EQ(table.CreationCount, 2);
        EXPECT_FALSE(table.marker(2));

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
    EventTable table;
    ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started); // the tool changed mid-drag
    ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
    EXPECT_EQ(table.CurrentEvent, 0);
    EXPECT_TRUE(table.finishCreation({0, 0}, {2, 2}));
    EXPECT_EQ(table.SlotFree(), slotFree({0, 1}));
}

TEST(EventTable, TheTopmostMarkerTakesAPressAndMovingLeavesTheRecord)
{
    EventTable table;
    create(table, {0, 0}, {20, 20});
    create(table, {10, 10}, {30, 30});
    EXPECT_EQ(table.markerAt({15, 15}), 1);
    EXPECT_EQ(table.markerAt({5, 5}), 0);
    EXPECT_EQ(table.markerAt({19, 19}), 1);
    EXPECT_EQ(table.markerAt({30, 30}), -1); // the right and bottom edges are outside
    EXPECT_EQ(table.markerAt({40, 5}), -1);

    const EventRecord before = *table.record(1);
    table.moveMarker(1, {100, 120});
    EXPECT_EQ(table.marker(1), QRect(100, 120, 20, 20));
    EXPECT_EQ(*table.record(1), before);
}

// ---- The link file --------------------------------------------------------------------------

TEST(LinkFile, NameIsTheFileNameUpToItsFirstDotThenLNK)
{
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
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    /** The folder of the temporary directory with a trailing "/". */
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString dungeon() const { return path("cave.dng"); }
    QByteArray linkBytes() const { return readAll(path("cave.LNK")); }
};

TEST_F(LinkFileTest, ThreeSlotsWithTheMiddleOneFreeLoadAsThey)
{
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
    EXPECT_EQ(bytes.mid(428 + 206).toHex(), QByteArray("05000600"
                                                       "0a001400"));

    EventTable loaded;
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
    EventTable table;
    create(table, {0, 0}, {40, 30});
    EventRecord r = event(ShowTableResult, "/t", "/t/loot.tbl", "1D6", "1D4");
    r.Choice = {0, 2, 1, 2};
    r.Reserved1 = {1, 2, 3, 4};
    r.Reserved3 = {-5, 0, 0, 9};
    setUp(table, 0, r);
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    table.moveMarker(0, {200, 150});
    EXPECT_EQ(table.record(0)->Left, 0); // the record is not touched by the move
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.marker(0), QRect(200, 150, 40, 30));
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
    QDir().mkpath(path("src"));
    QDir().mkpath(path("module"));
    writeAll(path("src/loot.tbl"), "table bytes");
    writeAll(path("src/roar.wav"), "wave bytes");
    EventTable table;
    create(table, {0, 0}, {10, 10});
    create(table, {20, 0}, {30, 10});
    create(table, {40, 0}, {50, 10});
    create(table, {60, 0}, {70, 10});
    setUp(table, 0, event(RollDice, {}, "3D6+2"));
    setUp(table, 1, event(ShowTableResult, path("src"), path("src/loot.tbl"), "1D6", "2D4"));
    setUp(table, 2, event(PlayWave, {}, path("src/roar.wav")));
    setUp(table, 3, event(DisplayTable, {}, path("src/loot.tbl"), path("src")));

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

    const QByteArray bytes = readAll(module + "cave.LNK");
    ASSERT_EQ(bytes.size(), 4 * 214);
    const struct
    {
        int slot;
        QByteArray text1;
    } stored[] = {{0, "3D6+2"}, {1, "loot.tbl"}, {2, "roar.wav"}, {3, "loot.tbl"}};
    for (const auto& s : stored) {
        EXPECT_EQ(bytes.mid(214 * s.slot + 46, 40).trimmed(), s.text1) << s.slot;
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
    EXPECT_EQ(loaded.record(3)->Text[2], path("module"));
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(loaded.record(s)->isModule()) << s;

    // A plain save afterwards writes the whole paths and no module flag, so a second load
    // does not join them to the folder again.
    ASSERT_TRUE(WriteLinkFile(loaded, moduleDungeon, module, false).written);
    EventTable again;
    ReadLinkFile(again, moduleDungeon, "/elsewhere");
    EXPECT_EQ(again.record(2)->Text[1], module + "roar.wav");
}

TEST_F(LinkFileTest, AModuleSavedIntoItsOwnFolderKeepsItsFilesAndNamesClashesAreTold)
{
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

    const LinkSaveReport report = WriteLinkFile(table, dungeon(), folder(), true);
    ASSERT_TRUE(report.written);
    EXPECT_EQ(readAll(path("door.wav")), "module's own door");
    EXPECT_EQ(report.clashes,
              QStringList({path("a/door.wav"), path("b/door.wav"), path("a/cave.LNK")}));

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.record(0)->Text[1], dir.path() + "/door.wav");
    EXPECT_EQ(loaded.record(1)->Text[1], path("a/door.wav")); // kept whole, not joined
    EXPECT_EQ(loaded.record(2)->Text[1], path("b/door.wav"));
}

TEST_F(LinkFileTest, TextsTooLongForTheirFieldsAreToldAndCut)
{
    EventTable table;
    create(table, {0, 0}, {5, 5});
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
    writeAll(path("cave.LNK"), "the dungeon");
    EventTable table;
    const LinkSaveReport report = WriteLinkFile(table, path("cave.LNK"), folder(), false);
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_EQ(readAll(path("cave.LNK")), "the dungeon");
}

TEST_F(LinkFileTest, MissingAndEmptyFilesLeaveTwoFreeSlots)
{
    EventTable table;
    create(table, {0, 0}, {5, 5});
    create(table, {0, 0}, {5, 5});
    create(table, {0, 0}, {5, 5});
    LinkLoadReport report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_FALSE(report.found);
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_TRUE(table.markerOrder().isEmpty());
    EXPECT_EQ(table.CreationCount, 3);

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
    auto in = [](qint16 kind, QRect area, qint16 freeMark = 0) {
        EventRecord r = event(kind, {}, "/x/y.wav");
        r.FreeMark = freeMark;
        r.Left = qint16(area.left());
        r.Top = qint16(area.top());
        r.Width = qint16(area.width());
        r.Height = qint16(area.height());
        return r;
    };
    auto module = [&](const QString& name, qint16 kind = PlayWave) {
        EventRecord r = in(kind, {0, 0, 5, 5});
        r.Text[1] = name;
        r.Flags[1] = -1;
        return r;
    };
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
    for (int slot : table.markerOrder())
        EXPECT_TRUE(IsEventKind(table.record(slot)->Kind));
}

// ---- The design window's events ---------------------------------------------------------------

class LinkWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = settings();
        settings().WID = 6;
        settings().HEI = 6;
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
        RegisterLinks(); // tests of other features may have taken its hooks away
    }

    void TearDown() override
    {
        SelectTool(ToolKind::Draw);
        drawingState().LinkGuard = 0;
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
        QStringList names;
        for (const LinkKindItem& k : LinkKindItems())
            if (item(QLatin1String(k.name))->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    /** An event made by the event-area tool's press at p and release at q. */
    int makeEvent(QPoint p, QPoint q)
    {
        EXPECT_TRUE(events->beginArea(p));
        events->finishArea(p, q);
        return events->table().CurrentEvent;
    }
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
    QStringList list;
    for (const QAction* a : menu->actions())
        list << a->text();
    return list;
}

TEST_F(LinkWindowTest, TheLinkMenuHoldsItsItemsInOrderAndStartsEnabledWithNothingChecked)
{
    EXPECT_EQ(linkMenu()->title(), "&Link");
    EXPECT_EQ(captions(linkMenu()), QStringList({"&Preform Link", "&Delete Link", "&Setup Link"}));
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
        events->ShowKindInMenu(2);
        events->ShowKindInMenu(c.kind);
        EXPECT_EQ(checkedItems(), c.item ? QStringList({c.item}) : QStringList()) << c.kind;
    }
    events->ClearKindMenu();
    EXPECT_TRUE(checkedItems().isEmpty());
}

TEST_F(LinkWindowTest, AKindItemWithoutItsCommandKeepsTheMarks)
{
    events->ShowKindInMenu(ShowBitmap);
    item("LPLAYWAV")->trigger();
    item("LSHOWBITMAP")->trigger();
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));

    int calls = 0;
    SetLinkCommandHandler("LPLAYWAV", [&](DesignWindow& w) {
        EXPECT_EQ(&w, window);
        ++calls;
    });
    item("LPLAYWAV")->trigger();
    SetLinkCommandHandler("LPLAYWAV", {});
    EXPECT_EQ(calls, 1);
}

TEST_F(LinkWindowTest, MakingAnEventShowsItsBlinkingMarkerAndLeavesTheDungeonUnmodified)
{
    events->ShowKindInMenu(RollDice);
    const int slot = makeEvent({40, 30}, {10, 60});
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(events->table().marker(0), QRect(10, 30, 30, 30));
    EXPECT_TRUE(events->blinking());
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_FALSE(window->isModified());

    QImage image = shown();
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(39, 59), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 45), qRgb(255, 255, 255)); // border only
    EXPECT_EQ(image.pixel(40, 60), qRgb(255, 255, 255));
    EXPECT_EQ(window->canvas().drawn().pixel(10, 30), qRgb(255, 255, 255)); // not in the map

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
    events->table().CreationCount = 200;
    makeEvent({0, 0}, {5, 5}); // slot 0 is free: no count check
    makeEvent({0, 0}, {5, 5});
    EXPECT_FALSE(events->beginArea({20, 20}));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Can not Create anymore Events");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));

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
    QSignalSpy ticks(&events->blinkTimer(), &QTimer::timeout);
    QTest::qWait(350);
    ASSERT_GE(ticks.count(), 1);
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
    QObject::connect(view, &CanvasView::mousePressed, [&] { ++canvasPresses; });

    QTest::mousePress(view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(events->table().CurrentEvent, 0);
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
    SelectTool(ToolKind::EventArea);
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_TRUE(view->hasOverlayLayer(CanvasView::RubberBand));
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
    SelectTool(ToolKind::EventArea);
    drawingState().LinkGuard = 1;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_EQ(events->table().SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(events->table().CreationCount, 0);
}

TEST_F(LinkWindowTest, TheToolIsRefusedAtTheLimitWithoutARubberBand)
{
    ScriptedPrompter prompts;
    SelectTool(ToolKind::EventArea);
    events->table().CreationCount = 200;
    for (int i = 0; i < 2; ++i) {
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10 + 30 * i));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 20 + 30 * i));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(prompts.texts(), QStringList({"Can not Create anymore Events"}));
    EXPECT_FALSE(view->hasOverlayLayer(CanvasView::RubberBand));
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
        ClearFileDialogAnswers();
        LinkWindowTest::TearDown();
    }
    /** A "Show Bitmap" event, current and blinking. */
    EventRecord& bitmapEvent()
    {
        const int slot = makeEvent({10, 10}, {60, 50});
        EventRecord& r = *events->table().record(slot);
        r.Kind = ShowBitmap;
        r.Text[1] = "/pics/orc.bmp";
        events->ShowKindInMenu(ShowBitmap);
        return r;
    }
    QString file(const QString& name) const
    {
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
    QTimer::singleShot(0, [&] {
        guardWhileOpen = drawingState().LinkGuard;
        checkedWhileOpen = checkedItems();
    });
    item("LTEXTFILE")->trigger();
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
        const EventRecord& r = bitmapEvent();
        AnswerNextFileDialog(path);
        item(c.item)->trigger();
        EXPECT_EQ(r.Kind, c.kind) << c.item;
        EXPECT_EQ(r.Text[1], path) << c.item;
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
    EXPECT_EQ(r.Text[1], " 3D 6");
    EXPECT_EQ(r.Text[2], ""); // dice leave the folder text alone
    EXPECT_EQ(checkedItems(), QStringList({"LROLLDICE"}));
}

TEST_F(LinkSetupTest, WithoutACurrentEventNothingOpens)
{
    makeEvent({10, 10}, {60, 50});
    events->deleteLink();
    events->ShowKindInMenu(ShowGif);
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
    makeEvent({10, 10}, {60, 50});
    events->table().record(0)->Kind = RollDice;
    events->table().record(0)->Text[1] = "2D6";
    makeEvent({100, 10}, {160, 50});
    *events->table().record(1) = event(ShowTableResult, dir.path(), table, "1D6", "");
    events->table().record(1)->Choice = {0, 2, 2, 0};

    AnswerNextFileDialog(dir.filePath("maps/cave.dng"));
    SaveDungeon(*window);
    EXPECT_EQ(readAll(dir.filePath("maps/cave.LNK")).size(), 2 * 214);

    AnswerNextFileDialogAsModule(dir.filePath("module/cave.dng"));
    SaveDungeon(*window);
    TableData converted;
    ASSERT_TRUE(
        LoadTable(converted, dir.filePath("module/loot.tbl"), dir.filePath("module"), &error))
        << error.toStdString();
    EXPECT_EQ(converted.cell(1, 1), "Gold");
    const QByteArray moduleLinks = readAll(dir.filePath("module/cave.LNK"));
    ASSERT_EQ(moduleLinks.size(), 2 * 214);
    EXPECT_EQ(moduleLinks.mid(214 + 46, 40).trimmed(), "loot.tbl");

    // Loaded into a window of its own, the module's events point into its folder.
    events->table().CurrentEvent = 0;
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
    QTimer select;
    QObject::connect(&select, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != "Form13" || !w->isVisible() || answers.isEmpty())
                continue;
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
    EXPECT_EQ(r.Choice[1], OneColumnChart);
    EXPECT_EQ(r.Choice[2], TrueRandom);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));

    // A file that is no table is told and the event stays as it was.
    ScriptedPrompter prompts;
    const EventRecord before = r;
    AnswerNextFileDialog(file("notes.txt"));
    item("LSHOWRESULTSOFTABLE")->trigger();
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(r, before);
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWRESULTSOFTABLE"}));
}
