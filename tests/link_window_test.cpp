// A design window's events: the Link menu, markers, blinking and the event-area tool.

#include "common/drawing_state.h"
#include "link_test_support.h"
#include "link_window_fixture.h"
#include "design/design_windows.h"
#include "links/link_file.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "tools/rubber_band_tool.h"
#include "tools/tool_selection.h"
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

// Drives the link events of one design window through menu actions, mouse input on the canvas view
// and direct calls, then checks the event table, the menu marks and the painted markers. The
// table's CurrentEvent ties these together: it names the slot that blinks, that Delete Link
// empties and whose kind is marked in the menu when a marker is pressed. Making an event takes two
// steps, a begin at the press and a finish at the release, and several tests stop between them or
// have one refused. Most blinking is stepped by calling blink(), so that results do not hang on
// timing.
QStringList captions(const QMenu* menu)
{
    QStringList list;
    for (const QAction* a : menu->actions())
        list << a->text();
    return list;
}

} // namespace

TEST_F(LinkWindowTest, TheLinkMenuHoldsItsItemsInOrderAndStartsEnabledWithNothingChecked)
{
    EXPECT_EQ(linkMenu()->title(), "&Link");
    EXPECT_EQ(captions(linkMenu()), QStringList({"&Preform Link", "&Delete Link", "&Setup Link"}));
    // captions() lists just the direct actions of a menu, with a submenu as one entry, so each
    // level is fetched and compared by itself.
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
    // In SlotFree a 1 marks a free slot and a 0 one in use. A new table reports two free slots;
    // after one event the list reads {0, 1}.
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
        // Roll Dice is marked before each case so that there is a mark to remove. Without it,
        // kinds 0 and 3 would pass even if ShowKindInMenu left the menu untouched.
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
    // Qt toggles a checkable action when it is triggered. Play WAV would therefore gain a mark and
    // Show Bitmap would lose its own, so the two triggers test that both changes are undone.
    item("LPLAYWAV")->trigger();
    item("LSHOWBITMAP")->trigger();
    EXPECT_EQ(checkedItems(), QStringList({"LSHOWBITMAP"}));

    // The kind items are design commands: one registered again runs in the windows after it.
    DesignWindow* second = nullptr;
    int calls = 0;
    // The handler captures second by reference because the window it must be given is opened only
    // after the registration. The trigger has to come after that assignment.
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
    // A mark is set beforehand so that the empty list checked below shows that making an event
    // clears it.
    events->ShowKindInMenu(RollDice);
    const int slot = makeEvent({40, 30}, {10, 60});
    EXPECT_EQ(slot, 0);
    // The corners may come in any order: from (40, 30) and (10, 60) the smaller coordinates give
    // the top left (10, 30), and the differences give 30 by 30.
    EXPECT_EQ(events->table().marker(0), QRect(10, 30, 30, 30));
    EXPECT_TRUE(events->blinking());
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_FALSE(window->isModified());

    QImage image = shown();
    // The marker covers x 10 to 39 and y 30 to 59, so these two pixels are opposite border corners
    // and (40, 60) lies just outside.
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(39, 59), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 45), qRgb(255, 255, 255)); // border only
    EXPECT_EQ(image.pixel(40, 60), qRgb(255, 255, 255));
    EXPECT_EQ(window->canvas().drawn().pixel(10, 30), qRgb(255, 255, 255)); // not in the map

    // A new marker starts with its border shown, so the first step hides it and the second brings
    // it back.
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
    // The count is raised by hand to avoid making 200 events. The next two still take free slots 0
    // and 1 and bring it to 202; the third attempt finds no free slot and is refused.
    events->table().CreationCount = 200;
    makeEvent({0, 0}, {5, 5}); // slot 0 is free: no count check
    makeEvent({0, 0}, {5, 5});
    EXPECT_FALSE(events->beginArea({20, 20}));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Can not Create anymore Events");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));

    // deleteLink() works on CurrentEvent. Emptying slot 1 lets a creation begin again although the
    // count is still 202.
    events->table().CurrentEvent = 1;
    events->deleteLink();
    ASSERT_TRUE(events->beginArea({9, 9}));
    // Press and release share x = 9, so the area has no width and no event results. Slot 1 stays
    // free, and neither the deletion nor this attempt changes the count.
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
    // Deleting removes the marker at once but leaves CurrentEvent on the emptied slot and the
    // timer running. The next tick finds no marker there, stops the blinking and disables the Link
    // menu.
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
    // The spy counts from a state in which the border is shown, so an even number of ticks means
    // shown and an odd one hidden. Three ticks, for example, give hidden, shown, hidden.
    QSignalSpy ticks(&events->blinkTimer(), &QTimer::timeout);
    // About three ticks of 100 ms fit in, but a busy machine may deliver fewer. The checks
    // therefore use the parity of the count instead of a fixed number.
    QTest::qWait(350);
    ASSERT_GE(ticks.count(), 1);
    EXPECT_EQ(events->borderShown(1), ticks.count() % 2 == 0);
    EXPECT_EQ(shown().pixel(30, 0) == qRgb(0, 0, 0), events->borderShown(1));
    EXPECT_TRUE(events->borderShown(0)); // only the current marker blinks
    // Deselecting can fall in the hidden half of a blink, so it has to show the border again or
    // the marker would stay invisible.
    events->DeselectEvent();
    EXPECT_TRUE(events->borderShown(1));
}

