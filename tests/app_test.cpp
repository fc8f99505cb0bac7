/*
 * Drives the program's windows the way a user would and checks what they show, ask and write. Most
 * tests build on a fixture that gives them a temporary profile and data folder, goes through the
 * start-up window to a main window, and closes that window afterwards. Menus, buttons and boxes
 * are found by object name and triggered directly, while a scripted prompter records message boxes
 * and hands out answers queued beforehand. Settings, design registry and drawing state are shared
 * by the whole process, so a test sets them before it opens windows and the fixture empties the
 * registry at the end. The later tests need no fixture: they cover argument parsing, where child
 * windows open, and the reset of shared state.
 */
#include "app/editor_arguments.h"
#include "adventure/adventure_player.h"
#include "adventure/adventure_windows.h"
#include "adventure/variable_control_center.h"
#include "app/main_window.h"
#include "app/setup_dialog.h"
#include "app/startup_window.h"
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/drawing_state.h"
#include "design/design_windows.h"
#include "common/help_launcher.h"
#include "common/profile.h"
#include "common/settings.h"
#include "common/top_level_window.h"
#include "common/window_openers.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/design_window.h"
#include "file_dialog_driver.h"
#include "fresh_program_state.h"
#include "help/help_viewer.h"
#include "link_chooser_driver.h"
#include "link_test_support.h"
#include "links/event_table.h"
#include "links/link_events.h"
#include "links/link_viewers.h"
#include "scripted_prompter.h"
#include "tables/table_maker.h"
#include "test_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QImage>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

/** A profile and data folder of its own, and the settings at their defaults. */
class AppTest : public ::testing::Test
{
protected:
    // The order matters: the profile path is redirected first, then the file is written, and
    // LoadSettings() runs last so that it reads the new file over cleared settings.
    void SetUp() override
    {
        setSettingsProfilePath(profilePath());
        // Path is the one key written. The other settings take the values the load gives to
        // missing keys, which the tests below rely on: WID 6 and OFF 0, for example.
        writeAll(profilePath(), "[ORVANE]\nPath=" + dataPath().toUtf8() + "\n");
        settings() = Settings{};
        LoadSettings();
    }

    // Also called by hand inside a test that starts the program twice. A second call finds main
    // null and just clears the registry again.
    void TearDown() override { closeMain(); }

    /** Closes the main window with its design windows, asking nothing. */
    void closeMain()
    {
        if (main) {
            // A modified document makes its window ask before closing. The flags are cleared first
            // because the test's ScriptedPrompter is usually gone by now and no answer is queued.
            for (DesignWindow* w : openDesignWindows())
                designRegistry().document(w->slot()).Modified = false;
            main->close();
            // Deleted at once rather than later, so that a second start() in the same test does
            // not meet the old window. The QPointer turns null by itself.
            delete main;
        }
        // Comes last because the loop above still looks documents up by their window's slot.
        designRegistry().clear();
    }

    QString profilePath() const { return dir.filePath("orvane.ini"); }
    // Ends in "/" because callers append file names directly. The folder itself is not made here;
    // loading the start-up window makes it.
    QString dataPath() const { return dir.filePath("data") + "/"; }

    /** Starts as the program does, with file on its command line when given, and presses
     * "Continue" (or lets the timer run out). */
    MainWindow* start(const QString& file = {}, bool byContinue = true)
    {
        // On the heap and not deleted here, since the start-up window removes itself once the main
        // window is open.
        auto* startup = new StartupWindow;
        // The file is handed over before load() and before the main window opens. An empty name
        // means that none was given.
        startup->openAtStart(file);
        startup->show();
        startup->load();
        // Both branches reach the main window straight away; the second calls the timer's step
        // directly instead of waiting twelve seconds.
        if (byContinue)
            startup->continueNow();
        else
            startup->openMainWindowByTimer();
        // Fetched before events are processed, because the start-up window may not outlast them.
        main = startup->mainWindow();
        QApplication::processEvents();
        return main;
    }

    // Titles in the order openDesignWindows() gives, so comparing them checks the order of the
    // windows as well as their names.
    QStringList captions() const
    {
        QStringList list;
        for (DesignWindow* w : openDesignWindows())
            list.append(w->windowTitle());
        return list;
    }

    // The raw bytes, so that a test can check key order, spacing and line ends as well as values.
    QByteArray profileText() const { return readAll(profilePath()); }

    // Removed with its contents when the fixture is destroyed, which is after TearDown() has
    // closed the windows.
    QTemporaryDir dir;
    // A QPointer, so it is null again if the window is deleted, and closeMain() can test it.
    QPointer<MainWindow> main;
};

} // namespace

TEST_F(AppTest, StartupWindowLoadsTheSettingsAndWaitsTwelveSeconds)
{
    // Can live on the stack here, because the main window is never opened and so the start-up
    // window does not delete itself.
    StartupWindow startup;
    EXPECT_EQ(startup.objectName(), "Form5");
    EXPECT_EQ(startup.windowTitle(), "Velkor v3.0");
    EXPECT_EQ(startup.size(), QSize(421, 147));
    auto* button = startup.findChild<QPushButton*>("Command3D1");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Continue");

    // SetUp() has already loaded a 6, so the value is spoiled first; the 6 seen afterwards must
    // then come from load().
    settings().WID = 0;
    startup.load();
    EXPECT_EQ(settings().WID, 6.0f);
    EXPECT_TRUE(QFileInfo(dataPath() + "am").isDir()) << "the data folder is made at start";
    auto* timer = startup.findChild<QTimer*>("Timer1");
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 12000);
    EXPECT_EQ(startup.mainWindow(), nullptr);
}

