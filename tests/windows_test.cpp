/*
 * Drives design windows through their Window menu, the cascade of new windows, file drops and the
 * clipboard, then checks captions, pixels, events and the questions asked. One fixture opens a
 * design area with window 1; the other builds the whole main window, for drops that fall beside
 * the design windows. Both point the settings at a temporary folder before anything opens. The
 * drop tests build mime data, pass it through dragOver(), which plays enter, move and drop in
 * turn, and then read the windows. Where a question or message matters, a ScriptedPrompter made
 * before the action records it.
 */
#include "app/main_window.h"
#include "common/design_registry.h"
#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "design/canvas_view.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_drop.h"
#include "design/window_list.h"
#include "design_area_fixture.h"
#include "link_test_support.h"
#include "links/link_events.h"
#include "scripted_prompter.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace orvane;

namespace {

// The alpha byte is ff because QImage::pixel() gives opaque pixels that way and the tests compare
// the whole value.
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kRed = 0xffff0000u;

// Globals in one source file are initialized from top to bottom, so kSample must stay above the
// paths built from it.
const QString kSample = QStringLiteral(ORVANE_DATA) + QStringLiteral("/sample");
const QString kGuardroom = kSample + QStringLiteral("/guardroom.dng");
const QString kDoor = kSample + QStringLiteral("/door.bmp");
const QString kContinueQuestion =
    QStringLiteral("Current Dungeon Not Saved, Do You Wish To Continue?");

// Null when the window's frame is no MDI subwindow. Callers use the result unchecked, so the
// window must sit in an MDI area.
QMdiSubWindow* frameOf(const DesignWindow* w)
{
    return qobject_cast<QMdiSubWindow*>(w->frame());
}

/** The Window menu's list of window's, as "name caption" with " [x]" at the checked one. */
QStringList windowList(const DesignWindow& window)
{
    QStringList lines;
    bool below = false;
    for (const QAction* a : window.menu(kWindowMenu)->actions()) {
        if (below)
            lines << a->objectName() + " " + a->text() + (a->isChecked() ? " [x]" : "");
        // Set only after the line above has looked at it, so the separator itself is left out and
        // the list starts with the action that follows it.
        below = below || a->objectName() == kWindowListSeparator;
    }
    return lines;
}

QList<qint16> eventKinds(const DesignWindow& window)
{
    return EventKinds(LinkEvents::of(window)->table());
}

// Compared as a whole list, so a change in order or a repeated event fails as surely as a missing
// one.
const QList<qint16> kGuardroomEvents = {PlayWave,        ShowBitmap,   RollDice, DisplayTable,
                                        ShowTableResult, ShowTextFile, ShowGif,  JumpToDungeon};

// The caller owns the result: an event sent by hand does not delete its mime data, so the tests
// hold it in a unique_ptr until the drag is over.
QMimeData* filesData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths)
        urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
}

/**
 * What a drag from another program does over under, the widget below the pointer: enter and
 * move are sent to it and go on, as Qt sends them, to the first widget out from it that takes
 * drops; the drop follows and the work queued after it runs. keys are the keys held (Shift
 * asks for a move). The action the source is told, or IgnoreAction when nothing took it.
 */
Qt::DropAction dragOver(QWidget* under, const QMimeData* data, Qt::DropActions offered,
                        Qt::KeyboardModifiers keys = Qt::NoModifier)
{
    const QPoint at(10, 10);
    // The enter has to come first, since Qt remembers the widget that accepted it and delivers the
    // move and the drop there.
    QDragEnterEvent enter(at, offered, data, Qt::LeftButton, keys);
    QApplication::sendEvent(under, &enter);
    if (!enter.isAccepted())
        return Qt::IgnoreAction;
    // A target may accept the enter and still refuse here. Without the check below, a drop would
    // be sent that a real drag would not make.
    QDragMoveEvent move(at, offered, data, Qt::LeftButton, keys);
    QApplication::sendEvent(under, &move);
    if (!move.isAccepted())
        return Qt::IgnoreAction;
    QDropEvent dropped(at, offered, data, Qt::LeftButton, keys);
    QApplication::sendEvent(under, &dropped);
    QApplication::processEvents();
    // A drop event starts with the action the keys propose. With Shift held and a move offered, a
    // target that merely accepted would report a move, so a copy here means that the target chose
    // it.
    return dropped.isAccepted() ? dropped.dropAction() : Qt::IgnoreAction;
}

