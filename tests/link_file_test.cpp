// The link file: writing, reading, module saves and damaged files.

#include "link_test_support.h"
#include "links/link_store.h"
#include "test_files.h"
#include "unprivileged.h"
#include "watched_fifo.h"
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

// ---- The link file --------------------------------------------------------------------------

TEST(LinkFile, NameIsTheFileNameUpToItsFirstDotThenLNK)
{
    // Dots in folder names must not count: /my.dir/cave.dng becomes /my.dir/cave.LNK and not
    // /my.LNK. Within the file name the first dot decides, so cave.tar.dng loses both of its
    // endings.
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

// The tests work on cave.dng in a fresh temporary directory. That file itself is never created,
// since the link functions need its path just to derive cave.LNK.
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
    // deleteCurrent works on the slot that CurrentEvent names, so this frees the middle one of the
    // three.
    table.CurrentEvent = 1;
    table.deleteCurrent();

    const LinkSaveReport report = WriteLinkFile(table, dungeon(), folder(), false);
    ASSERT_TRUE(report.written) << report.error.toStdString();
    const QByteArray bytes = linkBytes();
    // A free slot still takes up a full record of 214 bytes, so slot n begins at 214 * n and slot
    // 2 at 428. Dropping the free record would renumber the slots after it.
    ASSERT_EQ(bytes.size(), 3 * 214);
    // Each record opens with 16-bit numbers: the free mark at offset 0 (1 means free), the slot
    // number at 2 and the event kind at 4.
    EXPECT_EQ(int16At(bytes, 0), 0);
    EXPECT_EQ(int16At(bytes, 214), 1);
    EXPECT_EQ(int16At(bytes, 214 + 2), 1);
    EXPECT_EQ(int16At(bytes, 428), 0);
    EXPECT_EQ(int16At(bytes, 428 + 2), 2);
    EXPECT_EQ(int16At(bytes, 428 + 4), ShowTextFile);
    // Offset 206 holds left, top, width and height as little-endian 16-bit numbers, here 5, 6, 10
    // and 20. The marker was drawn from (5, 6) to (15, 26), so the file stores the size and not
    // the far corner.
    EXPECT_EQ(bytes.mid(428 + 206).toHex(), QByteArray("05000600"
                                                       "0a001400"));

    EventTable loaded;
    // An arbitrary count, different from the number of records, so that any counting during the
    // load would show.
    loaded.CreationCount = 7;
    const LinkLoadReport read = ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_TRUE(read.found);
    EXPECT_FALSE(read.damaged());
    EXPECT_EQ(loaded.SlotFree(), slotFree({0, 1, 0}));
    // Only slots in use have a marker, and they keep their own numbers: the third event is still
    // 2, not 1.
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
    // The choice and reserved fields get nonzero values, because a field lost in writing would
    // otherwise come back as the same zeros.
    r.Choice = {0, 2, 1, 2};
    r.Reserved1 = {1, 2, 3, 4};
    r.Reserved3 = {-5, 0, 0, 9};
    setUp(table, 0, r);
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    // Moving changes the marker alone. The save takes the rectangle from the marker, which is why
    // the second write stores 200, 150 although the record still says 0.
    table.moveMarker(0, {200, 150});
    EXPECT_EQ(table.record(0)->Left, 0); // the record is not touched by the move
    ASSERT_TRUE(WriteLinkFile(table, dungeon(), folder(), false).written);

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.marker(0), QRect(200, 150, 40, 30));
    // The event was built without a slot or rectangle, so these are filled in by hand: the size 40
    // by 30 from create and the position from the move.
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
    // This event keeps its table's folder in Text[0] and formulas in Text[2] and Text[3], while
    // the DisplayTable event below has the folder in Text[2]. Loading a module must tell them
    // apart, or it would overwrite a formula with a folder. Both link the same table, which tests
    // that it is converted once.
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
    // Text[1] is a 40-byte field at offset 46 of its record, so for slot 2 it starts at 428 + 46 =
    // 474; trimmed takes off the padding. The module flag at offset 184 is -1 in every record
    // here, even for the dice event, which names no file.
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
    // The folder field receives the folder as passed to ReadLinkFile, without a trailing slash,
    // while file names are joined to it with one.
    EXPECT_EQ(loaded.record(3)->Text[2], path("module"));
    // The flag is dropped once the names are joined, so the loaded table holds ordinary whole
    // paths.
    for (int s = 0; s < 4; ++s)
        EXPECT_FALSE(loaded.record(s)->isModule()) << s;

    // A plain save afterwards writes the whole paths and no module flag, so a second load
    // does not join them to the folder again.
    ASSERT_TRUE(WriteLinkFile(loaded, moduleDungeon, module, false).written);
    EventTable again;
    // A different folder is passed on purpose: if the names were joined once more, the path would
    // begin with /elsewhere.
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
    // Copied into the module's folder, this file would land on cave.LNK, the very link file the
    // save writes.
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
    // Clashes come in slot order. Slot 0 is not among them because its source already is the
    // target, so there is nothing to copy. The others would overwrite a file the module needs, so
    // they are left out of the copy.
    EXPECT_EQ(report.clashes,
              QStringList({path("a/door.wav"), path("b/door.wav"), path("a/cave.LNK")}));

    EventTable loaded;
    ReadLinkFile(loaded, dungeon(), dir.path());
    EXPECT_EQ(loaded.record(0)->Text[1], dir.path() + "/door.wav");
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
    EventTable table;
    create(table, {0, 0}, {10, 10});
    setUp(table, 0, event(PlayWave, {}, path("src/roar.wav")));
    // Declared outside the block so that the report can be checked after the restricted user is
    // gone.
    LinkSaveReport report;
    {
        // Root is not held back by file modes, so the save runs while this object is alive;
        // otherwise the read-only file could be overwritten and the test would prove nothing.
        Unprivileged user;
        ASSERT_TRUE(user.active());
        report = WriteLinkFile(table, dungeon(), folder(), true);
    }
    // A linked file that cannot be copied does not fail the save: the link file is written, and
    // the report names the source with the system's reason.
    EXPECT_TRUE(report.written) << report.error.toStdString();
    EXPECT_EQ(readAll(path("roar.wav")), "theirs");
    EXPECT_EQ(report.notCopied, QStringList({path("src/roar.wav") + ": Permission denied"}));
}