TEST_F(AppTest, TimerOpensTheMainWindowOnce)
{
    auto* startup = new StartupWindow;
    QPointer<StartupWindow> guard = startup;
    startup->load();
    startup->openMainWindowByTimer();
    main = startup->mainWindow();
    ASSERT_NE(main, nullptr);
    QApplication::processEvents();
    // Deferred deletes are not run by processEvents() while no event loop is running, so they are
    // sent by hand before the guard is looked at.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull()) << "the start-up window goes";
    EXPECT_EQ(openDesignWindows().size(), 1);
}

TEST_F(AppTest, ContinueOpensTheMainWindowWithDesignWindowOne)
{
    ASSERT_NE(start(), nullptr);
    EXPECT_EQ(main->objectName(), "MDIForm1");
    EXPECT_EQ(main->windowTitle(), "Velkor");
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(captions(), QStringList{"Dungeon Design"});
    // Slots count from 1, and the window in slot 1 has no number in its caption.
    DesignWindow* first = designWindow(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->objectName(), "Form2");
    EXPECT_EQ(first->canvas().size(), QSize(576, 576));
    // A fresh window must not count as modified, or leaving the program would ask about an
    // untouched map.
    EXPECT_FALSE(designRegistry().document(1).Modified);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass is gone";
}

TEST_F(AppTest, MainWindowMenusHaveTheirNamesAndCaptions)
{
    // Built without the start-up window, so no design window is open and the menu bar shows the
    // main window's own menus.
    MainWindow window;
    const struct
    {
        const char* name;
        const char* caption;
    } items[] = {{"NEWDUNGEON", "&New"},
                 {"xit", "E&xit"},
                 {"GENERALSETUP", "General"},
                 {"BOMBSTUP", "Bomb"},
                 {"helcp", "&Help"}};
    for (const auto& item : items) {
        auto* action = window.findChild<QAction*>(item.name);
        ASSERT_NE(action, nullptr) << item.name;
        EXPECT_EQ(action->text(), item.caption);
    }
    QStringList top;
    for (QAction* a : window.menuBar()->actions())
        top.append(a->text());
    EXPECT_EQ(top, (QStringList{"&File", "&Setup", "&Help"}));
}

TEST_F(AppTest, TheMainWindowsLoadGivesTheDrawingStateItsStartValues)
{
    DrawingState& state = drawingState();
    // These values differ from the ones expected below, so the checks pass only if opening the
    // main window resets them.
    state.StampSource = StampFromCapture;
    state.FillStyle = 6;
    state.DrawColor = Qt::red;
    start();
    EXPECT_EQ(state.StampSource, StampFromTile);
    EXPECT_EQ(state.FillStyle, 0);
    EXPECT_EQ(state.DrawColor, QColor(Qt::black));
    EXPECT_EQ(state.Font, QApplication::font());
}

TEST_F(AppTest, TheLoadShowsThePalettesInTheirPlaces)
{
    start();
    auto* tools = main->findChild<QWidget*>("Form1");
    auto* colors = main->findChild<QWidget*>("Form6");
    auto* fillLine = main->findChild<QWidget*>("Form7");
    ASSERT_TRUE(tools && colors && fillLine);
    for (QWidget* w : {tools, colors, fillLine})
        EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
    EXPECT_EQ(tools->windowTitle(), "Tools");
    EXPECT_EQ(colors->windowTitle(), "Colors");
    EXPECT_EQ(fillLine->windowTitle(), "Fill/Line");
    // Tools at the top, 7830 twips from the left; Fill/Line below it; Colors to the left of
    // Fill/Line at 5595 twips from the top.
    const QPoint screen = tools->screen()->geometry().topLeft();
    // At 15 twips to a pixel, 7830 / 15 = 522 across, and 5595 / 15 = 373 down for Colors.
    // Positions are taken relative to the screen's corner, which need not be at 0,0.
    EXPECT_EQ(tools->frameGeometry().topLeft() - screen, QPoint(522, 0));
    EXPECT_EQ(fillLine->frameGeometry().topLeft(),
              QPoint(tools->frameGeometry().left(), tools->frameGeometry().bottom() + 1));
    // QRect::right() is the last pixel inside the rectangle, so one is added to get the edge where
    // the neighbour begins. The same goes for bottom() above.
    EXPECT_EQ(colors->frameGeometry().right() + 1, fillLine->frameGeometry().left());
    EXPECT_EQ(colors->frameGeometry().top() - screen.y(), 373);

    // Setup > Bomb in both windows shows the bomb dialog; Window > Tools shows the palette again.
    main->findChild<QAction*>("BOMBSTUP")->trigger();
    // A QPointer, because closing the dialog deletes it: the test sees the pointer turn null and
    // then looks the name up again for the second dialog.
    QPointer<QWidget> bomb = main->findChild<QWidget*>("Form8");
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->isVisible());
    EXPECT_EQ(bomb->windowTitle(), "Bomb");
    bomb->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bomb, nullptr);
    designWindow(1)->findChild<QAction*>("bombsetup")->trigger();
    bomb = main->findChild<QWidget*>("Form8");
    ASSERT_NE(bomb, nullptr);
    EXPECT_TRUE(bomb->isVisible());
    // Unlike the bomb dialog, the palette is hidden and not destroyed, so the same pointer is
    // checked after the menu command shows it again.
    tools->hide();
    designWindow(1)->findChild<QAction*>("TOLLS")->trigger();
    EXPECT_TRUE(tools->isVisible());
}