class WindowsTest : public DesignAreaTest
{
protected:
    void SetUp() override
    {
        // The settings are in place before openArea() runs, so the first window already opens
        // under them. Path leads into this test's own temporary folder, which goes away with the
        // fixture.
        Settings& s = settings();
        s.Path = data.path() + "/";
        s.WID = 6;
        s.HEI = 6;
        openArea();
    }

    void activate(int slot)
    {
        area->setActiveSubWindow(frameOf(designWindow(slot)));
        QApplication::processEvents();
    }

    DesignWindow* active() const
    {
        // currentSubWindow() still answers when the application is not the active one, where
        // activeSubWindow() gives null, so the result does not depend on which program has the
        // focus.
        QMdiSubWindow* sub = area->currentSubWindow();
        return sub ? qobject_cast<DesignWindow*>(sub->widget()) : nullptr;
    }

    QTemporaryDir data;
};

} // namespace

// ---- The Window menu ------------------------------------------------------------------------

TEST_F(WindowsTest, EveryWindowMenuListsTheOpenWindowsWithTheActiveOneChecked)
{
    ScriptedPrompter prompts;
    NewDesignWindow();
    NewDesignWindow();
    // Each step starts from what the one before left, so the order matters: closing window 2 frees
    // the slot that the last step fills. The digit is the place in the list, not the slot, so
    // window 3 then shows as "&2" while its action is still WINDOWLIST3.
    const struct
    {
        const char* what;
        // A failed ASSERT_TRUE in one of these functions leaves only that function; the step's
        // list is still compared afterwards.
        std::function<void()> change;
        QStringList list;
    } steps[] = {
        {"three open, the last active",
         [] {},
         {"WINDOWLIST1 &1 Dungeon Design", "WINDOWLIST2 &2 Dungeon Design:2",
          "WINDOWLIST3 &3 Dungeon Design:3 [x]"}},
        {"the first activated",
         [&] { activate(1); },
         {"WINDOWLIST1 &1 Dungeon Design [x]", "WINDOWLIST2 &2 Dungeon Design:2",
          "WINDOWLIST3 &3 Dungeon Design:3"}},
        // A caption's "&" is shown, not taken for the access key.
        {"a caption that became a path",
         [] { designWindow(2)->setWindowTitle("/maps/salt & pepper.dng"); },
         {"WINDOWLIST1 &1 Dungeon Design [x]", "WINDOWLIST2 &2 /maps/salt && pepper.dng",
          "WINDOWLIST3 &3 Dungeon Design:3"}},
        {"the second closed",
         [] { ASSERT_TRUE(designWindow(2)->closeWindow()); },
         {"WINDOWLIST1 &1 Dungeon Design [x]", "WINDOWLIST3 &2 Dungeon Design:3"}},
        {"a new one in the freed slot",
         [] { NewDesignWindow(); },
         {"WINDOWLIST1 &1 Dungeon Design", "WINDOWLIST2 &2 Dungeon Design:2 [x]",
          "WINDOWLIST3 &3 Dungeon Design:3"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        // Each window has a menu of its own, so a list brought up to date only in the active
        // window would fail here. The lines are joined so that a failure prints readable text.
        for (const DesignWindow* w : openDesignWindows())
            EXPECT_EQ(windowList(*w).join('\n').toStdString(), step.list.join('\n').toStdString())
                << "in window " << w->slot();
    }
    EXPECT_EQ(prompts.texts(), QStringList{});
}

TEST_F(WindowsTest, ChoosingAWindowInTheMenuActivatesItRestoringAMinimizedOne)
{
    NewDesignWindow();
    NewDesignWindow();
    frameOf(designWindow(2))->showMinimized();
    // The window from is made active and its menu is used. {3, 2} is the first choice of window 2,
    // minimized above, and so tests the restoring; {2, 2} chooses the window that is active
    // already.
    const struct
    {
        int from;
        int chosen;
    } choices[] = {{3, 1}, {1, 3}, {3, 2}, {2, 2}, {2, 1}};
    for (const auto& c : choices) {
        SCOPED_TRACE(std::to_string(c.from) + " chooses " + std::to_string(c.chosen));
        DesignWindow* from = designWindow(c.from);
        activate(c.from);
        from->menu(kWindowMenu)->findChild<QAction*>(WindowListItemName(c.chosen))->trigger();
        QApplication::processEvents();
        DesignWindow* chosen = designWindow(c.chosen);
        EXPECT_EQ(active(), chosen);
        EXPECT_FALSE(frameOf(chosen)->isMinimized());
        // The check mark must have moved in the menus of the windows that were not used, too.
        for (const DesignWindow* w : openDesignWindows()) {
            const QAction* item =
                w->menu(kWindowMenu)->findChild<QAction*>(WindowListItemName(c.chosen));
            EXPECT_TRUE(item->isChecked()) << "in window " << w->slot();
        }
    }
}

// ---- Cascading ------------------------------------------------------------------------------

TEST_F(WindowsTest, NewWindowsOpenCascadedFromTheOneBeforeAndStartAgainAtTheTopLeft)
{
    const int step =
        frameOf(window)->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frameOf(window));
    // With a step of 0 the windows would lie on one another and the expected places below would
    // prove nothing.
    ASSERT_GT(step, 0);
    auto place = [](int slot) {
        return frameOf(designWindow(slot))->pos();
    };
    EXPECT_EQ(place(1), QPoint(0, 0));
    for (int i = 0; i < 4; ++i)
        NewDesignWindow();
    // Slot 1 stays at the corner and slot 3, for example, lies at (2 * step, 2 * step).
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_EQ(place(slot), QPoint((slot - 1) * step, (slot - 1) * step)) << slot;

    // A window opened after the last one closed goes where that one was.
    ASSERT_TRUE(designWindow(5)->closeWindow());
    NewDesignWindow();
    EXPECT_EQ(place(5), QPoint(4 * step, 4 * step));

    // The one before moved by the user: the next follows it, not the row.
    ASSERT_TRUE(designWindow(5)->closeWindow());
    // Both 4 and 5 are closed so that window 3, the one about to be moved, is the one before the
    // next.
    ASSERT_TRUE(designWindow(4)->closeWindow());
    frameOf(designWindow(3))->move(300, 40);
    NewDesignWindow();
    EXPECT_EQ(place(4), QPoint(300 + step, 40 + step));

    // No room for another title bar below: back to the top left.
    ASSERT_TRUE(designWindow(4)->closeWindow());
    // Window 3's title bar now fills the last step of the viewport, so the next would start at its
    // lower edge. Both coordinates go back to 0, not only the height.
    frameOf(designWindow(3))->move(100, area->viewport()->height() - step);
    NewDesignWindow();
    EXPECT_EQ(place(4), QPoint(0, 0));

    // A minimized window is passed over; with every window closed the next starts at the top.
    ASSERT_TRUE(designWindow(4)->closeWindow());
    frameOf(designWindow(3))->showMinimized();
    NewDesignWindow();
    // Window 2 lies at (step, step), so the new one belongs at (2 * step, 2 * step), whatever
    // place the minimized window 3 has.
    EXPECT_EQ(place(4), place(2) + QPoint(step, step));
    for (int slot : designRegistry().openSlots())
        ASSERT_TRUE(designWindow(slot)->closeWindow());
    // Runs the deletions put off with deleteLater(), which processEvents() would leave waiting, so
    // that no closed window is still around when the next is placed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    NewDesignWindow();
    EXPECT_EQ(place(1), QPoint(0, 0));
}

// ---- Drops ----------------------------------------------------------------------------------

TEST_F(WindowsTest, AFileDroppedOnAWindowLoadsThereWithItsEvents)
{
    // The new window 2 becomes the active one, so the drops on window 1 show that the file goes to
    // the window under the pointer and not to the active one.
    NewDesignWindow();
    DesignWindow* target = designWindow(1);
    // The picture lands on the window that the dungeon was just loaded into, so its empty event
    // list shows that the dungeon's events went with the old map.
    const struct
    {
        const char* what;
        QString file;
        QList<qint16> events;
        QPoint at;
        QRgb pixel;
    } drops[] = {
        {"a dungeon file", kGuardroom, kGuardroomEvents, {20, 60}, kBlack},
        {"a picture", kDoor, {}, {0, 0}, QImage(kDoor).pixel(0, 0)},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.what);
        ScriptedPrompter prompts;
        std::unique_ptr<QMimeData> data(filesData({d.file}));
        // Asked for a move, the file manager is told a copy: the file stays where it was.
        EXPECT_EQ(dragOver(target->canvasView(), data.get(), Qt::CopyAction | Qt::MoveAction,
                           Qt::ShiftModifier),
                  Qt::CopyAction);
        EXPECT_EQ(target->windowTitle(), d.file);
        EXPECT_EQ(target->canvas().drawn().pixel(d.at), d.pixel);
        EXPECT_EQ(eventKinds(*target), d.events);
        EXPECT_EQ(openDesignWindows().size(), 2) << "no window opens";
        EXPECT_EQ(designWindow(2)->windowTitle(), "Dungeon Design:2");
        EXPECT_EQ(prompts.texts(), QStringList{});
    }
}

