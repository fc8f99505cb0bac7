// orvane FILE: the command line's file, through the start-up window into design window 1.
#include "app/editor_arguments.h"
#include "app/main_window.h"
#include "app/startup_window.h"
#include "common/design_registry.h"
#include "common/profile.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "links/event_table.h"
#include "links/link_events.h"
#include "scripted_prompter.h"
#include "test_files.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

const QString kSample = QStringLiteral(ORVANE_DATA) + QStringLiteral("/sample");

/** A profile and data folder of its own; starts the editor as main() does with a file. */
class StartFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cwd = QDir::currentPath();
        setSettingsProfilePath(dir.filePath("orvane.ini"));
        writeAll(dir.filePath("orvane.ini"),
                 "[ORVANE]\nPath=" + dir.filePath("data/").toUtf8() + "\n");
        // Values an earlier test left in the shared settings are dropped first, as the profile
        // written here sets only Path.
        settings() = Settings{};
        LoadSettings();
    }

    void TearDown() override
    {
        closeMain();
        QDir::setCurrent(m_cwd);
    }

    void closeMain()
    {
        // The pointer turns null once the window is deleted, so TearDown can call this again after
        // a test has closed the window itself.
        if (main) {
            // Clears the changed mark of each open design, so that close() finds no unsaved work.
            for (DesignWindow* w : openDesignWindows())
                designRegistry().document(w->slot()).Modified = false;
            main->close();
            delete main;
        }
        designRegistry().clear();
    }

    /** The start-up window with path to open; Continue, or the timer running out. */
    DesignWindow* startWith(const QString& path, bool byContinue = true)
    {
        auto* startup = new StartupWindow;
        // The file is handed over before load() and before the main window is made, so both ways
        // of going on already know it.
        startup->openAtStart(path);
        startup->show();
        startup->load();
        if (byContinue)
            startup->continueNow();
        else
            startup->openMainWindowByTimer();
        main = startup->mainWindow();
        // Lets work that is still queued run before the design window is looked up.
        QApplication::processEvents();
        return designWindow(1);
    }

    QTemporaryDir dir;
    QPointer<MainWindow> main;
    QString m_cwd;
};

QList<qint16> eventKinds(DesignWindow& window)
{
    QList<qint16> kinds;
    const EventTable& events = LinkEvents::of(window)->table();
    // Kinds come in slot order; highestSlot() is itself a slot, hence <=, and unused slots in
    // between are skipped.
    for (int slot = 0; slot <= events.highestSlot(); ++slot)
        if (events.inUse(slot))
            kinds << events.record(slot)->Kind;
    return kinds;
}

} // namespace

// Runs the same opening twice, once by Continue and once by the timer, and closes in between, so
// that the second round starts with no window or document left over.
TEST_F(StartFileTest, ADungeonOpensInDesignWindowOneWithItsEventsWhicheverWayTheMainWindowComes)
{
    for (const bool byContinue : {true, false}) {
        SCOPED_TRACE(byContinue ? "Continue" : "timer");
        ScriptedPrompter prompts;
        DesignWindow* window = startWith(kSample + "/guardroom.dng", byContinue);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), kSample + "/guardroom.dng");
        EXPECT_EQ(window->canvas().drawn().pixel(20, 60), qRgb(0, 0, 0)) << "the room's wall";
        EXPECT_EQ(eventKinds(*window),
                  (QList<qint16>{PlayWave, ShowBitmap, RollDice, DisplayTable, ShowTableResult,
                                 ShowTextFile, ShowGif, JumpToDungeon}));
        EXPECT_EQ(openDesignWindows().size(), 1);
        // Opening a file is not a change to it, and no message may appear.
        EXPECT_FALSE(designRegistry().document(1).Modified);
        EXPECT_EQ(prompts.texts(), QStringList{});
        closeMain();
    }
}

TEST_F(StartFileTest, APictureOpensAsLoadDungeonOpensIt)
{
    const QImage picture(kSample + "/door.bmp");
    ASSERT_FALSE(picture.isNull());
    ScriptedPrompter prompts;
    DesignWindow* window = startWith(kSample + "/door.bmp");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), kSample + "/door.bmp");
    // The pixel in the middle is compared with the same pixel of the picture read directly from
    // its file.
    const QPoint middle(picture.width() / 2, picture.height() / 2);
    EXPECT_EQ(window->canvas().drawn().pixel(middle), picture.pixel(middle));
    EXPECT_EQ(eventKinds(*window), QList<qint16>{}) << "a picture has no link file";
    EXPECT_EQ(prompts.texts(), QStringList{});
}

// A missing file gives one File Error message and still a design window, with its default title
// and a white canvas.
TEST_F(StartFileTest, AFileThatCannotBeReadIsToldAndTheWindowStaysEmpty)
{
    ScriptedPrompter prompts;
    DesignWindow* window = startWith(dir.filePath("missing.dng"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(prompts.texts(), QStringList{"File Error"});
    EXPECT_EQ(window->windowTitle(), "Dungeon Design");
    EXPECT_EQ(window->canvas().drawn().pixel(20, 60), qRgb(255, 255, 255));
}

TEST(EditorArguments, TakeOneFileAbsoluteAndRefuseWhatTheyDoNotKnow)
{
    struct Case
    {
        // The arguments after the program's name; a row expects a file or an error, or neither
        // when there are no words.
        QStringList words;
        QString file;
        QString error;
    };
    // Relative names start from /home/gm, so ../maps/./cave.dng becomes /home/maps/cave.dng. After
    // the first -- a word is a file name even with a dash in front, a second -- included; before
    // it a dash means an option, and an unknown one is refused.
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
        const EditorArguments a = ParseEditorArguments(QStringList{"orvane"} + c.words, "/home/gm");
        EXPECT_EQ(a.file, c.file);
        EXPECT_EQ(a.error, c.error);
    }
}