TEST_F(AppTest, NewWindowsAreNumberedUpToFive)
{
    start();
    ScriptedPrompter prompts;
    // start() has opened window 1, so four more fill the five slots.
    for (int i = 0; i < 4; ++i)
        main->findChild<QAction*>("NEWDUNGEON")->trigger();
    EXPECT_EQ(captions(), (QStringList{"Dungeon Design", "Dungeon Design:2", "Dungeon Design:3",
                                       "Dungeon Design:4", "Dungeon Design:5"}));
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // The sixth request opens nothing and tells the user with a single box; the count below stays
    // at 5.
    NewDesignWindow();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Can Not Open Another Design Window");
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(prompts.boxes[0].type, MsgInformation);
    EXPECT_EQ(openDesignWindows().size(), 5);
}

TEST_F(AppTest, AClosedSlotIsReusedByTheNextNewWindowUnmodified)
{
    start();
    for (int i = 0; i < 4; ++i)
        NewDesignWindow();
    ScriptedPrompter prompts;
    // Marked as modified so that closing asks, and so that the check below can tell whether the
    // next window in slot 3 inherits the flag.
    designRegistry().document(3).Modified = true;
    // Queued before close(), because the question is asked and answered inside that call.
    prompts.answer(AnswerYes);
    ASSERT_TRUE(designWindow(3)->close());
    QApplication::processEvents();
    EXPECT_TRUE(designRegistry().document(3).Free);

    NewDesignWindow();
    DesignWindow* reused = designWindow(3);
    ASSERT_NE(reused, nullptr);
    EXPECT_EQ(reused->windowTitle(), "Dungeon Design:3");
    EXPECT_FALSE(designRegistry().document(3).Modified);
    // Still 5: the gap at slot 3 was filled instead of a slot 6 being added.
    EXPECT_EQ(designRegistry().highestSlot(), 5);
    EXPECT_EQ(prompts.texts(), QStringList{"Current Dungeon Not Saved, Do You Wish To Exit?"});
}

TEST_F(AppTest, ExitAsksEveryModifiedWindowAndOneNoKeepsTheProgram)
{
    start();
    NewDesignWindow();
    NewDesignWindow();
    // Windows 1 and 3 are modified and window 2 is not, so two questions are expected for three
    // windows.
    designRegistry().document(1).Modified = true;
    designRegistry().document(3).Modified = true;
    {
        // Lives for this block only, so the second attempt below starts with no recorded boxes and
        // no answers left over.
        ScriptedPrompter prompts;
        // Yes for window 1, No for window 3. Window 1 must stay open despite its Yes, so the
        // questions have to come before the first window is closed.
        prompts.answer(AnswerYes);
        prompts.answer(AnswerNo);
        main->findChild<QAction*>("xit")->trigger();
        EXPECT_EQ(prompts.texts(),
                  QStringList(2, "Current Dungeon Not Saved, Do You Wish To Exit?"));
        EXPECT_EQ(prompts.boxes[0].type, MsgQuestion);
    }
    QApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(openDesignWindows().size(), 3) << "no window closes when one says No";

    ScriptedPrompter prompts;
    prompts.answer(AnswerYes);
    prompts.answer(AnswerYes);
    // Closing the main window also closes the design windows, which ask for themselves when closed
    // singly. Two boxes for two modified windows show that the question is not repeated.
    EXPECT_TRUE(main->close());
    EXPECT_EQ(prompts.boxes.size(), 2) << "each window is asked once";
    EXPECT_TRUE(openDesignWindows().isEmpty());
}

TEST_F(AppTest, ExitWithNothingModifiedAsksNothing)
{
    start();
    NewDesignWindow();
    ScriptedPrompter prompts;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(prompts.boxes.isEmpty());
}

namespace {

// One entry typed into the setup dialog: the object name of the edit box, the text put there, and
// whether OK should take it.
struct SetupCase
{
    const char* box;
    const char* text;
    bool accepted;
};

} // namespace

// Built on AppTest so that each case gets its own profile. A case that is accepted writes to the
// profile, and the next case must not see that.
class SetupValidation : public AppTest, public ::testing::WithParamInterface<SetupCase>
{
};

TEST_P(SetupValidation, RangesAreCheckedAtOk)
{
    const SetupCase c = GetParam();
    SetupDialog dialog;
    dialog.show();
    dialog.findChild<QLineEdit*>(c.box)->setText(QString::fromUtf8(c.text));
    // Taken just before OK is pressed, so that a refused entry can be shown to leave the file byte
    // for byte as it was.
    const QByteArray before = profileText();
    ScriptedPrompter prompts;
    dialog.findChild<QPushButton*>("Command1")->click();
    // An accepted entry closes the dialog silently. A refused one shows one box, keeps the dialog
    // open for correction, and changes neither the profile nor the settings in memory.
    if (c.accepted) {
        EXPECT_TRUE(prompts.boxes.isEmpty());
        EXPECT_FALSE(dialog.isVisible());
    } else {
        ASSERT_EQ(prompts.boxes.size(), 1);
        EXPECT_EQ(prompts.boxes[0].text, "You have entered an invalid Value");
        EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
        EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(profileText(), before) << "nothing is written";
        EXPECT_EQ(settings().WID, 6.0f);
        EXPECT_EQ(settings().OFF, 0.0f);
    }
}

