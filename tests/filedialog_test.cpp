/*
 * Tests the file dialog from its directory listing up to the answer a caller receives. The fixture
 * builds a small folder tree, substitutes its own drive list and makes the tree the current
 * directory, where the dialog opens. Most dialog tests go through ask, which arranges for a
 * function to act on the window and then blocks in AskForFile until the dialog is answered or
 * cancelled. Results are checked both in the returned ChosenFile and in the shared DialogExchange,
 * and the process's current directory is part of the state under test.
 */
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "file_dialog_driver.h"
#include "filedialog/directory_listing.h"
#include "filedialog/file_dialog.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "window_answers.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// Paths read as text in failure reports.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace orvane;

namespace {

QStringList texts(const QList<DirectoryEntry>& entries)
{
    QStringList list;
    for (const DirectoryEntry& e : entries)
        list.append(e.text);
    return list;
}

QStringList items(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all.append(list->item(i)->text());
    return all;
}

/** A folder of maps with subfolders and files, its own drive places, and a main window. */
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The names are picked for their edge cases: mixed case tests the sorting, ".hidden" must
        // not be listed, and "-x-" looks like a drive once it stands in brackets.
        for (const char* sub : {"maps", "maps/beta", "maps/Alpha", "maps/.hidden", "maps/-x-"})
            ASSERT_TRUE(QDir().mkpath(dir.filePath(QLatin1String(sub))));
        // Upper and lower case extensions and a name without any extension give the pattern tests
        // something to tell apart.
        for (const char* file : {"cave.dng", "CAVE.LNK", "keep.lnk", "notes.txt", "README"})
            writeAll(maps() + "/" + file, "x");
        drives = {{"/", "/"}, {dir.path() + "/maps", maps()}};
        // The list is read at each call, so a test can append a place before it opens the dialog.
        SetDrivePlacesProvider([this] { return drives; });
        SetWaitOwner(&owner);
        owner.show();
        // The dialog starts in the process's current directory, so this decides which folder a
        // test sees first.
        ASSERT_TRUE(QDir::setCurrent(maps()));
        // Known values go in before each test. Finding "before" afterwards proves that a cancelled
        // dialog wrote no text.
        DialogExchange::instance().Text = "before";
        DialogExchange::instance().MakeModule = 0;
    }

    // Canonical, because the dialog reports real paths and the temporary folder may be reached
    // through a symbolic link.
    QString maps() const { return QDir(dir.filePath("maps")).canonicalPath(); }
    QString driveText(int i) const { return "[-" + drives[i].name + "-]"; }

    /**
     * Shows the dialog through AskForFile and runs act on it once it is open. A dialog that
     * act leaves open is cancelled afterwards and reported in leftOpen.
     */
    std::optional<ChosenFile> ask(FileDialogMode mode, const std::function<void(FileDlg&)>& act)
    {
        // The action must be arranged first, since AskForFile does not return until the dialog is
        // done.
        ActOnNextWindow<FileDlg>(act, "Cancel", &leftOpen);
        return AskForFile(mode);
    }

    static FileDlg* openDialog()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* d = qobject_cast<FileDlg*>(w); d && d->isVisible())
                return d;
        }
        return nullptr;
    }

    static QPushButton* button(FileDlg& d, const char* name)
    {
        return d.findChild<QPushButton*>(QLatin1String(name));
    }
    static QLineEdit* nameBox(FileDlg& d) { return d.findChild<QLineEdit*>("FileEdit"); }
    static QListWidget* list(FileDlg& d, const char* name)
    {
        return d.findChild<QListWidget*>(QLatin1String(name));
    }
    static void type(FileDlg& d, const QString& text)
    {
        // The box opens with a pattern in it. Selecting everything makes the typed text replace
        // it.
        nameBox(d)->selectAll();
        QTest::keyClicks(nameBox(d), text);
    }
    static void doubleClick(QListWidget* l, const QString& text)
    {
        // The entry must exist exactly once. A failed assertion here leaves this helper but not
        // the test that called it.
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        const QPoint at = l->visualItemRect(found.first()).center();
        // The press that comes before a double click picks the item.
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    QList<DrivePlace> drives;
    QWidget owner;
    bool leftOpen = false;
};

