// The choosers of a link's target file.

#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/twips.h"
#include "link_chooser_driver.h"
#include "link_test_support.h"
#include "links/file_chooser.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include "window_answers.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QListWidgetItem>
#include <QMovie>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace orvane;

/** A folder of target files, drive places of its own, a main window that waits, sound kept. */
class LinkChooserTest : public ::testing::Test
{
protected:
    // Fills the folder first, then points the process-wide hooks for drives, sound and the waiting
    // window at this fixture. Making the folder current comes after that, because a new chooser
    // starts in the current directory and the tests count on finding these files there.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(files() + "/deeper"));
        // Each file starts as the single byte "x", and the writes below replace it where real
        // content is needed. SPIN2.GIF keeps its "x", which gives the GIF test a file that matches
        // the pattern but cannot be decoded. The mixed case of the extensions is what the pattern
        // tests rely on.
        for (const char* name : {"ding.WAV", "dong.wav", "pic.BMP", "maze.dng", "MAZE2.DNG",
                                 "notes.txt", "spin.gif", "SPIN2.GIF"})
            writeAll(files() + "/" + name, "x");
        // The two sounds differ in their sample size, 8 bits here and 32 bits in the next line, so
        // ding.WAV can be played and dong.wav is turned down.
        writeAll(files() + "/ding.WAV", wave(1, 1, 8000, 8, 800));
        writeAll(files() + "/dong.wav", wave(1, 1, 8000, 32, 800));
        ASSERT_TRUE(QImage(QSize(30, 20), QImage::Format_RGB32).save(files() + "/pic.BMP", "BMP"));
        writeAll(files() + "/spin.gif", readAll(fixture("spin.gif")));
        writeAll(files() + "/deeper/inner.wav", wave(1, 1, 8000, 8, 80));
        // Tests choose drives by index: 0 is the root, 1 the test folder and 2 a folder that is
        // never created, which makes choosing it fail.
        drives = {{"/", "/"}, {"files", files()}, {"gone", dir.path() + "/gone"}};
        SetDrivePlacesProvider([this] { return drives; });
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        SetWaitOwner(&owner);
        owner.show();
        ASSERT_TRUE(QDir::setCurrent(files()));
        // A known starting text, so that an answer left in the shared exchange shows up as a
        // change.
        DialogExchange::instance().Text = "before";
    }

    // The canonical path is used because the temporary directory may lie behind a symbolic link,
    // while QDir::currentPath reports the resolved path, and the tests compare the two.
    QString files() const { return QDir(dir.path()).canonicalPath() + "/files"; }

    /** Opens a chooser through ChooseLinkFile and runs act on it: true with *path the chosen
     * file at an answer. A chooser act leaves open is cancelled and counted in leftOpen. */
    bool choose(ChooserKind kind, const std::function<void(LinkFileChooser&)>& act,
                QString* path = nullptr)
    {
        // This has to be armed before ChooseLinkFile, which does not return until the chooser is
        // done; act therefore runs inside that wait. Command2 is the Cancel button, the one used
        // to end a chooser that act leaves open.
        ActOnNextWindow<LinkFileChooser>(
            [&](LinkFileChooser& chooser) {
                ownerEnabledMeanwhile = owner.isEnabled();
                act(chooser);
            },
            "Command2", &leftOpen);
        // On a cancel the optional is empty and *path is not written, so a caller can tell that
        // nothing was handed back.
        const std::optional<QString> chosen = ChooseLinkFile(kind);
        if (chosen && path)
            *path = *chosen;
        return chosen.has_value();
    }

    static QPushButton* button(LinkFileChooser& c, const char* name)
    {
        return c.findChild<QPushButton*>(QLatin1String(name));
    }
    static QListWidget* list(LinkFileChooser& c, const char* name)
    {
        return c.findChild<QListWidget*>(QLatin1String(name));
    }
    // A missing or repeated text fails the test but returns from this helper only, since ASSERT
    // leaves just the function it stands in. The calling test carries on with nothing clicked.
    static void clickItem(QListWidget* l, const QString& text, bool twice = false)
    {
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect is in viewport coordinates, so the click must go to the viewport and not
        // to the list widget around it.
        const QPoint at = l->visualItemRect(found.first()).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(l->viewport(), Qt::LeftButton, {}, at);
    }

    QTemporaryDir dir;
    // The provider copies this list each time it is asked, so it must be filled before a chooser
    // is made.
    QList<DrivePlace> drives;
    QWidget owner;
    // Paths handed to the sound output, in order. The output reports success without making a
    // sound, so an entry means the file passed the checks made before playing.
    QStringList played;
    bool leftOpen = false;
    // Starts as true so that a test expecting false also proves that the chooser opened and act
    // was reached.
    bool ownerEnabledMeanwhile = true;
};