// Mostly pairs on both sides of a limit: Text1 takes 21 but not 21.5, Text3 takes -8 to 30, Text4
// stops at 40 and Text5 at 80. Text without a number counts as 0, so "none" passes in Text3, where
// 0 is in range, while "wide" fails in Text1, which refuses 0. The 1e99 in Text6 is more than a
// float can hold.
INSTANTIATE_TEST_SUITE_P(
    Edges, SetupValidation,
    ::testing::Values(SetupCase{"Text1", "21", true}, SetupCase{"Text1", "21.5", false},
                      SetupCase{"Text1", "0", false}, SetupCase{"Text1", "wide", false},
                      SetupCase{"Text2", "0.01", true}, SetupCase{"Text2", "-3", false},
                      SetupCase{"Text3", "-8", true}, SetupCase{"Text3", "-9", false},
                      SetupCase{"Text3", "30", true}, SetupCase{"Text3", "30.5", false},
                      SetupCase{"Text3", "none", true}, SetupCase{"Text4", "40", true},
                      SetupCase{"Text4", "41", false}, SetupCase{"Text4", "0", false},
                      SetupCase{"Text5", "80", true}, SetupCase{"Text5", "81", false},
                      SetupCase{"Text6", "letters", true}, SetupCase{"Text6", "1e99", false}));

TEST_F(AppTest, SetupShowsTheCurrentValuesAndStoresSixKeysInOrder)
{
    start();
    // A second window, so that the new size can be checked on more than the first one.
    NewDesignWindow();
    main->findChild<QAction*>("GENERALSETUP")->trigger();
    auto* dialog = main->findChild<SetupDialog*>("Form4");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Setup");
    auto box = [&](const char* name) {
        return dialog->findChild<QLineEdit*>(name);
    };
    // Numbers appear with a blank where a minus sign would stand and without a zero before the
    // decimal point, hence " 6" and " .8".
    EXPECT_EQ(box("Text1")->text(), " 6");
    EXPECT_EQ(box("Text3")->text(), " 0");
    EXPECT_EQ(box("Text4")->text(), " 8");
    EXPECT_EQ(box("Text5")->text(), " 40");
    EXPECT_EQ(box("Text6")->text(), " .8");

    // Drawn before the size changes, at a point that lies inside both the old and the new canvas.
    designWindow(1)->canvas().dot(QPointF(3, 3), qRgb(0, 0, 0));
    box("Text1")->setText("8.5");
    // Words are not refused in these two boxes: "abc" and "x" are both stored as 0.
    box("Text3")->setText("abc");
    box("Text6")->setText("x");
    dialog->findChild<QPushButton*>("Command1")->click();

    // The whole file is compared. The Path line stays in front, and the keys follow in a fixed
    // order that is not the order of the boxes: GRIDS, from Text4, comes before OFF, from Text3.
    // Values keep their leading blank.
    EXPECT_EQ(profileText(), "[ORVANE]\nPath=" + dataPath().toUtf8() +
                                 "\nWID= 8.5\nHEI= 6\nGRIDS= 8\nOFF= 0\nste= 40\nPSCA= 0\n");
    EXPECT_EQ(settings().WID, 8.5f);
    EXPECT_EQ(settings().OFF, 0.0f);
    EXPECT_EQ(settings().PSCA, 0.0f);
    // At 96 pixels to the unit, WID 8.5 gives 8.5 * 96 = 816 and the unchanged HEI 6 gives 576.
    for (DesignWindow* w : openDesignWindows())
        EXPECT_EQ(w->canvas().size(), QSize(816, 576)) << w->windowTitle().toStdString();
    EXPECT_EQ(designWindow(1)->canvas().drawn().pixel(3, 3), qRgb(0, 0, 0))
        << "what is drawn stays";
}

TEST_F(AppTest, SetupCancelChangesNothing)
{
    SetupDialog dialog;
    dialog.show();
    // A value OK would have accepted, so it is Cancel and not the range check that keeps it out.
    dialog.findChild<QLineEdit*>("Text1")->setText("10");
    const QByteArray before = profileText();
    dialog.findChild<QPushButton*>("Command2")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(settings().WID, 6.0f);
    EXPECT_EQ(profileText(), before);
}

TEST_F(AppTest, HelpWithoutAHelpFileSaysSo)
{
    // The help file is copied in at start-up, which does not run here; removing it makes sure that
    // none is there.
    QFile::remove(dataPath() + "orvane.hlp");
    ScriptedPrompter prompts;
    StartHelp();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(prompts.boxes[0].text,
              QString("The help file %1orvane.hlp cannot be read.").arg(dataPath()));
}