TEST_F(LinkWindowTest, PressingAMarkerSelectsItAndDraggingMovesItByTheGrabOffset)
{
    makeEvent({10, 10}, {40, 30});
    makeEvent({100, 100}, {150, 140});
    events->table().record(0)->Kind = PlayWave;
    // The event made last is still current; deselecting first means that the selection seen below
    // comes from the press.
    events->DeselectEvent();

    // The press at (15, 12) grabs the marker 5 right of and 2 below its corner (10, 10). The
    // release at (205, 82) less that offset puts the corner at (200, 80), with the size kept.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(15, 12));
    EXPECT_EQ(events->table().CurrentEvent, 0);
    EXPECT_EQ(checkedItems(), QStringList({"LPLAYWAV"}));
    EXPECT_TRUE(events->blinking());
    EXPECT_EQ(events->draggedSlot(), 0);
    QTest::mouseMove(view, QPoint(60, 70));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(205, 82));
    EXPECT_EQ(events->draggedSlot(), -1);
    EXPECT_EQ(events->table().marker(0), QRect(200, 80, 30, 20));
    // The move changes the marker's rectangle and leaves the record's Left as it was, so the
    // current position must be read from marker().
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
    // (120, 120) lies in the second marker, which becomes current and shows its kind in the menu
    // while slot 0 is the one being dragged. CurrentEvent therefore cannot tell which marker is on
    // the move.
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
    // Tools get their presses from this signal, so a count of zero shows that the marker kept the
    // right press to itself.
    QObject::connect(view, &CanvasView::mousePressed, [&] { ++canvasPresses; });

    QTest::mousePress(view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(events->table().CurrentEvent, 0);
    EXPECT_TRUE(linkMenu()->isVisible());
    // The menu is open as a popup, which takes mouse input, so it is hidden before the release is
    // sent to the view.
    linkMenu()->hide();
    QTest::mouseRelease(view, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(canvasPresses, 0);
    // A right press starts no drag, so its release leaves the marker in place.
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
    // The links go beside the dungeon under its base name with the ending LNK, one record of 214
    // bytes for each of the two events.
    EXPECT_EQ(readAll(dir.filePath("keep.LNK")).size(), 2 * 214);

    // From here the window is made to differ from the file: slot 0 gets a smaller marker, slot 1
    // blinks and a kind is marked. Loading has to replace the marker, stop the blinking and clear
    // the mark.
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
    // Two events before the save and one after it make three; loading does not set the count back
    // to the two in the file.
    EXPECT_EQ(events->table().CreationCount, 3);
    EXPECT_TRUE(prompts.boxes.isEmpty());
    EXPECT_FALSE(window->isModified());

    // 300 bytes are no whole number of records: one of 214 and 86 left over. The load gives a
    // warning that names the file, and the events from the load before are gone too.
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
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(80, 90));
    EXPECT_TRUE(view->hasOverlayLayer(kRubberBandLayer));
    QTest::mouseMove(view, QPoint(50, 60));
    // The release point decides the area, not the last move: (80, 90) to (30, 40) gives a corner
    // at (30, 40) and 50 by 50. The drag runs up and left to test the ordering of the corners as
    // well.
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
    // With LinkGuard set, the press is used up by resetting it to 0. The tool begins no creation,
    // so the release has nothing to finish and the count stays 0.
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
    // The press has already begun a creation in slot 0. With another tool chosen the release no
    // longer reaches the event tool, so the slot stays pending without an area.
    SelectTool("DRAW");
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(40, 40));
    ASSERT_EQ(events->table().pendingSlot(), 0);
    ASSERT_TRUE(linkMenuEnabled());

    // The Link menu is enabled, so its commands can be triggered on the half-made event. They must
    // do nothing: no kind is marked and LinkGuard stays 0.
    item(kPerformLinkItem)->trigger();
    item("LROLLDICE")->trigger();
    EXPECT_TRUE(checkedItems().isEmpty());
    EXPECT_EQ(drawingState().LinkGuard, 0);

    const QString dungeon = dir.filePath("half.dng");
    // Saving leaves out the pending slot, so loading the result brings back no marker.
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
    for (int i = 0; i < 2; ++i) {
        // The second press is 30 lower, at (10, 40), to miss the first marker, which ends at y =
        // 20; a press on a marker would select it instead of making an event.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(10, 10 + 30 * i));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(20, 20 + 30 * i));
    }
    EXPECT_TRUE(prompts.boxes.isEmpty());
    // The refusal comes at the press, before the rubber band is put up and before a slot is
    // pending. The release that follows must therefore find nothing to finish.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(prompts.texts(), QStringList({"Can not Create anymore Events"}));
    EXPECT_FALSE(view->hasOverlayLayer(kRubberBandLayer));
    EXPECT_EQ(events->table().pendingSlot(), -1);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(events->table().SlotFree(), slotFree({0, 0}));
    EXPECT_EQ(events->table().CreationCount, 202); // the two took the free slots 0 and 1
}