TEST_F(FileDialogTest, AFolderListsUpThenSubfoldersThenDrives)
{
    const QList<DirectoryEntry> entries = ListDirectory(maps(), drives);
    // Subfolders are sorted without regard to case, so "Alpha" comes before "beta", and "-x-"
    // comes before both. The drives follow in the order they were given, unsorted.
    EXPECT_EQ(texts(entries), QStringList({"[..]", "[-x-]", "[Alpha]", "[beta]", "[-/-]",
                                           "[-" + dir.path() + "/maps-]"}));
    // Told by place: the folder "-x-" is a directory, the long names are drives.
    const QList<DirectoryEntry::Kind> kinds = {DirectoryEntry::Up,        DirectoryEntry::Directory,
                                               DirectoryEntry::Directory, DirectoryEntry::Directory,
                                               DirectoryEntry::Drive,     DirectoryEntry::Drive};
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries[i].kind, kinds[i]) << entries[i].text.toStdString();
    // The text is for display, while path holds the real target: "[..]" leads to the parent and
    // "[Alpha]" to the folder without its brackets.
    EXPECT_EQ(entries[0].path, QDir(dir.path()).canonicalPath());
    EXPECT_EQ(entries[2].path, maps() + "/Alpha");
}

TEST_F(FileDialogTest, TheRootHasNoUpEntry)
{
    // The root has no parent, so the list begins directly with a subfolder. The two drives still
    // close it.
    const QList<DirectoryEntry> entries = ListDirectory("/", drives);
    ASSERT_FALSE(entries.isEmpty());
    EXPECT_EQ(entries.first().kind, DirectoryEntry::Directory);
    EXPECT_FALSE(texts(entries).contains("[..]"));
    EXPECT_TRUE(texts(entries).contains("[tmp]"));
    EXPECT_EQ(entries[texts(entries).indexOf("[tmp]")].path, "/tmp");
    EXPECT_EQ(texts(entries).mid(entries.size() - 2), QStringList({"[-/-]", driveText(1)}));
}

TEST(FileDialogDrives, TheSystemOffersTheRootAndTheHomeFolderFirst)
{
    // An empty provider brings back the system's own places instead of a fixture's list.
    SetDrivePlacesProvider({});
    const QList<DrivePlace> places = DrivePlaces();
    ASSERT_GE(places.size(), 1);
    EXPECT_EQ(places[0].path, "/");
    EXPECT_EQ(places[0].name, "/");
    // Where the home folder is the root itself, no second place is required.
    if (QDir::homePath() != "/") {
        ASSERT_GE(places.size(), 2);
        EXPECT_EQ(places[1].path, QDir::homePath());
    }
    // Each place must be a folder that exists, and the kernel's virtual trees under /proc and /sys
    // are not offered.
    for (const DrivePlace& p : places) {
        EXPECT_TRUE(QFileInfo(p.path).isDir()) << p.path.toStdString();
        EXPECT_FALSE(p.path.startsWith("/proc") || p.path.startsWith("/sys"))
            << p.path.toStdString();
    }
}

// A pattern and the files of the maps folder it should list, in their expected order.
struct PatternCase
{
    const char* pattern;
    QStringList expected;
};

// Joins the fixture's folder tree with a parameter, so each pattern runs as a test of its own on
// fresh files.
class FileDialogPatterns : public FileDialogTest, public ::testing::WithParamInterface<PatternCase>
{
};

TEST_P(FileDialogPatterns, MatchIgnoringCase)
{
    EXPECT_EQ(MatchingFiles(maps(), GetParam().pattern), GetParam().expected);
}

// Patterns follow DOS habits. "*.*" and an empty pattern list everything, even README, which has
// no dot, and "readme.*" finds it too. A semicolon separates alternatives, so "*.dng;*.txt" gives
// cave.dng and notes.txt. A pattern without a match gives an empty list.
INSTANTIATE_TEST_SUITE_P(
    Files, FileDialogPatterns,
    ::testing::Values(PatternCase{"*.*",
                                  {"cave.dng", "CAVE.LNK", "keep.lnk", "notes.txt", "README"}},
                      PatternCase{"", {"cave.dng", "CAVE.LNK", "keep.lnk", "notes.txt", "README"}},
                      PatternCase{"*.LNK", {"CAVE.LNK", "keep.lnk"}},
                      PatternCase{"cave.*", {"cave.dng", "CAVE.LNK"}},
                      PatternCase{"readme.*", {"README"}}, PatternCase{"?eep.*", {"keep.lnk"}},
                      PatternCase{"*.dng;*.txt", {"cave.dng", "notes.txt"}},
                      PatternCase{"*.bmp", {}}));