/** Records the viewer starts instead of starting a process. */
class RecordingHelpStarter : public HelpStarter
{
public:
    // Installs itself for as long as it lives and takes itself out on destruction, so it has to be
    // declared before the help command is triggered.
    RecordingHelpStarter() { setHelpStarter(this); }
    ~RecordingHelpStarter() override { setHelpStarter(nullptr); }
    // Returns true as if the viewer had started, so that no error box appears. Both lists grow
    // together: entry i of each belongs to the same call.
    bool start(const QString& viewer, const QString& helpFile) override
    {
        viewers.append(viewer);
        files.append(helpFile);
        return true;
    }
    QStringList viewers;
    QStringList files;
};

TEST_F(AppTest, HelpInBothWindowsStartsTheViewerOnTheDataFoldersHelpFile)
{
    // A Path without its final "/" names the same folder.
    const QString folder = dir.filePath("maps");
    for (const QString& path : {folder + "/", folder}) {
        // SetUp() has loaded another Path, so each round writes its own and loads again before the
        // program starts.
        writeAll(profilePath(), "[ORVANE]\nPath=" + path.toUtf8() + "\n");
        LoadSettings();
        start();
        ScriptedPrompter prompts;
        RecordingHelpStarter starter;
        main->findChild<QAction*>("helcp")->trigger();
        designWindow(1)->findChild<QAction*>("HELPCOMMAND")->trigger();
        EXPECT_EQ(prompts.texts(), QStringList{}) << path.toStdString();
        // One entry from each window's command. Both rounds expect the same name, with exactly one
        // "/" before the file.
        EXPECT_EQ(starter.files, QStringList(2, folder + "/orvane.hlp")) << path.toStdString();
        // value(0) gives an empty string when nothing was recorded, so the check fails instead of
        // reading past the end of the list.
        EXPECT_TRUE(starter.viewers.value(0).endsWith("/orvane-help"));
        EXPECT_TRUE(QFileInfo::exists(folder + "/orvane.hlp")) << "copied in at start-up";
        // Closes this round's main window, so that the next start() begins without one.
        TearDown();
    }
}

TEST_F(AppTest, ThePalettesHelpStartsTheViewerOnAGuideWhosePicturesCameWithIt)
{
    start();
    ScriptedPrompter prompts;
    RecordingHelpStarter starter;
    auto* palette = main->findChild<QWidget*>("Form1");
    ASSERT_NE(palette, nullptr);
    auto* help = palette->findChild<QToolButton*>("Command3D6");
    ASSERT_NE(help, nullptr);
    help->click();
    EXPECT_EQ(prompts.texts(), QStringList{});
    ASSERT_EQ(starter.files, QStringList{dataPath() + "orvane.hlp"});

    // The copy in the data folder brings its pictures along.
    HelpViewer viewer;
    QString error;
    ASSERT_TRUE(viewer.openFile(starter.files[0], &error));
    // The picture is checked twice: first as a file in the data folder, then through the viewer by
    // its relative address, which works only if the browser resolves it against the help file's
    // folder.
    EXPECT_FALSE(QImage(dataPath() + "help/first-map.png").isNull());
    EXPECT_FALSE(viewer.browser()
                     ->loadResource(QTextDocument::ImageResource, QUrl("help/first-map.png"))
                     .isNull());
}

TEST_F(AppTest, ADataFolderThatCannotBeMadeIsToldOverTheMainWindow)
{
    // An ordinary file stands where the path needs a folder, so "file/Orvane/" cannot be created.
    writeAll(dir.filePath("file"), "x");
    writeAll(profilePath(), "[ORVANE]\nPath=" + dir.filePath("file/Orvane/").toUtf8() + "\n");
    ScriptedPrompter prompts;
    // The steps of start() are written out, because the number of boxes has to be checked between
    // load() and the opening of the main window.
    auto* startup = new StartupWindow;
    startup->show();
    startup->load();
    EXPECT_EQ(prompts.boxes.size(), 0) << "nothing stops the start-up window";
    EXPECT_TRUE(startup->findChild<QTimer*>("Timer1")->isActive());
    startup->continueNow();
    main = startup->mainWindow();
    ASSERT_NE(main, nullptr);
    QApplication::processEvents();
    // The failure found while loading is held back until the main window is there, and is then
    // told once.
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              "Cannot create the data folder " + dir.filePath("file/Orvane/"));
    EXPECT_EQ(prompts.boxes[0].type, MsgInformation);
}

TEST(HelpViewer, ShowsTheHelpFileAndRefusesAMissingOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("orvane.hlp");
    writeAll(path, "<html><head><title>Guide</title></head><body><h1>Maps</h1></body></html>");

    HelpViewer viewer;
    QString error;
    ASSERT_TRUE(viewer.openFile(path, &error));
    EXPECT_TRUE(viewer.browser()->toPlainText().contains("Maps"));
    // The caption comes from the title element of the help file.
    EXPECT_EQ(viewer.windowTitle(), "Guide");

    // On failure openFile() returns false and puts the message, with the full path, into error.
    EXPECT_FALSE(viewer.openFile(dir.filePath("missing.hlp"), &error));
    EXPECT_EQ(error, QString("The help file %1 cannot be read.").arg(dir.filePath("missing.hlp")));
}