TEST_F(WindowsTest, ADropOnAnUnsavedDungeonAsksAsLoadDungeonDoes)
{
    std::unique_ptr<QMimeData> data(filesData({kGuardroom}));
    Canvas& canvas = window->canvas();
    // The red pixel is a mark: still red after No, the map was kept; white after Yes, it was
    // replaced.
    canvas.drawn().setPixel(300, 300, kRed);
    window->setModified();
    {
        // This prompter ends with the block, so the one made for the Yes round counts its own
        // question alone.
        ScriptedPrompter prompts;
        prompts.answer(AnswerNo);
        dragOver(window->canvasView(), data.get(), Qt::CopyAction);
        EXPECT_EQ(prompts.texts(), QStringList{kContinueQuestion});
        EXPECT_EQ(prompts.boxes[0].type, MsgQuestion);
        EXPECT_EQ(window->windowTitle(), "Dungeon Design");
        EXPECT_EQ(canvas.drawn().pixel(300, 300), kRed);
        EXPECT_EQ(eventKinds(*window), QList<qint16>{});
    }
    ScriptedPrompter prompts;
    prompts.answer(AnswerYes);
    dragOver(window->canvasView(), data.get(), Qt::CopyAction);
    EXPECT_EQ(prompts.texts(), QStringList{kContinueQuestion});
    EXPECT_EQ(window->windowTitle(), kGuardroom);
    EXPECT_EQ(canvas.drawn().pixel(300, 300), kWhite);
    EXPECT_EQ(eventKinds(*window), kGuardroomEvents);
    EXPECT_TRUE(window->isModified()) << "a load leaves the flag as it was";
}