TEST(FileDialogPaths, AreJoinedWithOneSlash)
{
    // A slash is added just where the folder does not end in one, so the root gives "/cave.dng"
    // and not "//cave.dng". The case of the name is kept.
    EXPECT_EQ(JoinPath("/", "cave.dng"), "/cave.dng");
    EXPECT_EQ(JoinPath("/maps", "CAVE.DNG"), "/maps/CAVE.DNG");
    EXPECT_EQ(JoinPath("/maps/", "cave.dng"), "/maps/cave.dng");
    // Either wildcard, * or ?, makes a text a pattern. OK depends on this difference to choose
    // between filtering and answering.
    EXPECT_TRUE(IsPattern("*.LNK"));
    EXPECT_TRUE(IsPattern("cave?.dng"));
    EXPECT_FALSE(IsPattern("cave.dng"));
}

TEST_F(FileDialogTest, OpensAsAGreyFileWindowOfItsSizeWithItsControls)
{
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        EXPECT_EQ(d.windowTitle(), "File");
        EXPECT_EQ(d.size(), QSize(338, 202));
        EXPECT_EQ(d.palette().color(QPalette::Window), QColor(192, 192, 192));
        EXPECT_TRUE(d.isWindow());
        // The dialog has no parent widget, yet the owner is disabled while it is open, as checked
        // further down. The blocking comes from the wait and not from Qt's parent relation.
        EXPECT_EQ(d.parentWidget(), nullptr);
        EXPECT_EQ(nameBox(d)->text(), "*.*");
        EXPECT_EQ(d.findChild<QLabel*>("DirLabel")->text(), maps());
        EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(), "File&name:");
        EXPECT_EQ(d.findChild<QLabel*>("Label2")->text(), "&Files:");
        EXPECT_EQ(d.findChild<QLabel*>("Label3")->text(), "&Directories:");
        EXPECT_EQ(button(d, "Ok")->text(), "OK");
        EXPECT_EQ(button(d, "Cancel")->text(), "Cancel");
        EXPECT_EQ(button(d, "Command1")->text(), "Make Directory");
        EXPECT_EQ(d.findChild<QCheckBox*>("Check3D1")->text(), "Make Module");
        EXPECT_EQ(items(list(d, "File1")),
                  QStringList({"cave.dng", "CAVE.LNK", "keep.lnk", "notes.txt", "README"}));
        EXPECT_EQ(items(list(d, "DirList")), texts(ListDirectory(maps(), drives)));
        EXPECT_FALSE(owner.isEnabled());
        // Every control inside the window.
        for (QWidget* w : d.findChildren<QWidget*>()) {
            // A widget's geometry is relative to its parent, so just the direct children can be
            // compared with the dialog's own rectangle.
            if (w->parentWidget() == &d) {
                EXPECT_TRUE(d.rect().contains(w->geometry())) << w->objectName().toStdString();
            }
        }
    });
    // The action checked things without answering, so ask cancelled the dialog. The owner must be
    // usable again after that too.
    EXPECT_TRUE(leftOpen);
    EXPECT_TRUE(owner.isEnabled());
}

TEST_F(FileDialogTest, ComingBackToTheDialogListsWhatChanged)
{
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        // A second window takes the activation away, so that returning to the dialog is a real
        // change of active window. The events must be processed for either side to notice it.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(&elsewhere);
        QApplication::processEvents();
        writeAll(maps() + "/new.dng", "x");
        ASSERT_TRUE(QDir().mkpath(maps() + "/gamma"));
        // Files that appear while the dialog is inactive are not listed yet. The lists are
        // refreshed on activation, not by watching the folder.
        EXPECT_FALSE(items(list(d, "File1")).contains("new.dng"));
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        EXPECT_TRUE(items(list(d, "File1")).contains("new.dng"));
        EXPECT_TRUE(items(list(d, "DirList")).contains("[gamma]"));
    });
}