TEST_F(AppTest, TheMenuBarShowsTheActiveDesignWindowsMenus)
{
    start();
    // Handles pending events before reading the bar, so that menu changes following an activation
    // or a close have taken place.
    auto topMenus = [&] {
        QApplication::processEvents();
        QStringList top;
        for (QAction* a : main->menuBar()->actions())
            top.append(a->text());
        return top;
    };
    main->activateWindow();
    main->mdiArea()->setActiveSubWindow(main->mdiArea()->subWindowList().first());
    // The design window's "&File " ends in a blank and the main window's "&File" does not, which
    // tells the two menu sets apart.
    EXPECT_EQ(topMenus(),
              (QStringList{"&File ", "&Image", "&Link", "&Window", "&Setup", "&Help"}));
    ASSERT_TRUE(designWindow(1)->close());
    QApplication::processEvents();
    EXPECT_EQ(topMenus(), (QStringList{"&File", "&Setup", "&Help"}));
}

TEST_F(AppTest, TheFramesMenusComeBackWhenOnlyOtherWindowsStayInTheArea)
{
    start();
    auto topMenus = [&] {
        QApplication::processEvents();
        QStringList top;
        for (QAction* a : main->menuBar()->actions())
            top.append(a->text());
        return top;
    };
    main->activateWindow();
    QMdiArea* area = main->mdiArea();
    // The player opens as a second window in the area and becomes the active one. It has no menus
    // of its own, so the frame's are shown.
    ASSERT_TRUE(ShowNamedWindow("FileViewer"));
    ASSERT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(topMenus(), (QStringList{"&File", "&Setup", "&Help"})) << "the player has none";

    // The list is in order of creation by default, so its first entry is the design window.
    area->setActiveSubWindow(area->subWindowList().first());
    EXPECT_EQ(topMenus().first(), "&File ");
    // The area is not empty after this close, so the frame's menus must return because no design
    // window is active, not because the area has no windows left.
    ASSERT_TRUE(designWindow(1)->close());
    EXPECT_EQ(topMenus(), (QStringList{"&File", "&Setup", "&Help"}));
    EXPECT_EQ(area->subWindowList().size(), 1) << "the player stays open";
}

namespace {

// ORVANE_DATA has to expand to a string literal, since QStringLiteral accepts nothing else.
const QString kSample = QStringLiteral(ORVANE_DATA) + QStringLiteral("/sample");

// The kinds of the window's link events in table order, so a comparison checks their sequence too.
QList<qint16> eventKinds(DesignWindow& window)
{
    return EventKinds(LinkEvents::of(window)->table());
}

} // namespace

// orvane FILE: the command line's file, through the start-up window into design window 1.
TEST_F(AppTest, AFileOnTheCommandLineOpensInDesignWindowOneWithItsEventsEitherWay)
{
    // The file name has to survive both ways out of the start-up window, so the whole check runs
    // once for each.
    for (const bool byContinue : {true, false}) {
        SCOPED_TRACE(byContinue ? "Continue" : "timer");
        ScriptedPrompter prompts;
        ASSERT_NE(start(kSample + "/guardroom.dng", byContinue), nullptr);
        DesignWindow* window = designWindow(1);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), kSample + "/guardroom.dng");
        EXPECT_EQ(window->canvas().drawn().pixel(40, 60), qRgb(0, 0, 0)) << "the room's wall";
        EXPECT_EQ(eventKinds(*window),
                  (QList<qint16>{PlayWave, ShowBitmap, RollDice, DisplayTable, ShowTableResult,
                                 ShowTextFile, ShowGif, JumpToDungeon}));
        EXPECT_EQ(openDesignWindows().size(), 1);
        // Loading a file is not an edit, so the document must not count as modified.
        EXPECT_FALSE(designRegistry().document(1).Modified);
        EXPECT_EQ(prompts.texts(), QStringList{});
        // The next round needs slot 1 free again and a main window of its own.
        closeMain();
    }
}

TEST_F(AppTest, APictureOnTheCommandLineOpensAsLoadDungeonOpensIt)
{
    const QImage picture(kSample + "/door.bmp");
    // A picture that failed to load would make the pixel comparison below meaningless, so the test
    // stops here.
    ASSERT_FALSE(picture.isNull());
    ScriptedPrompter prompts;
    ASSERT_NE(start(kSample + "/door.bmp"), nullptr);
    DesignWindow* window = designWindow(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), kSample + "/door.bmp");
    const QPoint middle(picture.width() / 2, picture.height() / 2);
    // The same coordinates are used in both images, so the picture has to be drawn unscaled from
    // the canvas's top left corner.
    EXPECT_EQ(window->canvas().drawn().pixel(middle), picture.pixel(middle));
    EXPECT_EQ(eventKinds(*window), QList<qint16>{}) << "a picture has no link file";
    EXPECT_EQ(prompts.texts(), QStringList{});
}

TEST_F(AppTest, AFileOnTheCommandLineThatCannotBeReadIsToldOverAnEmptyWindow)
{
    // Declared before start(), because the error box appears while the program is starting.
    ScriptedPrompter prompts;
    ASSERT_NE(start(dir.filePath("missing.dng")), nullptr);
    DesignWindow* window = designWindow(1);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(prompts.texts(), QStringList{"File Error"});
    // The caption must not take the name of a file that was not loaded, and the canvas stays
    // white.
    EXPECT_EQ(window->windowTitle(), "Dungeon Design");
    EXPECT_EQ(window->canvas().drawn().pixel(20, 60), qRgb(255, 255, 255));
}