TEST_F(WindowsTest, ADroppedFileThatIsNoMapIsToldAndChangesNothing)
{
    ScriptedPrompter prompts;
    // The file is never created. Its URL is still a local one, so the drop is taken and the
    // failure comes only with the load, unlike the folder in the next test, which is refused at
    // once.
    const QString missing = data.filePath("gone.dng");
    std::unique_ptr<QMimeData> drag(filesData({missing}));
    window->canvas().drawn().setPixel(5, 5, kRed);
    dragOver(window->canvasView(), drag.get(), Qt::CopyAction);
    EXPECT_EQ(prompts.texts(), QStringList{"File Error"});
    EXPECT_EQ(window->windowTitle(), "Dungeon Design");
    EXPECT_EQ(window->canvas().drawn().pixel(5, 5), kRed);
}

TEST_F(WindowsTest, OnlyLocalFilesThatMayBeCopiedAreTaken)
{
    ScriptedPrompter prompts;
    // The folder is named like a dungeon file, so a check of the ending alone would let it
    // through.
    const QString folder = data.filePath("maps.dng");
    ASSERT_TRUE(QDir().mkpath(folder));
    auto urls = [](const QList<QUrl>& list) {
        auto* d = new QMimeData;
        d->setUrls(list);
        return d;
    };
    auto text = [] {
        auto* d = new QMimeData;
        d->setText(kGuardroom);
        return d;
    };
    const struct
    {
        const char* what;
        // Each row needs mime data of its own, since the loop takes ownership of it and deletes it
        // at the end of the round.
        QMimeData* data;
        Qt::DropActions offered;
    } refused[] = {
        {"a folder", filesData({folder}), Qt::CopyAction},
        {"a file on the web", urls({QUrl("https://example.org/cave.dng")}), Qt::CopyAction},
        {"a file beside a web address",
         urls({QUrl::fromLocalFile(kGuardroom), QUrl("https://example.org/cave.dng")}),
         Qt::CopyAction},
        {"a path as text", text(), Qt::CopyAction},
        {"a file only to be moved", filesData({kGuardroom}), Qt::MoveAction},
        {"a file only to be linked", filesData({kGuardroom}), Qt::LinkAction},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        std::unique_ptr<QMimeData> owned(r.data);
        // Where a copy is offered, the data itself is unfit and DroppedFiles() must give nothing;
        // one web address spoils the whole list. In the last two rows the file is fine and only
        // the offered action stands in the way.
        EXPECT_EQ(DroppedFiles(r.data).isEmpty(), r.offered == Qt::CopyAction);
        EXPECT_EQ(dragOver(window->canvasView(), r.data, r.offered), Qt::IgnoreAction);
        EXPECT_EQ(window->windowTitle(), "Dungeon Design");
        EXPECT_EQ(openDesignWindows().size(), 1);
    }
    EXPECT_EQ(DroppedFiles(nullptr), QStringList{});
    std::unique_ptr<QMimeData> two(filesData({kGuardroom, kDoor}));
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(DroppedFiles(two.get()), (QStringList{kGuardroom, kDoor}));
    EXPECT_EQ(prompts.texts(), QStringList{});
}