TEST_F(FileDialogTest, SaveModeEnablesMakeDirectoryAndMakeModule)
{
    for (const FileDialogMode mode : {FileDialogMode::Open, FileDialogMode::Save}) {
        ask(mode, [&](FileDlg& d) {
            // Both controls belong to saving: they are enabled in Save mode and disabled in Open
            // mode.
            const bool saving = mode == FileDialogMode::Save;
            EXPECT_EQ(button(d, "Command1")->isEnabled(), saving);
            EXPECT_EQ(d.findChild<QCheckBox*>("Check3D1")->isEnabled(), saving);
            EXPECT_FALSE(d.findChild<QCheckBox*>("Check3D1")->isChecked());
            // A disabled caption stays readable on the grey.
            const QPalette& p = d.findChild<QCheckBox*>("Check3D1")->palette();
            // Lightness runs from 0 to 255, so the disabled text and its background must differ by
            // more than 40 steps.
            EXPECT_GT(std::abs(p.color(QPalette::Disabled, QPalette::WindowText).lightness() -
                               p.color(QPalette::Disabled, QPalette::Window).lightness()),
                      40);
        });
    }
}

TEST_F(FileDialogTest, APatternListsItsFilesAndKeepsTheDialogOpen)
{
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        type(d, "*.LNK");
        // OK on a pattern filters the list instead of answering, which is why the exchange is
        // still waiting afterwards.
        QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
        EXPECT_EQ(items(list(d, "File1")), QStringList({"CAVE.LNK", "keep.lnk"}));
        EXPECT_EQ(DialogExchange::instance().State, ExchangeWaiting);
        // The pattern stays when a file is picked and the folder changes.
        list(d, "File1")->setCurrentRow(1);
        // Picking row 1 of the filtered list puts its name in the box, so the pattern can no
        // longer be read from there and has to be remembered separately.
        EXPECT_EQ(nameBox(d)->text(), "keep.lnk");
        doubleClick(list(d, "DirList"), "[..]");
        EXPECT_EQ(items(list(d, "File1")), QStringList());
    });
    EXPECT_TRUE(leftOpen);
    EXPECT_EQ(DialogExchange::instance().Text, "before");
}

TEST_F(FileDialogTest, OkReturnsTheWholePathAsTyped)
{
    // A folder far longer than the exchange's old 40 characters.
    const QString deep = maps() + "/a folder with a rather long name/and another one below it";
    ASSERT_TRUE(QDir().mkpath(deep));
    // The dialog takes its folder from here. The file typed below does not exist in it, and Open
    // mode answers with the name all the same, in the case it was typed.
    ASSERT_TRUE(QDir::setCurrent(deep));
    const std::optional<ChosenFile> chosen = ask(FileDialogMode::Open, [&](FileDlg& d) {
        type(d, "CAVE.DNG");
        QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
    });
    EXPECT_FALSE(leftOpen);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, deep + "/CAVE.DNG");
    EXPECT_EQ(chosen->directory, deep);
    EXPECT_FALSE(chosen->makeModule);
    // The dialog answered through the exchange.
    const DialogExchange& ex = DialogExchange::instance();
    // ExchangeFirst is the state left by OK; cancelling leaves ExchangeSecond.
    EXPECT_EQ(ex.State, ExchangeFirst);
    EXPECT_EQ(ex.Text, deep + "/CAVE.DNG");
    EXPECT_EQ(ex.Directory, deep);
    EXPECT_EQ(ex.MakeModule, 0);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(QDir::currentPath(), deep);
}

