// The event record and the event table: record fields, slots and creating events.

#include "link_test_support.h"
#include <gtest/gtest.h>

using namespace orvane;

// ---- The record -----------------------------------------------------------------------------

TEST(EventRecord, FieldsLieAtTheirOffsetsIn214Bytes)
{
    // Each field gets its own value, some of them negative, so a swapped field or a lost sign
    // shows up below.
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
    // The sizes add up to the total: three 16-bit integers fill bytes 0 to 5, four texts of 40
    // bytes reach 166, twenty integers reach 206, and the four rectangle values end at 214.
    EXPECT_EQ(int16At(bytes, 0), 0);
    EXPECT_EQ(int16At(bytes, 2), 3);
    EXPECT_EQ(int16At(bytes, 4), 9);
    EXPECT_EQ(bytes.mid(6, 40), QByteArray("/tables").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(46, 40), QByteArray("/tables/orcs.tbl").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(86, 40), QByteArray("1D6").leftJustified(40, ' '));
    EXPECT_EQ(bytes.mid(126, 40), QByteArray("2D4").leftJustified(40, ' '));
    // The groups of four follow one another as Choice, Reserved1, Flags, Reserved2 and Reserved3,
    // so integer 9 is the second flag, -1, at byte 166 + 18 = 184.
    const int ints[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, -1, 11, 12, 13, 14, 15, 16, 17, 18, 19, -20};
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(int16At(bytes, 166 + 2 * i), ints[i]) << "integer " << i;
    // Integers are stored low byte first: 10 is 0a00, -2 is feff, 300 (0x012c) is 2c01 and 0x1234
    // is 3412.
    EXPECT_EQ(bytes.mid(206).toHex(), QByteArray("0a00feff2c013412"));
    EXPECT_EQ(ReadEventRecord(bytes), r);
}

TEST(EventRecord, TextsAreCutTo40AndReadWithoutTrailingBlanksOrNuls)
{
    const QString long50 = QString(50, QLatin1Char('x'));
    // Padding blanks cannot be told from typed ones, so "a b  " comes back as "a b": the inner
    // blank survives and the last two are lost.
    const QByteArray bytes = WriteEventRecord(event(PlayWave, {}, long50, "a b  "));
    EXPECT_EQ(bytes.mid(46, 40), QByteArray(40, 'x'));
    const EventRecord back = ReadEventRecord(bytes);
    EXPECT_EQ(back.Text[1], QString(40, QLatin1Char('x')));
    EXPECT_EQ(back.Text[2], "a b");
    EXPECT_EQ(back.Text[0], "");

    // Bytes 6 to 45 hold the first text. Padding it with NULs instead of blanks must read back the
    // same.
    QByteArray nuls = bytes;
    nuls.replace(6, 40, QByteArray("ab").leftJustified(40, '\0'));
    EXPECT_EQ(ReadEventRecord(nuls).Text[0], "ab");
}

// ---- Slots and creation -------------------------------------------------------------------

TEST(EventTable, ANewTableTakesSlotsZeroAndOneThenAppends)
{
    EventTable table;
    // A 1 marks a free slot and a 0 a taken one, so a new table starts with two free slots.
    EXPECT_EQ(table.SlotFree(), slotFree({1, 1}));
    EXPECT_EQ(table.CurrentEvent, 0);
    EXPECT_EQ(table.CreationCount, 0);
    EXPECT_EQ(create(table, {1, 1}, {5, 5}), 0);
    // The corners come in reverse order here. The marker is still put upright: left 2, top 3,
    // width 9 - 2 = 7, height 9 - 3 = 6.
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

    // With 200 slots taken a press is refused, and neither the slots nor the current event change.
    EXPECT_EQ(table.beginCreation(), EventTable::Begin::Refused);
    EXPECT_EQ(table.highestSlot(), 199);
    EXPECT_EQ(table.CurrentEvent, 199);

    // Freeing slot 17 lets one more creation through although 200 were already counted. The count
    // then reaches 201, because it counts creations and not the events that exist.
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
    // Slots 1 to 3 get different kinds and texts, so a deletion that moved records along or
    // cleared the wrong one would be noticed.
    setUp(table, 1, event(PlayWave, {}, "/snd/door.wav"));
    setUp(table, 2, event(RollDice, {}, "3D6"));
    setUp(table, 3, event(ShowBitmap, {}, "/pics/orc.bmp"));

    // deleteCurrent works on CurrentEvent, so the slot has to be chosen first.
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
    // A single point, a box without width and a box without height: none of them encloses an area.
    const struct
    {
        QPoint p, q;
    } clicks[] = {{{5, 5}, {5, 5}}, {{5, 5}, {5, 9}}, {{5, 5}, {9, 5}}};
    for (const auto& c : clicks) {
        EventTable table;
        create(table, {0, 0}, {3, 3});
        create(table, {0, 0}, {3, 3});
        // Both first slots are taken, so this press appends slot 2, which must vanish again when
        // the creation fails.
        ASSERT_EQ(table.beginCreation(), EventTable::Begin::Started);
        EXPECT_EQ(table.CurrentEvent, 2);
        EXPECT_FALSE(table.finishCreation(c.p, c.q));
        EXPECT_EQ(table.SlotFree(), slotFree({0, 0})); // the appended slot goes again
        EXPECT_EQ(table.CreationCount, 2);
        EXPECT_FALSE(table.marker(2));

        // Now slot 0 is free and the press reuses it. After the failure it stays in the table,
        // marked free, since slot 1 behind it is in use.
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
    // The first press still holds slot 0. The second gives it back before choosing, so it gets
    // slot 0 again and not slot 1.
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
    // The two markers overlap from 10 to 19 on both axes. There the higher slot wins, and (5, 5)
    // lies in the first marker alone.
    EXPECT_EQ(table.markerAt({15, 15}), 1);
    EXPECT_EQ(table.markerAt({5, 5}), 0);
    EXPECT_EQ(table.markerAt({19, 19}), 1);
    EXPECT_EQ(table.markerAt({30, 30}), -1); // the right and bottom edges are outside
    EXPECT_EQ(table.markerAt({40, 5}), -1);

    const EventRecord before = *table.record(1);
    // The point is the new top left corner, and the size of 20 by 20 is kept.
    table.moveMarker(1, {100, 120});
    EXPECT_EQ(table.marker(1), QRect(100, 120, 20, 20));
    EXPECT_EQ(*table.record(1), before);
}