namespace {

/** The main window as its load leaves it, with design window 1, in a data folder of its own. */
class MainWindowDropTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings().Path = data.path() + "/";
        main.emplace();
        main->show();
        main->load();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        // Closed as the program closes it, asking nothing, before it goes.
        for (DesignWindow* w : openDesignWindows())
            w->setModified(false);
        main->close();
        main.reset();
    }

    QStringList captions() const
    {
        QStringList list;
        for (const DesignWindow* w : openDesignWindows())
            list << w->windowTitle();
        return list;
    }

    QTemporaryDir data;
    // Optional so that the window is built in SetUp(), after the settings point at the folder, and
    // not together with the fixture.
    std::optional<MainWindow> main;
};

} // namespace

TEST_F(MainWindowDropTest, FilesDroppedBesideTheWindowsOpenInNewOnesUntilNoneIsFree)
{
    ScriptedPrompter prompts;
    // The viewport is the area's background, so a drop sent to it falls beside the design windows.
    QWidget* background = main->mdiArea()->viewport();
    std::unique_ptr<QMimeData> one(filesData({kGuardroom}));
    EXPECT_EQ(dragOver(background, one.get(), Qt::CopyAction | Qt::MoveAction, Qt::ShiftModifier),
              Qt::CopyAction);
    EXPECT_EQ(captions(), (QStringList{"Dungeon Design", kGuardroom}));
    EXPECT_EQ(eventKinds(*designWindow(2)), kGuardroomEvents);
    EXPECT_EQ(main->mdiArea()->currentSubWindow(), frameOf(designWindow(2)));

    // Several files onto a design window go on to the main window: one new window each.
    std::unique_ptr<QMimeData> two(filesData({kDoor, kGuardroom}));
    EXPECT_EQ(dragOver(designWindow(1)->canvasView(), two.get(), Qt::CopyAction), Qt::CopyAction);
    EXPECT_EQ(captions(), (QStringList{"Dungeon Design", kGuardroom, kDoor, kGuardroom}));
    EXPECT_EQ(prompts.texts(), QStringList{});

    // Two more than the one slot left: the first opens, then the limit is told once.
    std::unique_ptr<QMimeData> three(filesData({kDoor, kDoor, kGuardroom}));
    dragOver(background, three.get(), Qt::CopyAction);
    EXPECT_EQ(captions(), (QStringList{"Dungeon Design", kGuardroom, kDoor, kGuardroom, kDoor}));
    EXPECT_EQ(prompts.texts(), QStringList{"Can Not Open Another Design Window"});
    EXPECT_EQ(prompts.boxes[0].type, MsgInformation);
}

TEST_F(MainWindowDropTest, NoDropIsTakenWhileADialogWaits)
{
    // A dialog waiting on its answer disables the main window, and so every window in it.
    main->setEnabled(false);
    std::unique_ptr<QMimeData> one(filesData({kGuardroom}));
    // Qt passes over disabled widgets when it looks for one that takes the drag, so the enter
    // stays unaccepted and dragOver() stops there, on the background as on a canvas.
    EXPECT_EQ(dragOver(main->mdiArea()->viewport(), one.get(), Qt::CopyAction), Qt::IgnoreAction);
    EXPECT_EQ(dragOver(designWindow(1)->canvasView(), one.get(), Qt::CopyAction), Qt::IgnoreAction);
    main->setEnabled(true);
    EXPECT_EQ(captions(), QStringList{"Dungeon Design"});
}