TEST(EditorArguments, TakeOneFileAbsoluteAndRefuseWhatTheyDoNotKnow)
{
    struct Case
    {
        QStringList words;
        QString file;
        QString error;
    };
    // A relative name is joined to the folder and tidied: "../maps/./cave.dng" from /home/gm
    // becomes /home/maps/cave.dng. The first "--" ends the options, so a later "-cave.dng" or a
    // second "--" is a file name. A lone "-" counts as an unknown option. Whenever there is an
    // error, file stays empty.
    const QList<Case> cases = {
        {{}, {}, {}},
        {{"/maps/cave.dng"}, "/maps/cave.dng", {}},
        {{"cave.dng"}, "/home/gm/cave.dng", {}},
        {{"../maps/./cave.dng"}, "/home/maps/cave.dng", {}},
        {{"--", "-cave.dng"}, "/home/gm/-cave.dng", {}},
        {{"--", "--"}, "/home/gm/--", {}},
        {{"--frobnicate"}, {}, "unknown option \"--frobnicate\"; orvane --help lists the options"},
        {{"cave.dng", "-x"}, {}, "unknown option \"-x\"; orvane --help lists the options"},
        {{"-"}, {}, "unknown option \"-\"; orvane --help lists the options"},
        {{"a.dng", "b.dng"}, {}, "one file at a time, not 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        // The program's name goes in front, as on a real command line. The folder is passed in, so
        // the result does not depend on where the tests run.
        const EditorArguments a = ParseEditorArguments(QStringList{"orvane"} + c.words, "/home/gm");
        EXPECT_EQ(a.file, c.file);
        EXPECT_EQ(a.error, c.error);
    }
}

// Save and Load wait on the file dialog with the main window disabled. However they end, the
// window they acted on is active afterwards with its canvas focused, so the next command and
// the next shortcut go to the same map.
TEST_F(AppTest, SaveAndLoadLeaveTheWindowTheyActedOnActive)
{
    start();
    NewDesignWindow();
    NewDesignWindow();
    ASSERT_EQ(openDesignWindows().size(), 3);
    ScriptedPrompter prompts;
    QMdiArea* area = main->mdiArea();
    const QString saved = dir.filePath("cave.dng");
    const QString folder = dir.filePath("folder.dng"); // a folder cannot be written as a file
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = dir.filePath("gone.dng");
    // The order matters: "a done load" reads the cave.dng that "a done save" wrote. Each answer is
    // a function, because it must be queued anew just before its command opens the dialog.
    const struct
    {
        const char* what;
        const char* command;
        std::function<void()> answer;
    } cases[] = {
        {"a done save", "CompressSaveMenu", [&] { AnswerNextFileDialog(saved); }},
        {"a failed save", "CompressSaveMenu", [&] { AnswerNextFileDialog(folder); }},
        {"a cancelled save", "CompressSaveMenu", [] { CancelNextFileDialog(); }},
        {"a done load", "loadp", [&] { AnswerNextFileDialog(saved); }},
        {"a failed load", "loadp", [&] { AnswerNextFileDialog(missing); }},
        {"a cancelled load", "loadp", [] { CancelNextFileDialog(); }},
    };
    // Neither window is the first one, so a fall back to window 1 after the dialog would be
    // noticed.
    for (int slot : {2, 3}) {
        for (const auto& c : cases) {
            DesignWindow* acted = designWindow(slot);
            main->activateWindow();
            area->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(acted->frame()));
            QApplication::processEvents();
            // Checked before the command, since the test proves nothing unless the right window
            // was active to begin with.
            ASSERT_EQ(area->activeSubWindow(), acted->frame()) << c.what;
            c.answer();
            acted->findChild<QAction*>(c.command)->trigger();
            // The main window is active again once the dialog has gone, as a user finds it.
            main->activateWindow();
            QApplication::processEvents();
            // Zero means that the dialog did open and used up its answer. One left over would go
            // to the next case's dialog.
            EXPECT_EQ(PendingFileDialogAnswers(), 0) << c.what;
            EXPECT_EQ(area->activeSubWindow(), acted->frame())
                << c.what << " in window " << slot << " left "
                << (area->activeSubWindow() ? area->activeSubWindow()->windowTitle().toStdString()
                                            : "no window")
                << " active";
            // The canvas has the keyboard again, for the window's shortcuts.
            EXPECT_EQ(QApplication::focusWidget(), acted->canvasView()) << c.what;
            EXPECT_TRUE(main->isEnabled()) << c.what;
        }
    }
    EXPECT_TRUE(QFileInfo(saved).isFile());
    const QString refused = "The dungeon cannot be saved to " + folder + ": Is a directory.";
    // Per window, the failed save and the failed load give one box each while done and cancelled
    // ones are silent, so two windows give four.
    EXPECT_EQ(prompts.texts(), QStringList({refused, "File Error", refused, "File Error"}));
}