TEST_F(LinkFileTest, TextsTooLongForTheirFieldsAreToldAndCut)
{
    EventTable table;
    create(table, {0, 0}, {5, 5});
    // The path has 48 characters and its field holds 40. The cut falls right after "/sounds/", so
    // the file name is lost entirely, which is why the report must give the whole text.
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
    // The link name derived from cave.LNK is cave.LNK again, so an unguarded save would replace
    // the dungeon with link records.
    writeAll(path("cave.LNK"), "the dungeon");
    EventTable table;
    const LinkSaveReport report = WriteLinkFile(table, path("cave.LNK"), folder(), false);
    EXPECT_FALSE(report.written);
    EXPECT_FALSE(report.error.isEmpty());
    EXPECT_EQ(readAll(path("cave.LNK")), "the dungeon");
}

// Opening a FIFO for reading normally blocks until a writer appears, so the kind of file must be
// checked before it is opened. The last expectation confirms that no open took place.
TEST_F(LinkFileTest, ALinkFileThatIsAFifoOrAFolderIsFoundUnreadableWithoutWaiting)
{
    WatchedFifo fifo(path("cave.LNK").toStdString());
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QDir().mkdir(path("hall.LNK")));
    for (const QString& map : {dungeon(), path("hall.dng")}) {
        SCOPED_TRACE(map.toStdString());
        EventTable table;
        // A marker from an earlier dungeon must disappear even when the new link file cannot be
        // read, or the old events would sit on the new map.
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
    LinkLoadReport report = ReadLinkFile(table, dungeon(), dir.path());
    EXPECT_FALSE(report.found);
    // With no records to load, the table goes back to two free slots, whatever it held before;
    // here three used slots shrink to two. CreationCount keeps its 3.
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_TRUE(table.markerOrder().isEmpty());
    EXPECT_EQ(table.CreationCount, 3);

    // Zero bytes is a whole number of records, namely none, so the file counts as found but not as
    // damaged.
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
    // Builds a record directly, without an EventTable, so that kinds, sizes and free marks a table
    // might not produce can be put in the bytes.
    auto in = [](qint16 kind, QRect area, qint16 freeMark = 0) {
        EventRecord r = event(kind, {}, "/x/y.wav");
        r.FreeMark = freeMark;
        r.Left = qint16(area.left());
        r.Top = qint16(area.top());
        r.Width = qint16(area.width());
        r.Height = qint16(area.height());
        return r;
    };
    // The -1 in Flags[1] marks the record as a module's, so its name is to be joined to the
    // module's folder. Such a name must stay inside that folder, hence the refusals below for
    // "..", slashes and backslashes.
    auto module = [&](const QString& name, qint16 kind = PlayWave) {
        EventRecord r = in(kind, {0, 0, 5, 5});
        r.Text[1] = name;
        r.Flags[1] = -1;
        return r;
    };
    // An area needs to touch the canvas, not lie within it: 5 pixels from -3 reach to 1 and pass,
    // while 5 pixels from -30 end at -26 and do not. The dice formula "1D6/2" keeps its slash
    // because it is no file name.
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
        // A good record goes first to show that a refused neighbour does not spoil it. The result
        // still has two entries, the second one empty, so a refusal never shifts the slots.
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
    // Slot 1 is refused for its kind, and the 100 bytes at the end are too few for another record
    // of 214, so they are counted as extra. The third record still loads into slot 2.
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
    // Which records happen to pass in a picture's bytes is not fixed here, and there may be none.
    // What matters is that anything loaded has a valid kind.
    for (int slot : table.markerOrder())
        EXPECT_TRUE(IsEventKind(table.record(slot)->Kind));
}