// ---- Copy To Clipboard ----------------------------------------------------------------------

TEST_F(WindowsTest, CopyToClipboardPutsTheCapturedStampOrElseTheWholeMapOnTheClipboard)
{
    Canvas& canvas = window->canvas();
    canvas.drawn().fill(kWhite);
    canvas.drawn().setPixel(7, 9, kRed);
    QImage captured(3, 2, QImage::Format_RGB32);
    captured.fill(kBlack);
    QImage tile(4, 4, QImage::Format_RGB32);
    tile.fill(kRed);
    // Only a capture that holds a picture takes the map's place: the 3 by 2 capture is copied as
    // it is, while the 4 by 4 tile still gives the whole map.
    const struct
    {
        const char* what;
        int source;
        QImage stamp;
        QImage expected;
    } cases[] = {
        {"nothing captured yet", StampFromTile, {}, canvas.drawn()},
        {"a library tile as the stamp", StampFromTile, tile, canvas.drawn()},
        {"a captured area", StampFromCapture, captured, captured},
        {"a capture of no size", StampFromCapture, {}, canvas.drawn()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Three of the four cases expect the same map, so a picture left from an earlier case
        // could pass for a new copy.
        QApplication::clipboard()->clear();
        drawingState().StampSource = c.source;
        drawingState().StampPicture = c.stamp;
        window->findChild<QAction*>("COPYTOCLIPBOARD")->trigger();
        const QImage got = QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(got.size(), c.expected.size());
        // Both sides are brought to one format, since QImage finds pictures of different formats
        // unequal even when their pixels match.
        EXPECT_EQ(got, c.expected.convertToFormat(QImage::Format_RGB32));
        EXPECT_EQ(drawingState().StampPicture, c.stamp) << "the stamp stays as it was";
    }
}

TEST_F(WindowsTest, CtrlShiftCCopiesOutAndCtrlCStillCopiesIn)
{
    window->canvas().drawn().setPixel(1, 1, kRed);
    QImage pasted(2, 2, QImage::Format_RGB32);
    pasted.fill(kBlack);
    area->activateWindow();
    QApplication::setActiveWindow(area);
    window->canvasView()->setFocus();
    // Without the focus the keys below might trigger no shortcut, and the failures would point at
    // the wrong cause.
    ASSERT_EQ(QApplication::focusWidget(), window->canvasView());

    // A black 2 by 2 picture waits on the clipboard: the outward copy must replace it, and an
    // inward copy run by mistake would leave it in the stamp.
    QApplication::clipboard()->setImage(pasted);
    QTest::keyClick(window->canvasView(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              window->canvas().drawn());
    EXPECT_TRUE(drawingState().StampPicture.isNull()) << "Copy From Clipboard did not run";

    // The clipboard now holds the map put there by the first key, so the stamp must equal the map.
    QTest::keyClick(window->canvasView(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(drawingState().StampPicture, window->canvas().drawn());
    EXPECT_EQ(drawingState().StampSource, StampFromCapture);
}

TEST_F(WindowsTest, NoTwoCommandsOfADesignWindowShareAShortcut)
{
    QMap<QString, QString> owners;
    // A std::function, captured by reference, lets the walk call itself for submenus. An action
    // that opens a submenu is not a command, so its own shortcuts are not looked at.
    std::function<void(const QMenu*)> walk = [&](const QMenu* menu) {
        for (const QAction* a : menu->actions()) {
            if (a->menu()) {
                walk(a->menu());
                continue;
            }
            for (const QKeySequence& key : a->shortcuts()) {
                const QString k = key.toString();
                EXPECT_FALSE(owners.contains(k))
                    << k.toStdString() << " of " << a->objectName().toStdString() << " and "
                    << owners.value(k).toStdString();
                owners.insert(k, a->objectName());
            }
        }
    };
    for (const QMenu* menu : window->menus())
        walk(menu);
    // Also shows that the walk reached the commands: with no menus or shortcuts found, the checks
    // above would pass without testing a thing.
    EXPECT_EQ(owners.value("Ctrl+Shift+C"), "COPYTOCLIPBOARD");
}