// What one kind of chooser must look like: buttons holds the captions from top to bottom and files
// the names in the order the list shows them.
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
    LinkFileChooser chooser(c.kind);
    EXPECT_EQ(chooser.objectName(), c.name);
    EXPECT_EQ(chooser.windowTitle(), c.caption);
    EXPECT_EQ(chooser.size(), QSize(TwipsToPixels(c.width), TwipsToPixels(c.height)));
    // Equal minimum and maximum sizes mean the user cannot resize the window.
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    const Qt::WindowFlags flags = chooser.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    QStringList captions;
    // Starting at -1 lets a first button at y 0 pass. Each button must then lie lower than the one
    // before it, so the captions collected here are in their order on screen.
    int lastTop = -1;
    for (const char* name : {"Command1", "Command2", "Command3"}) {
        QPushButton* b = button(chooser, name);
        ASSERT_NE(b, nullptr) << name;
        captions.append(b->text());
        EXPECT_GT(b->y(), lastTop);
        lastTop = b->y();
    }
    EXPECT_EQ(captions, c.buttons);
    // A dungeon has nothing to preview or play, so its third button stays disabled and carries
    // just a "." as caption.
    EXPECT_EQ(button(chooser, "Command3")->isEnabled(), c.kind != ChooserKind::Dungeon);
    EXPECT_EQ(items(list(chooser, "File1")), c.files);
    EXPECT_EQ(list(chooser, "File1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1785)));
    EXPECT_EQ(list(chooser, "Dir1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1380)));
    auto* drive = chooser.findChild<QComboBox*>("Drive1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->width(), TwipsToPixels(2295));
    EXPECT_GT(drive->y(), list(chooser, "Dir1")->geometry().bottom());
    // Both "/" and "files" contain the starting folder; the chooser must pick the nearer place and
    // not the first that fits.
    EXPECT_EQ(drive->currentText(), "files");
}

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
            clickItem(list(c, "File1"), "MAZE2.DNG");
            QTest::mouseClick(button(c, "Command1"), Qt::LeftButton);
        },
        &path));
    EXPECT_FALSE(leftOpen);
    // The main window is disabled while the chooser is open and enabled again afterwards, so the
    // user cannot work in it in the meantime.
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(path, files() + "/MAZE2.DNG");
    // The answer goes out twice, as the return value and through the shared exchange, and both
    // must agree.
    EXPECT_EQ(DialogExchange::instance().State, ExchangeFirst);
    EXPECT_EQ(DialogExchange::instance().Text, path);

    // In the root directory the name follows a single "/".
    LinkFileChooser chooser(ChooserKind::Sound);
    // Joining folder and name with a fixed slash would give "//x.wav" here. The name goes straight
    // to clickFile, so no such file has to exist in the root.
    ASSERT_TRUE(chooser.setDirectory("/"));
    chooser.clickFile("x.wav");
    EXPECT_EQ(chooser.chosenPath(), "/x.wav");
}

TEST_F(LinkChooserTest, CancelEscAndTheFrameAnswerZero)
{
    // The Cancel button, the Escape key pressed while the list has the focus, and closing the
    // window must all end the wait in the same way.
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
                // A file is clicked first so that each way out has a selection to discard; leaving
                // without one would prove less.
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

// The list holds the path from the root to the current folder, then its subfolders. For
// /tmp/x/files the lines are "/", "tmp", "x", "files", "deeper", and the current row is 3, that is
// 5 - 2. The names are trimmed because lower levels may be indented.
TEST_F(LinkChooserTest, TheDirectoryListShowsTheWayDownAndEntersASubfolder)
{
    LinkFileChooser chooser(ChooserKind::Sound);
    QListWidget* dirs = list(chooser, "Dir1");
    const QStringList lines = items(dirs);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "/");
    EXPECT_EQ(lines.last().trimmed(), "deeper");
    EXPECT_EQ(lines[lines.size() - 2].trimmed(), "files");
    EXPECT_EQ(dirs->currentRow(), lines.size() - 2);

    // The window is shown first because clickItem aims at the item's laid-out rectangle.
    chooser.show();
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
    // Index 2 is the folder that does not exist. After the one error box the chooser must not stay
    // on it, so both the drive box and the directory fall back to the root.
    chooser.chooseDrive(2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Drive Error");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(chooser.findChild<QComboBox*>("Drive1")->currentIndex(), 0);
    EXPECT_EQ(chooser.directory(), "/");

    // A readable drive chosen after the error works again; the count of boxes staying at 1 shows
    // that no second error was raised.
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
    // The count is still the 1 from ding.WAV, so the refused file never reached the sound output.
    // How many boxes the click and double click raise is left open, and just the last is examined.
    EXPECT_EQ(played.size(), 1);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().text, "Can not play Wave File");
    EXPECT_EQ(prompts.boxes.last().type, MsgWarning);
    EXPECT_EQ(prompts.boxes.last().title, "QUENTARO");

    // A double click on a good one plays it.
    clickItem(list(chooser, "File1"), "ding.WAV", true);
    // One play from the button and one from this double click, so the double click plays the file
    // once and not twice.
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

    clickItem(fileList, "pic.BMP");
    QTest::mouseClick(button(chooser, "Command3"), Qt::LeftButton);
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(fileList->isVisible());
    // The picture covers exactly the area of the hidden list, so clicking it is the way back to
    // the files.
    EXPECT_EQ(image->geometry(), fileList->geometry());
    // The pixmap keeps the 30 by 20 pixels of the picture saved in SetUp; it is not scaled to the
    // label.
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
    // A failed preview must leave the list visible and enabled, or the user could not choose
    // another file.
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
    QTest::mouseClick(third, Qt::LeftButton);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(fileList->isVisible());
    // The third button is a toggle: its caption changes with the state, and the same button ends
    // the preview.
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
    // With an undecodable file the toggle must not stay half switched: the caption is still
    // "Preview" and the list is back, so the next press starts a preview again.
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
    // The file lies one folder below the one where choosers start, so this also proves that the
    // driver changes the folder before it looks for the name. The answer is queued first because
    // ChooseLinkFile waits for it.
    AnswerNextChooser(files() + "/deeper/inner.wav");
    EXPECT_EQ(ChooseLinkFile(ChooserKind::Sound), files() + "/deeper/inner.wav");
    CancelNextChooser();
    EXPECT_EQ(ChooseLinkFile(ChooserKind::Sound), std::nullopt);
    // Zero shows that each chooser took exactly one answer and that nothing is left to leak into
    // the next test.
    EXPECT_EQ(PendingChooserAnswers(), 0);
}