TEST_F(FileDialogTest, ANameWithAFolderAnswersThatFolderAsTheDirectory)
{
    ASSERT_TRUE(QDir().mkpath(maps() + "/sample"));
    ASSERT_TRUE(QDir::setCurrent(maps()));
    // A relative name, one with dot steps in it and an absolute one all lead to the same file. The
    // answer is a cleaned path, so "../maps/sample/./guard.dng" loses its dots.
    const struct
    {
        QString typed, text, directory;
    } cases[] = {
        {"sample/guard.dng", maps() + "/sample/guard.dng", maps() + "/sample"},
        {"../maps/sample/./guard.dng", maps() + "/sample/guard.dng", maps() + "/sample"},
        {maps() + "/sample/guard.dng", maps() + "/sample/guard.dng", maps() + "/sample"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all of them share the same checks.
        SCOPED_TRACE(c.typed.toStdString());
        const std::optional<ChosenFile> chosen = ask(FileDialogMode::Open, [&](FileDlg& d) {
            type(d, c.typed);
            QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
        });
        ASSERT_TRUE(chosen);
        EXPECT_EQ(chosen->path, c.text);
        // The directory is that of the typed file, "sample", and not the folder the dialog was
        // showing.
        EXPECT_EQ(chosen->directory, c.directory);
    }
}

TEST_F(FileDialogTest, EnterInTheNameBoxAndADoubleClickedFileActAsOk)
{
    const std::optional<ChosenFile> typed = ask(FileDialogMode::Open, [&](FileDlg& d) {
        type(d, "new.dng");
        // Return in the box must answer just as the OK button does, here with a name that is not
        // on disk.
        QTest::keyClick(nameBox(d), Qt::Key_Return);
    });
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->path, maps() + "/new.dng");

    const std::optional<ChosenFile> clicked = ask(FileDialogMode::Open, [&](FileDlg& d) {
        QListWidget* files = list(d, "File1");
        // Row 3 is notes.txt. A single click puts it in the box, and the double click on another
        // file must then replace it and answer with that one.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(files->item(3)).center());
        EXPECT_EQ(nameBox(d)->text(), "notes.txt");
        doubleClick(files, "keep.lnk");
    });
    EXPECT_FALSE(leftOpen);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(clicked->path, maps() + "/keep.lnk");
}