// The windows that open in the main window's area without a place of their own open clear of
// the palettes, which stand above the area and would hide their buttons and rows.
TEST(ChildWindowPlacement, WindowsOpenClearOfThePalettes)
{
    ScriptedPrompter prompts; // the Adventure Maker finds no story here
    // A bare area takes the place of the main window's; SetDesignArea() makes the named windows
    // open in it.
    QMdiArea area;
    area.setGeometry(0, 30, 1400, 960);
    area.show();
    SetDesignArea(&area);
    QList<QPair<QString, QRect>> palettes;
    // Shown in the order in which they lean on each other: Fill/Line stands below Tools, and
    // Colors to the left of Fill/Line.
    for (const char* name : {"Form1", "Form7", "Form6"}) {
        ASSERT_TRUE(ShowNamedWindow(QLatin1String(name)));
        QTest::qWait(150); // Fill/Line places itself again once shown
    }
    // A second pass, so that the frames are read after the last palette has settled.
    for (const char* name : {"Form1", "Form7", "Form6"}) {
        QWidget* palette = TopLevelWindow(QLatin1String(name));
        ASSERT_NE(palette, nullptr);
        palettes.append({name, palette->frameGeometry()});
    }
    // In screen coordinates, because the palettes are top-level windows and their frames are
    // measured that way.
    const QRect room(area.viewport()->mapToGlobal(QPoint(0, 0)), area.viewport()->size());
    // Without this overlap the checks below would pass for windows opened anywhere in the area.
    ASSERT_TRUE(room.intersects(palettes[0].second)) << "the palettes stand over the area";

    const struct
    {
        const char* what;
        std::function<QWidget*()> open;
    } windows[] = {
        {"TABLE MAKER", [] { return ShowTableMaker(); }},
        {"Text File", [] { return ShowTextViewer("notes", "notes.txt"); }},
        {"Adventure Maker", [] { return ShowAdventurePlayer(); }},
        {"Variable Control Center", [] { return ShowVariableControlCenter(); }},
    };
    for (const auto& w : windows) {
        QWidget* window = w.open();
        ASSERT_NE(window, nullptr) << w.what;
        QApplication::processEvents();
        auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
        ASSERT_NE(sub, nullptr) << w.what;
        // A sub-window's position is relative to the viewport, so it is mapped to the screen
        // before it is compared with the palettes.
        const QRect frame(area.viewport()->mapToGlobal(sub->pos()), sub->size());
        EXPECT_TRUE(room.contains(frame)) << w.what;
        for (const auto& [name, at] : palettes)
            EXPECT_FALSE(frame.intersects(at)) << w.what << " lies under " << name.toStdString();
        // Closed before the next one opens, so that each window finds the same empty area.
        sub->close();
        QApplication::processEvents();
    }
    // The area is a local variable, so the shared pointer to it is cleared before it is destroyed.
    SetDesignArea(nullptr);
}

TEST(ProgramState, OneResetPutsBackWhatEveryPartOfTheProgramKeeps)
{
    QTemporaryDir dir;
    // The folder and profile path are noted before anything changes, because the reset is expected
    // to bring back exactly these.
    const QString start = QDir::currentPath();
    const QString profile = settingsProfile().path();

    // Something changed in each part: settings, drawing state, registry, exchange, current
    // folder, the design area, a registration, and answers queued for dialogs.
    settings().WID = 9;
    settings().Path = dir.path() + "/";
    setSettingsProfilePath(dir.filePath("orvane.ini"));
    drawingState().DrawColor = Qt::red;
    drawingState().LinkGuard = 1;
    drawingState().StampCounter = 3;
    designRegistry().reset();
    designRegistry().document(1).Modified = true;
    DialogExchange& exchange = DialogExchange::instance();
    exchange.State = ExchangeOpenTable;
    exchange.Text = "a table";
    exchange.MakeModule = -1;
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QMdiArea area;
    SetDesignArea(&area);
    bool foreignOpened = false;
    // Two cases: this replaces the opener of a window the program has, and the next adds a name it
    // does not have. After the reset the first must be the program's own again and the second must
    // be unknown.
    RegisterWindowOpener("Form10", [&] { foreignOpened = true; });
    RegisterWindowOpener("NotAWindow", [] {});
    AnswerNextFileDialog(dir.filePath("x.dng"));
    AnswerNextChooser(dir.filePath("x.wav"));

    ResetForNextTest();

    // The reset gives the bare defaults and loads no profile, so WID is 0 here and not the 6 that
    // a load gives.
    EXPECT_EQ(settings().WID, 0);
    EXPECT_EQ(settings().Path, "");
    EXPECT_EQ(settingsProfile().path(), profile);
    EXPECT_EQ(drawingState().DrawColor, QColor(Qt::black));
    EXPECT_EQ(drawingState().LinkGuard, 0);
    EXPECT_EQ(drawingState().StampCounter, 0);
    EXPECT_TRUE(designRegistry().Documents.isEmpty());
    EXPECT_EQ(exchange.State, ExchangeCancel);
    EXPECT_EQ(exchange.Text, "");
    EXPECT_EQ(exchange.MakeModule, 0);
    EXPECT_EQ(QDir::currentPath(), start);
    EXPECT_EQ(designArea(), nullptr);
    EXPECT_FALSE(ShowNamedWindow("NotAWindow"));
    EXPECT_TRUE(ShowNamedWindow("Form10")) << "the table maker's own opener is back";
    EXPECT_FALSE(foreignOpened);
    // Answers left in either queue would be taken by the first dialog of a later test.
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_EQ(PendingChooserAnswers(), 0);
}