TEST_F(FileDialogTest, InTheRootThePathHasOneSlash)
{
    ASSERT_TRUE(QDir::setCurrent("/"));
    const std::optional<ChosenFile> chosen = ask(FileDialogMode::Open, [&](FileDlg& d) {
        // The folder here is "/" itself, so joining must not double the slash and the directory
        // must not become empty.
        EXPECT_FALSE(items(list(d, "DirList")).contains("[..]"));
        type(d, "cave.dng");
        QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, "/cave.dng");
    EXPECT_EQ(chosen->directory, "/");
}

TEST_F(FileDialogTest, CancelEscAndTheFrameAnswerTwoAndKeepTheText)
{
    // The button, the Escape key pressed in a list and closing the window must all end in the same
    // way.
    const std::function<void(FileDlg&)> ways[] = {
        [&](FileDlg& d) { QTest::mouseClick(button(d, "Cancel"), Qt::LeftButton); },
        [&](FileDlg& d) { QTest::keyClick(list(d, "File1"), Qt::Key_Escape); },
        [&](FileDlg& d) { d.close(); },
    };
    for (const auto& way : ways) {
        // Save mode is used because the tick box is disabled when opening. A name and a tick are
        // entered first to show that cancelling throws both away.
        const std::optional<ChosenFile> chosen = ask(FileDialogMode::Save, [&](FileDlg& d) {
            type(d, "typed.dng");
            QTest::mouseClick(d.findChild<QCheckBox*>("Check3D1"), Qt::LeftButton);
            way(d);
        });
        EXPECT_FALSE(leftOpen);
        EXPECT_FALSE(chosen);
        EXPECT_EQ(DialogExchange::instance().State, ExchangeSecond);
        EXPECT_EQ(DialogExchange::instance().Text, "before");
        EXPECT_EQ(DialogExchange::instance().MakeModule, 0);
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST_F(FileDialogTest, EachShowingStartsAfresh)
{
    // Leaves a pattern and a tick behind in a dialog that ask then cancels. The second showing
    // must know nothing of either.
    ask(FileDialogMode::Save, [&](FileDlg& d) {
        type(d, "*.txt");
        QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
        QTest::mouseClick(d.findChild<QCheckBox*>("Check3D1"), Qt::LeftButton);
    });
    ask(FileDialogMode::Save, [&](FileDlg& d) {
        EXPECT_EQ(nameBox(d)->text(), "*.*");
        EXPECT_FALSE(d.findChild<QCheckBox*>("Check3D1")->isChecked());
        // All five files are back; with "*.txt" still in force there would be one.
        EXPECT_EQ(list(d, "File1")->count(), 5);
    });
}

TEST_F(FileDialogTest, MakeModuleTickedAtOkGivesMinusOne)
{
    const std::optional<ChosenFile> chosen = ask(FileDialogMode::Save, [&](FileDlg& d) {
        type(d, "cave.dng");
        QTest::mouseClick(d.findChild<QCheckBox*>("Check3D1"), Qt::LeftButton);
        QTest::mouseClick(button(d, "Ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->makeModule);
    // The exchange holds -1 for a ticked box and 0 for an empty one, while ChosenFile turns this
    // into a bool.
    EXPECT_EQ(DialogExchange::instance().MakeModule, -1);
}

TEST_F(FileDialogTest, DirectoryEntriesGoDownAndUp)
{
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        doubleClick(list(d, "DirList"), "[Alpha]");
        // Entering a folder moves the dialog and the process's current directory together.
        EXPECT_EQ(d.directory(), maps() + "/Alpha");
        EXPECT_EQ(QDir::currentPath(), maps() + "/Alpha");
        EXPECT_EQ(items(list(d, "File1")), QStringList());
        doubleClick(list(d, "DirList"), "[..]");
        EXPECT_EQ(d.directory(), maps());
        // A folder that looks like a drive entry is a folder.
        doubleClick(list(d, "DirList"), "[-x-]");
        EXPECT_EQ(d.directory(), maps() + "/-x-");
        // Enter on the list acts as a double click.
        list(d, "DirList")->setCurrentRow(0);
        QTest::keyClick(list(d, "DirList"), Qt::Key_Return);
        EXPECT_EQ(d.directory(), maps());
        // Moving between folders does not answer the dialog.
        EXPECT_EQ(DialogExchange::instance().State, ExchangeWaiting);
    });
}

TEST_F(FileDialogTest, AFolderRemovedWhileShownGivesWayToItsParent)
{
    // Two levels are needed: the shown folder and its parent are both removed, so the dialog has
    // to climb until it finds a folder that still exists, which is maps.
    ASSERT_TRUE(QDir().mkpath(maps() + "/beta/deep"));
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        doubleClick(list(d, "DirList"), "[beta]");
        doubleClick(list(d, "DirList"), "[deep]");
        ASSERT_EQ(d.directory(), maps() + "/beta/deep");
        ASSERT_TRUE(QDir(maps() + "/beta").removeRecursively());
        // Refreshing is what makes the dialog notice the loss and move, taking the current
        // directory with it.
        d.refresh();
        EXPECT_EQ(d.directory(), maps());
        EXPECT_EQ(QDir::currentPath(), maps());
        EXPECT_FALSE(items(list(d, "DirList")).contains("[beta]"));
    });
}

TEST_F(FileDialogTest, ADriveEntryMakesItsPlaceCurrent)
{
    // Starts one level down, so that choosing the second drive, whose place is maps, is a visible
    // move.
    ASSERT_TRUE(QDir::setCurrent(maps() + "/beta"));
    ask(FileDialogMode::Open, [&](FileDlg& d) {
        doubleClick(list(d, "DirList"), driveText(1));
        EXPECT_EQ(d.directory(), maps());
        doubleClick(list(d, "DirList"), "[-/-]");
        EXPECT_EQ(d.directory(), "/");
        EXPECT_FALSE(items(list(d, "DirList")).contains("[..]"));
    });
}

/** Answers the drive message with Cancel, or with Retry after making the missing place. */
class DrivePrompter : public Prompter
{
public:
    int message(const QString& text, int type, const QString& title) override
    {
        // The box is recorded before the answer is chosen, so the test can count how often it was
        // asked.
        boxes.append({text, title, type});
        if (makeOnRetry.isEmpty())
            return AnswerCancel;
        // The folder is made before Retry is returned, so the next attempt succeeds and no second
        // message appears.
        QDir().mkpath(makeOnRetry);
        return AnswerRetry;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QList<ScriptedPrompter::Box> boxes;
    // The folder to make before answering Retry; empty means answer Cancel.
    QString makeOnRetry;
};

TEST_F(FileDialogTest, ADriveThatCannotBeReadAsksRetryOrCancel)
{
    const QString missing = dir.path() + "/usb";
    drives.append({"usb", missing});
    // Cancel has to come first: the retry round creates the folder, and after that the drive could
    // be entered without a message.
    for (bool retry : {false, true}) {
        DrivePrompter answers;
        if (retry)
            answers.makeOnRetry = missing;
        setPrompter(&answers);
        ask(FileDialogMode::Open, [&](FileDlg& d) {
            doubleClick(list(d, "DirList"), "[-usb-]");
            // Cancel leaves the dialog in maps, while Retry takes it into the new folder.
            EXPECT_EQ(d.directory(), retry ? QDir(missing).canonicalPath() : maps());
            EXPECT_EQ(QDir::currentPath(), d.directory());
        });
        // The prompter lives for one round of the loop, so it must be taken out before it is
        // destroyed.
        setPrompter(nullptr);
        ASSERT_EQ(answers.boxes.size(), 1);
        EXPECT_EQ(answers.boxes[0].text, "Unable to switch to drive usb:");
        EXPECT_EQ(answers.boxes[0].type, 53);
        EXPECT_EQ(answers.boxes[0].title, "File");
        // Entering the place also changed the current directory, so each round ends by going back.
        ASSERT_TRUE(QDir::setCurrent(maps()));
    }
}

TEST_F(FileDialogTest, MakeDirectoryMakesAFolderWithoutEnteringIt)
{
    ScriptedPrompter prompts;
    // One reply for each click below: an empty name, a new folder and one that exists already.
    prompts.type("");
    prompts.type("new maps");
    prompts.type("beta");
    ask(FileDialogMode::Save, [&](FileDlg& d) {
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        // An empty name makes nothing, so the list still matches the folder.
        EXPECT_EQ(items(list(d, "DirList")), texts(ListDirectory(maps(), drives)));
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        // The folder is made and listed at once, but the dialog stays where it was.
        EXPECT_TRUE(QFileInfo(maps() + "/new maps").isDir());
        EXPECT_TRUE(items(list(d, "DirList")).contains("[new maps]"));
        EXPECT_EQ(d.directory(), maps());
        // One that exists already is told, and the dialog stays open.
        QTest::mouseClick(button(d, "Command1"), Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
    });
    EXPECT_TRUE(leftOpen);
    // Three questions and one warning. The warning is the last box, index 3, because the first two
    // clicks brought none.
    ASSERT_EQ(prompts.boxes.size(), 4);
    EXPECT_EQ(prompts.boxes[0].text, "Enter Name of Directory to create");
    EXPECT_EQ(prompts.boxes[0].title, "MAKE DIRECTORY");
    EXPECT_EQ(prompts.boxes[0].type, -1);
    EXPECT_EQ(prompts.boxes[3].text, "Unable to make directory " + maps() + "/beta");
    EXPECT_EQ(prompts.boxes[3].type, MsgWarning);
}

TEST_F(FileDialogTest, TheDriverAnswersTheNextDialogsInOrder)
{
    const QString chosen = maps() + "/Alpha/deep.dng";
    // Three answers are queued before any dialog opens, and each AskForFile below uses up one, the
    // oldest first.
    AnswerNextFileDialog(chosen);
    AnswerNextFileDialogAsModule(maps() + "/cave.dng");
    CancelNextFileDialog();
    EXPECT_EQ(PendingFileDialogAnswers(), 3);

    const std::optional<ChosenFile> first = AskForFile(FileDialogMode::Open);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->path, chosen);
    // The dialog opened in maps, so the driver had to change folder to reach this one.
    EXPECT_EQ(first->directory, maps() + "/Alpha");
    EXPECT_FALSE(first->makeModule);

    const std::optional<ChosenFile> second = AskForFile(FileDialogMode::Save);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->path, maps() + "/cave.dng");
    EXPECT_TRUE(second->makeModule);

    EXPECT_FALSE(AskForFile(FileDialogMode::Save));
    // The cancelled third dialog leaves the second one's text in the exchange.
    EXPECT_EQ(DialogExchange::instance().Text, maps() + "/cave.dng");
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
    EXPECT_TRUE(owner.isEnabled());
}

} // namespace
