/*
 * Drives the file choosers, picture, GIF and text viewers, and link events of the design program
 * through their real widgets, and checks the wave header reader on bytes built in memory.
 * Program-wide hooks for sound output, wait owner, drive places and design area are pointed at
 * each test class's own objects in SetUp and reset in TearDown, so sounds are recorded rather than
 * played. Choosers and message boxes block, so their answers are queued before the call that opens
 * them. Link tests write an event record in place and trigger the menu's perform item, then look
 * at the viewers, canvas, recorded sounds and prompts that result.
 */
#include "common/design_registry.h"
#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/settings.h"
#include "common/twips.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_file.h"
#include "file_dialog_driver.h"
#include "filedialog/directory_listing.h"
#include "link_chooser_driver.h"
#include "links/event_record.h"
#include "links/file_chooser.h"
#include "links/link_events.h"
#include "links/link_file.h"
#include "links/link_menu.h"
#include "links/link_viewers.h"
#include "links/links_feature.h"
#include "links/wave_file.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "tables/table_file.h"
#include "tables/table_maker.h"
#include "tables/table_model.h"
#include "tables/table_result.h"
#include "test_files.h"
#include "tools/tool_selection.h"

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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>
#include <functional>
#include <gtest/gtest.h>

// Paths read as text in failure reports.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

using namespace orvane;

namespace {

// Writes the low 16 bits with the lowest byte first, whatever the host's byte order: 300 (0x012C)
// becomes the bytes 2C 01.
QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

// Keeps the low 32 bits, lowest byte first. Taking a qint64 lets callers pass container sizes
// without a narrowing conversion at each call.
QByteArray le32(qint64 v)
{
    QByteArray b(4, 0);
    qToLittleEndian<quint32>(quint32(v), b.data());
    return b;
}

/** A wave file: the format chunk, then a data chunk of dataBytes (declared may differ). */
QByteArray wave(int format, int channels, int rate, int bits, int dataBytes,
                qint64 declaredData = -1)
{
    // Bytes of one sample across all channels, used for both the byte rate and the block
    // alignment: 2 channels of 16 bits give 4, so at a rate of 44100 the byte rate is 176400.
    const int frame = channels * bits / 8;
    QByteArray fmt =
        le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
    QByteArray samples(dataBytes, '\x40');
    // The format chunk is 16 bytes, so the body holds 36 bytes before the samples, and the samples
    // start at byte 44 of the file. Only the data chunk's size can be made untrue through
    // declaredData; the RIFF size always comes from the real body.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(fmt.size()) + fmt + "data" +
                      le32(declaredData < 0 ? dataBytes : declaredData) + samples;
    return "RIFF" + le32(body.size()) + body;
}

// Texts in display order and with their leading blanks kept, so callers can check sorting and
// indentation as well as content.
QStringList items(const QListWidget* list)
{
    QStringList all;
    for (int i = 0; i < list->count(); ++i)
        all.append(list->item(i)->text());
    return all;
}

QString fixture(const char* name)
{
    return QStringLiteral(ORVANE_FIXTURES "/links/") + QLatin1String(name);
}

} // namespace

// ---- wave headers -------------------------------------------------------------------------

struct WaveCase
{
    // Becomes the test's name once characters other than letters and digits are replaced, so two
    // cases must still differ after that replacement.
    const char* what;
    QByteArray bytes;
    bool playable;
};

class WaveHeaders : public ::testing::TestWithParam<WaveCase>
{
};

// The error text is checked against the same flag as the verdict: a refused wave must carry a
// reason, and an accepted one must leave it empty.
TEST_P(WaveHeaders, ArePlayableOnlyWhenTheOutputCanPlayThem)
{
    const WaveInfo info = ReadWaveInfo(GetParam().bytes);
    EXPECT_EQ(info.playable, GetParam().playable) << info.error.toStdString();
    EXPECT_EQ(info.error.isEmpty(), GetParam().playable);
}

static QByteArray withOddChunk()
{
    // An odd-sized chunk before the format is padded to an even length.
    QByteArray w = wave(1, 1, 8000, 8, 10);
    // Offset 12 is just past "RIFF", the size and "WAVE", so the new chunk comes ahead of "fmt ".
    // It declares 3 bytes but occupies 4 after its header; a reader that skipped only 3 would look
    // for the next chunk one byte early and miss the format. The RIFF size keeps its value from
    // before the insertion, so acceptance can't depend on it.
    w.insert(12, QByteArray("LIST") + le32(3) + QByteArray("abc") + QByteArray(1, 0));
    return w;
}

// The samples arrive with no format chunk before them, so there is nothing to say how they are to
// be read.
static QByteArray dataFirst()
{
    return "RIFF" + le32(20) + "WAVE" + "data" + le32(4) + "abcd";
}

// The refused cases each break one condition. "half a frame" has 2 data bytes where a 16-bit
// stereo frame needs 4, and "cut format" keeps 30 bytes, which is 10 of the format chunk's 16.
// "declared longer than held" is accepted although it claims 1 << 30 bytes and holds 8, so the
// length has to be limited to what is really there.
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
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "8-bit
        // mono" becomes "8_bit_mono".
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
        // Taken before the first assertion, because TearDown runs even when SetUp stops early and
        // needs a folder to return to.
        m_cwd = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(files() + "/deeper"));
        for (const char* name : {"ding.WAV", "dong.wav", "pic.BMP", "maze.dng", "MAZE2.DNG",
                                 "notes.txt", "spin.gif", "SPIN2.GIF"})
            writeAll(files() + "/" + name, "x");
        // Four files get real content over the placeholder "x": a playable wave, a 32-bit wave
        // that the reader refuses, a 30 by 20 bitmap and a working GIF. SPIN2.GIF and notes.txt
        // stay at "x" on purpose, as the tests use them for pictures that can't be read.
        writeAll(files() + "/ding.WAV", wave(1, 1, 8000, 8, 800));
        writeAll(files() + "/dong.wav", wave(1, 1, 8000, 32, 800));
        ASSERT_TRUE(QImage(QSize(30, 20), QImage::Format_RGB32).save(files() + "/pic.BMP", "BMP"));
        writeAll(files() + "/spin.gif", readAll(fixture("spin.gif")));
        writeAll(files() + "/deeper/inner.wav", wave(1, 1, 8000, 8, 80));
        // Tests refer to these places by index: 0 is the root, 1 the test's folder, and 2 a folder
        // that is never created and so can't be read.
        drives = {{"/", "/"}, {"files", files()}, {"gone", dir.path() + "/gone"}};
        SetDrivePlacesProvider([this] { return drives; });
        // Records the path and reports success, so a test can tell from the list whether a sound
        // reached the output, on machines without audio too.
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        SetWaitOwner(&owner);
        owner.show();
        // A chooser built without a folder lists the process's current one, so this has to come
        // before any test constructs a chooser.
        ASSERT_TRUE(QDir::setCurrent(files()));
        // A known text that a successful choice must replace with the chosen path.
        DialogExchange::instance().Text = "before";
    }

    void TearDown() override
    {
        // Drops answers that a failed test left queued, which would otherwise be given to a
        // chooser in a later test. The hooks are reset as well, since the lambdas hold this object
        // and the wait owner is one of its members.
        ClearChooserAnswers();
        SetWaitOwner(nullptr);
        SetSoundOutput({});
        SetDrivePlacesProvider({});
        QDir::setCurrent(m_cwd);
    }

    // Canonical because the temporary folder may be reached through a symbolic link, while the
    // paths it is compared with, such as QDir::currentPath(), can come back resolved.
    QString files() const { return QDir(dir.path()).canonicalPath() + "/files"; }

    /** Opens a chooser through ChooseLinkFile and runs act on it; a chooser act leaves open is
     * cancelled and counted in leftOpen. */
    bool choose(ChooserKind kind, const std::function<void(LinkFileChooser&)>& act,
                QString* path = nullptr)
    {
        leftOpen = false;
        // The widgets that exist before the call, so that the timer can tell the new chooser from
        // any that was already there.
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        // ChooseLinkFile doesn't return until its chooser is answered, so the work is posted
        // beforehand and runs inside the chooser's own event loop. That also keeps the captured
        // references valid, as this function is still waiting while the lambda runs.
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
            ownerEnabledMeanwhile = owner.isEnabled();
            // act may close the chooser and so have it deleted; the guarded pointer turns null
            // then, and the check further down stays valid.
            QPointer<LinkFileChooser> guard = chooser;
            act(*chooser);
            // Lets a close requested by act take effect before the chooser is judged to be still
            // open.
            QApplication::processEvents();
            if (guard && guard->isVisible()) {
                leftOpen = true;
                // Without this click a chooser that act didn't answer would keep ChooseLinkFile
                // waiting and hang the test run. leftOpen lets the test tell this rescue from a
                // cancel of its own.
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
    // The text must match one item exactly, indentation included. The assertion only leaves this
    // helper, so the calling test goes on after a miss and fails at its later checks.
    static void clickItem(QListWidget* l, const QString& text, bool twice = false)
    {
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        // visualItemRect gives viewport coordinates, which is why the clicks are sent to the
        // viewport and not to the list itself. The list should be shown first so that its items
        // are laid out.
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
    // Starts as true, the opposite of what a test expects to read, so a timer that never reached
    // the chooser can't pass for a disabled owner.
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
    // In the order the list must show them. "maze.dng" comes before "MAZE2.DNG" only when case is
    // ignored, since by character code the capitals would sort first.
    QStringList files;
};

class LinkChooserForms : public LinkChooserTest, public ::testing::WithParamInterface<ChooserCase>
{
};

TEST_P(LinkChooserForms, HaveTheirCaptionSizeButtonsAndListTheirPatternIgnoringCase)
{
    const ChooserCase& c = GetParam();
    // Built directly and never shown, so no event loop or queued answer is needed; the size,
    // captions and lists must be right as soon as the constructor returns.
    LinkFileChooser chooser(c.kind);
    EXPECT_EQ(chooser.objectName(), c.name);
    EXPECT_EQ(chooser.windowTitle(), c.caption);
    EXPECT_EQ(chooser.size(), QSize(TwipsToPixels(c.width), TwipsToPixels(c.height)));
    // Equal limits are what make the window's size fixed.
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    const Qt::WindowFlags flags = chooser.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    QStringList captions;
    // Each button must start lower than the one before it, which pins the order Command1,
    // Command2, Command3 from top to bottom; -1 lets the first one sit at the very top.
    int lastTop = -1;
    for (const char* name : {"Command1", "Command2", "Command3"}) {
        QPushButton* b = button(chooser, name);
        ASSERT_NE(b, nullptr) << name;
        captions.append(b->text());
        EXPECT_GT(b->y(), lastTop);
        lastTop = b->y();
    }
    EXPECT_EQ(captions, c.buttons);
    // A dungeon has nothing to preview or play: its third button is there with the caption "." but
    // can't be pressed.
    EXPECT_EQ(button(chooser, "Command3")->isEnabled(), c.kind != ChooserKind::Dungeon);
    EXPECT_EQ(items(list(chooser, "File1")), c.files);
    EXPECT_EQ(list(chooser, "File1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1785)));
    EXPECT_EQ(list(chooser, "Dir1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1380)));
    auto* drive = chooser.findChild<QComboBox*>("Drive1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->width(), TwipsToPixels(2295));
    EXPECT_GT(drive->y(), list(chooser, "Dir1")->geometry().bottom());
    // The current folder lies under both "/" and the place named "files", and the box has to pick
    // the nearer one.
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
    // The wait owner is disabled while the chooser is open and enabled again once it has answered.
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(path, files() + "/MAZE2.DNG");
    // The answer is given twice, through the path argument and through the shared DialogExchange,
    // and the two must agree.
    EXPECT_EQ(DialogExchange::instance().State, ExchangeFirst);
    EXPECT_EQ(DialogExchange::instance().Text, path);

    // In the root directory the name follows a single "/".
    LinkFileChooser chooser(ChooserKind::Sound);
    ASSERT_TRUE(chooser.setDirectory("/"));
    // Passes a name directly, with no list item needed, so the joining of folder and name can be
    // checked at the root: "/" and "x.wav" give "/x.wav" and not "//x.wav".
    chooser.clickFile("x.wav");
    EXPECT_EQ(chooser.chosenPath(), "/x.wav");
}

TEST_F(LinkChooserTest, CancelEscAndTheFrameAnswerZero)
{
    // The Cancel button, the Escape key pressed while the file list has it, and closing the window
    // by its frame must all end the same way.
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
                // A file is selected first, so the test shows that cancelling discards a choice
                // already made and doesn't merely report that there was none.
                clickItem(list(c, "File1"), "spin.gif");
                way(c);
            },
            &path));
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(DialogExchange::instance().State, ExchangeCancel);
        // On cancel the caller's path keeps its old value instead of being emptied, so callers
        // have to go by the return value.
        EXPECT_EQ(path, "untouched");
        EXPECT_TRUE(owner.isEnabled());
    }
}

TEST_F(LinkChooserTest, TheDirectoryListShowsTheWayDownAndEntersASubfolder)
{
    LinkFileChooser chooser(ChooserKind::Sound);
    QListWidget* dirs = list(chooser, "Dir1");
    const QStringList lines = items(dirs);
    // The list runs from the root down through each parent to the open folder, followed by its
    // subfolders. "deeper" is the only subfolder here, so the open folder "files" is the last line
    // but one, and it is the selected line.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.first(), "/");
    EXPECT_EQ(lines.last().trimmed(), "deeper");
    EXPECT_EQ(lines[lines.size() - 2].trimmed(), "files");
    EXPECT_EQ(dirs->currentRow(), lines.size() - 2);

    chooser.show();
    // Uses the item's own text, as the match is exact and the line may be indented. Entering a
    // folder takes a double click.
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
    // Place 2 is the folder that was never created.
    chooser.chooseDrive(2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Drive Error");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    // After the error the chooser must not stay on the unreadable drive: the box and the directory
    // both fall back to the first place, the root.
    EXPECT_EQ(chooser.findChild<QComboBox*>("Drive1")->currentIndex(), 0);
    EXPECT_EQ(chooser.directory(), "/");

    chooser.chooseDrive(1);
    // The count stays at 1, so moving to a readable drive brings up no second message.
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
    // Test Sound hands the output the full path, not just the name shown in the list.
    EXPECT_EQ(played, QStringList{files() + "/ding.WAV"});
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // 32-bit samples are not played.
    clickItem(list(chooser, "File1"), "dong.wav", true);
    // The header is refused before the output is called, so the list of played sounds doesn't
    // grow.
    EXPECT_EQ(played.size(), 1);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().text, "Can not play Wave File");
    EXPECT_EQ(prompts.boxes.last().type, MsgWarning);
    EXPECT_EQ(prompts.boxes.last().title, "QUENTARO");

    // A double click on a good one plays it.
    clickItem(list(chooser, "File1"), "ding.WAV", true);
    // Exactly one more: the single click that comes before the double click selects the file
    // without playing it.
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
    // The list and the picture share one rectangle and swap visibility; the preview keeps the
    // picture's own size of 30 by 20.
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
    // A failed preview must leave the list visible and enabled, or the user could no longer pick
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
    // Command3 is a switch here: the first press swaps the list for the running movie and changes
    // the caption to "UnPreview", and the next press swaps them back.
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
    // The answer is queued ahead of the blocking call. It names a file outside the current folder,
    // so the driver must also bring the chooser to that folder.
    AnswerNextChooser(files() + "/deeper/inner.wav");
    QString path;
    EXPECT_TRUE(ChooseLinkFile(ChooserKind::Sound, &path));
    EXPECT_EQ(path, files() + "/deeper/inner.wav");
    CancelNextChooser();
    EXPECT_FALSE(ChooseLinkFile(ChooserKind::Sound, &path));
    // Both queued answers, the path and the cancel, were used by the two calls.
    EXPECT_EQ(PendingChooserAnswers(), 0);
}

// ---- the viewers --------------------------------------------------------------------------

class LinkViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The area set by whoever ran before is remembered and put back in TearDown. It is held by
        // a guarded pointer, so if it is deleted in the meantime null is restored and not a stale
        // address.
        m_area = designArea();
        SetDesignArea(&area);
        area.resize(900, 700);
        area.show();
    }
    void TearDown() override
    {
        // Bitmap viewers are top-level windows outside the design area, so closing the area's
        // subwindows doesn't reach them. topLevelWidgets returns a list of its own, which deleting
        // widgets doesn't change.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        // The text viewer lives in this area. It is closed, and pending events are run, before the
        // old area is restored and this one is destroyed.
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
    // The first pass closes by the OK button, the second by a click on the window itself; each
    // pass opens the viewer anew.
    for (int way = 0; way < 2; ++way) {
        ASSERT_TRUE(ShowBitmapFile(file("p.bmp")));
        // Closing may delete the viewer or only hide it, and the guarded pointer lets the check at
        // the end of the loop accept either.
        QPointer<BitmapViewer> viewer = openBitmapViewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->objectName(), "Form27");
        EXPECT_EQ(viewer->windowTitle(), "Bitmap");
        EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(viewer->windowFlags() &
                     (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(viewer->findChild<QLabel*>("GifBox1")->isVisible());
        QImage shown = viewer->grab().toImage();
        // x = 35 lies near the right edge of the 40 by 30 picture, so the point is green when the
        // picture is drawn from the top-left corner but not when it is centred in the maximized
        // window.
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
    ScriptedPrompter prompts;
    writeAll(file("p.bmp"), "no picture");
    EXPECT_FALSE(ShowBitmapFile(file("p.bmp")));
    EXPECT_FALSE(ShowGifFile(file("p.bmp")));
    EXPECT_FALSE(ShowGifFile(file("missing.gif")));
    // One message for each of the three calls: text posing as a bitmap, the same file opened as a
    // GIF, and a missing file.
    EXPECT_EQ(prompts.texts(), QStringList(3, "Error Reading File"));
    // The picture has to be read before a window is made, so a failure leaves no empty viewer
    // behind.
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
    // Runs the event loop until the frame number changes, for at most two seconds, because the
    // movie only advances while events are handled.
    QTRY_VERIFY_WITH_TIMEOUT(box->movie()->currentFrameNumber() != first, 2000);
    // A click on the playing picture closes the window too.
    QPointer<BitmapViewer> guard = viewer;
    QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(LinkViewerTest, ATextFileShowsItsLinesUnderItsPathAndAMissingOneSaysSo)
{
    // Covers both line endings, a last line without one, and the byte E9, which must be read as
    // the single character U+00E9. The literal is split because "\xe9e" would be taken as one
    // longer hex escape.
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
    EXPECT_EQ(box->document()->blockCount(), 4); // three lines and the end of the last
    EXPECT_EQ(viewer->text(), QString("one\ntwo\nthr") + QChar(0xe9) + "e\n");

    QString text;
    ASSERT_TRUE(ReadTextForViewer(file("three.txt"), &text));
    // The reader turns each line ending into "\r\n" and adds one after the last line; the text box
    // then gives the same text back with plain "\n".
    EXPECT_EQ(text, QString("one\r\ntwo\r\nthr") + QChar(0xe9) + "e\r\n");

    ShowTextFileInViewer(file("missing.txt"));
    // The viewer is reused, so the second call replaces the text and the title in the window that
    // is already open.
    EXPECT_EQ(openTextViewer(), viewer); // one window for the program
    EXPECT_EQ(viewer->text(), "FILE NOT FOUND");
    EXPECT_EQ(sub->windowTitle(), file("missing.txt"));
}

TEST_F(LinkViewerTest, TheTextBoxFollowsTheWindowAndQuitClosesItInTheNormalState)
{
    TextViewer* viewer = ShowTextViewer("a\r\n", "caption");
    auto* sub = qobject_cast<QMdiSubWindow*>(viewer->parentWidget());
    ASSERT_NE(sub, nullptr);
    sub->resize(500, 400);
    QApplication::processEvents();
    auto* box = viewer->findChild<QPlainTextEdit*>("Text1");
    auto* quit = viewer->findChild<QPushButton*>("Command1");
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "Quit");
    EXPECT_EQ(quit->size(), QSize(TwipsToPixels(1215), TwipsToPixels(315)));
    // The box is measured from the subwindow's outer size, here 500 by 400, less 100 twips in
    // width and 800 in height. The Quit button starts where the box ends.
    EXPECT_EQ(box->geometry(), QRect(0, 0, 500 - TwipsToPixels(100), 400 - TwipsToPixels(800)));
    EXPECT_EQ(quit->y(), box->height());

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(box->width(), sub->width() - TwipsToPixels(100));
    QPointer<QMdiSubWindow> guard = sub;
    // Stays false if the viewer is never destroyed or its subwindow is already gone by then, so
    // either case fails the test.
    bool normalAtClose = false;
    // The state is read at the moment the viewer is destroyed, as there is nothing left to ask
    // afterwards.
    QObject::connect(viewer, &QObject::destroyed, [&] {
        normalAtClose = guard && !(guard->windowState() & Qt::WindowMaximized);
    });
    QTest::mouseClick(quit, Qt::LeftButton);
    // Deletions asked for with deleteLater wait for control to return to an event loop, which a
    // test body doesn't do, so they are delivered here by hand.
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
        // A copy of the program-wide settings, put back whole in TearDown, so tests may change any
        // of them.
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
        SetWaitOwner(area);
        window = CreateDesignWindow(1, kFirstDesignCaption);
        RegisterLinks(); // tests of other features may have taken its hooks away
        events = LinkEvents::of(*window);
        ASSERT_NE(events, nullptr);
        QApplication::processEvents();
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        const int slot = events->table().beginCreation() == EventTable::Begin::Started
                             ? events->table().CurrentEvent
                             : -1;
        // The registry was just reset, so the first event must land in slot 0; tests rely on that
        // number when they ask the table for it.
        ASSERT_EQ(slot, 0);
        // Completes the event that beginCreation started, giving it the area between the two
        // corners.
        events->finishArea({10, 10}, {60, 50});
        // Points into the window's event table, so writing through it changes the live event.
        // Loading links replaces the events, after which the pointer must be fetched again.
        record = events->table().record(slot);
        record->Kind = ShowBitmap;
        record->Text[1] = "/pics/orc.bmp";
        // The kind was written straight into the record, which the menu can't notice, so its check
        // mark is brought into line here.
        events->ShowKindInMenu(ShowBitmap);
    }

    void TearDown() override
    {
        ClearChooserAnswers();
        ClearFileDialogAnswers();
        SetSoundOutput({});
        // A test may install a codec that refers to its own local variables, so it must be removed
        // once the test body has ended.
        SetDungeonCodec({});
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        // The selected tool and the link guard are program-wide and would otherwise carry over
        // into the next test.
        SelectTool(ToolKind::Draw);
        drawingState().LinkGuard = 0;
        // The hooks let go of the area before it is deleted, so none of them keeps a pointer to
        // it.
        SetWaitOwner(nullptr);
        SetDesignArea(nullptr);
        delete area;
        designRegistry().clear();
        settings() = m_saved;
        QDir::setCurrent(m_cwd);
    }

    QString folder() const { return QDir(dir.path()).canonicalPath(); }
    // Creates the file and returns its full path. With the default content "x" it exists but is no
    // valid picture, sound or dungeon.
    QString file(const QString& name, const QByteArray& bytes = "x") const
    {
        const QString path = folder() + "/" + name;
        writeAll(path, bytes);
        return path;
    }
    // Looks the action up by object name in the link menu. An unknown name gives null, which
    // callers use without a check.
    QAction* item(const char* name) const
    {
        return window->menu(kLinkMenu)->findChild<QAction*>(QLatin1String(name));
    }
    // Collects each checked kind, so comparing with a one-entry list also proves that the other
    // kinds are unchecked.
    QStringList checkedItems() const
    {
        QStringList names;
        for (const LinkKindItem& k : LinkKindItems())
            if (item(k.name)->isChecked())
                names << QLatin1String(k.name);
        return names;
    }
    // Overwrites the whole current event, then performs it through the menu as a user would. The
    // change stays in the record, so the next call to kind() starts from it.
    void perform(const EventRecord& changed)
    {
        *record = changed;
        item("PRELINK")->trigger();
    }
    // Copies the current event and changes only its kind and texts 1 and 2. Texts left out are
    // emptied, not kept; the rest, such as the area, carries over.
    EventRecord kind(qint16 k, const QString& t1 = {}, const QString& t2 = {})
    {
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
    // The starting values are the opposite of what is expected while the chooser is open, so a
    // timer that never ran can't pass the test.
    struct
    {
        int guard = -1;
        QStringList checked;
        bool blinking = true;
        bool ownerEnabled = true;
        QString chooser;
    } meanwhile;
    // Runs inside the chooser's event loop, as the menu item doesn't return until the chooser is
    // answered. It is posted before the cancelling answer is queued, so that it sees the chooser
    // still open.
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
    item("LPLAYWAV")->trigger();
    EXPECT_EQ(meanwhile.chooser, "Form25");
    EXPECT_EQ(meanwhile.guard, 1);
    // The new kind is already checked while the chooser is open; cancelling has to move the mark
    // back to the event's old kind, clear the guard and start the blinking again.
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
        // The kind is cleared so that each pass proves its own command set it. Text 2 is given a
        // marker because the chooser should fill in text 1 only.
        record->Kind = NoAction;
        record->Text[2] = "kept";
        const QString path = file(c.name);
        // The files hold just "x", so linking takes a file by its name; its content matters only
        // when the event is performed.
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
    ASSERT_TRUE(QDir().mkpath(folder() + "/sounds-of-a-long-and-winding-dungeon"));
    const QString path = file("sounds-of-a-long-and-winding-dungeon/drip.wav");
    // The part below the temporary folder is already 45 characters long. This check stops the test
    // if the limit is ever raised beyond the path's length, when nothing would be left to refuse.
    ASSERT_GT(path.size(), EventRecord::kTextLength);
    AnswerNextChooser(path);
    item("LPLAYWAV")->trigger();
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_TRUE(prompts.boxes[0].text.contains("too long"));
    EXPECT_TRUE(prompts.boxes[0].text.contains(path));
    // The whole record is compared, so a refused path must leave the kind unchanged as well as the
    // text.
    EXPECT_EQ(*record, before);
    EXPECT_EQ(checkedItems(), QStringList{"LSHOWBITMAP"});
}

TEST_F(LinkTargetTest, RollDiceShowsTheFormulaAnEqualsSignAndTheValue)
{
    ScriptedPrompter prompts;
    // The trailing blanks of the stored formula are dropped. A result that isn't negative has a
    // space where the sign would stand, as in "3D6= 11", while a negative one reads "2-5=-3".
    const QRegularExpression message("^3D6= (\\d+)$");
    QSet<int> seen;
    for (int i = 0; i < 60; ++i)
        perform(kind(RollDice, "3D6   "));
    ASSERT_EQ(prompts.boxes.size(), 60);
    for (const ScriptedPrompter::Box& box : prompts.boxes) {
        const QRegularExpressionMatch m = message.match(box.text);
        ASSERT_TRUE(m.hasMatch()) << box.text.toStdString();
        const int v = m.captured(1).toInt();
        // Three dice of six sides give between 3 and 18.
        EXPECT_GE(v, 3);
        EXPECT_LE(v, 18);
        seen.insert(v);
        EXPECT_EQ(box.title, "Velkor");
        EXPECT_EQ(box.type, 0);
    }
    // Sixty rolls of three dice practically can't stay within three different totals, so this
    // fails only if the value isn't rolled afresh.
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

    // The viewer from the first event is used again, so the pointer fetched above still shows the
    // new text and title.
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

    perform(kind(ShowGif, fixture("spin.gif")));
    // The viewer is asked for again after each event and not kept, as the second picture may come
    // in another window.
    EXPECT_EQ(openBitmapViewer()->windowTitle(), "Display GIF");
    ASSERT_NE(openBitmapViewer()->movie(), nullptr);
    EXPECT_EQ(openBitmapViewer()->movie()->state(), QMovie::Running);

    const QString wav = file("ding.wav", wave(1, 1, 8000, 8, 800));
    perform(kind(PlayWave, wav));
    EXPECT_EQ(played, QStringList{wav});
    EXPECT_TRUE(prompts.boxes.isEmpty());

    // The first and third files exist with unreadable content, while the GIF doesn't exist at all;
    // each gives one message in the order performed.
    perform(kind(ShowBitmap, file("bad.bmp")));
    perform(kind(ShowGif, folder() + "/none.gif"));
    perform(kind(PlayWave, file("bad.wav")));
    EXPECT_EQ(prompts.texts(),
              QStringList({"Error Reading File", "Error Reading File", "Can not play Wave File"}));
    EXPECT_EQ(played.size(), 1);

    // No action and the unassigned kind do nothing.
    perform(kind(NoAction));
    perform(kind(3));
    // Still the three messages from above: neither of the last two events added one.
    EXPECT_EQ(prompts.boxes.size(), 3);
}

TEST_F(LinkTargetTest, AJumpAnsweredNoLeavesTheWindowUntouched)
{
    ScriptedPrompter prompts;
    QImage map(50, 40, QImage::Format_RGB32);
    map.fill(Qt::blue);
    ASSERT_TRUE(map.save(folder() + "/other.bmp", "BMP"));
    // A dot is drawn and committed so that the canvas differs from an empty one, and wiping it
    // would show in the comparison.
    window->canvas().dot({5, 5}, qRgb(0, 0, 0));
    window->canvas().commit();
    window->setModified();
    window->setWindowTitle("mine.dng");
    const QImage before = window->canvas().committed();
    // Queued before the jump, because the question is asked while the menu item is still running.
    prompts.answer(AnswerNo);
    perform(kind(JumpToDungeon, folder() + "/other.bmp"));
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Current Dungeon Not Saved, Do You Wish To Continue?");
    EXPECT_EQ(prompts.boxes[0].type, MsgQuestion);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(window->canvas().committed(), before);
    EXPECT_TRUE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "mine.dng");
    // Refusing the jump also keeps the window's events, not only its picture, title and modified
    // flag.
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
    // The bitmap format is named outright because the extension ".src" tells Qt nothing.
    ASSERT_TRUE(packed.save(folder() + "/packed.src", "BMP"));
    const QString dungeon = file("packed.dng", "not a picture");
    // The expander copies a ready bitmap to the destination it is given, so the test covers the
    // jump's own steps without the real compression. It refers to this test's variables and may
    // run only while they exist; TearDown removes it.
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
    // (49, 39) is the last pixel of the 50 by 40 map, and (50, 40) is the first one diagonally
    // beyond it, which must be white.
    EXPECT_EQ(window->canvas().committed().pixel(49, 39), qRgb(0, 0, 255));
    EXPECT_EQ(window->canvas().committed().pixel(50, 40), qRgb(255, 255, 255));
    EXPECT_TRUE(window->isModified());

    // Cleared directly in the registry so that the next jump asks nothing; the number of messages
    // stays at 1 below.
    designRegistry().document(window->slot()).Modified = false;
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_EQ(window->canvas().committed().pixel(29, 19), qRgb(0, 255, 0));
    // The blue map of the first jump covered this pixel. It is white now because a jump clears the
    // canvas before a smaller picture is drawn.
    EXPECT_EQ(window->canvas().committed().pixel(30, 19), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    EXPECT_FALSE(window->isModified());
    EXPECT_EQ(window->windowTitle(), "mine.dng");
    // kind() starts from the record as it stands now, so this compares the kind and the two texts
    // it sets.
    EXPECT_EQ(*record, kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(window->canvasView()->isEnabled());
    EXPECT_EQ(prompts.boxes.size(), 1);

    // A dungeon that can't be read, and the temporary file itself.
    const QImage kept = window->canvas().committed();
    perform(kind(JumpToDungeon, folder() + "/missing.dng"));
    // The temporary file can't be the dungeon to load, as the expansion writes to that same file.
    // The refusal is critical, whereas an unreadable dungeon only gives information.
    perform(kind(JumpToDungeon, LoadTemporaryFile()));
    ASSERT_EQ(prompts.boxes.size(), 3);
    EXPECT_EQ(prompts.boxes[1].text, "File Error");
    EXPECT_EQ(prompts.boxes[1].type, MsgInformation);
    EXPECT_EQ(prompts.boxes[2].type, MsgCritical);
    EXPECT_EQ(window->canvas().committed(), kept);
    // The view must be enabled again after a failed jump too, or the window could no longer be
    // drawn on.
    EXPECT_TRUE(window->canvasView()->isEnabled());
}

TEST_F(LinkTargetTest, AJumpExpandsARealDungeonFileThroughTheCompressionLibrary)
{
    ScriptedPrompter prompts;
    QImage map(64, 48, QImage::Format_RGB32);
    map.fill(qRgb(200, 100, 0));
    // One pixel of another colour in the far corner shows that the whole map came through the
    // compression unchanged, and not just an even fill.
    map.setPixel(63, 47, qRgb(1, 2, 3));
    const QString dungeon = folder() + "/real.dng";
    QString error;
    ASSERT_TRUE(SaveDungeonFile(map, dungeon, &error)) << error.toStdString();
    ASSERT_TRUE(QImage(dungeon).isNull()); // compressed, no picture of its own
    // A leftover expansion is no obstacle.
    writeAll(LoadTemporaryFile(), "left from before");
    perform(kind(JumpToDungeon, dungeon));
    EXPECT_TRUE(prompts.boxes.isEmpty()) << prompts.texts().join(" | ").toStdString();
    EXPECT_EQ(window->canvas().committed().pixel(0, 0), qRgb(200, 100, 0));
    EXPECT_EQ(window->canvas().committed().pixel(63, 47), qRgb(1, 2, 3));
    EXPECT_EQ(window->canvas().committed().pixel(64, 47), qRgb(255, 255, 255));
    EXPECT_FALSE(QFile::exists(LoadTemporaryFile()));
    // SetUp doesn't enter this folder, so the process's current folder has changed along the way;
    // TearDown returns to the one it started in.
    EXPECT_EQ(QDir::currentPath(), folder());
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
    ASSERT_TRUE(QDir().mkpath(folder() + "/module"));
    const QString module = folder() + "/module";
    *record = kind(DisplayTable, table, folder());

    // Saved as a module and loaded again: the event names the module's copy and folder.
    ASSERT_TRUE(SaveLinks(*window, module + "/cave.dng", module + "/", true));
    LoadLinks(*window, module + "/cave.dng", module);
    // Loading put new events in the table, so the old pointer is no longer to be used.
    record = events->table().record(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Text[1], module + "/orcs.tbl");
    // Loading leaves the choice of the current event to the test, and the perform item works on
    // the current one. It is triggered directly because perform() would first overwrite the loaded
    // record.
    events->selectEvent(0);
    item("PRELINK")->trigger();
    QApplication::processEvents();
    TableMaker* maker = openTableMaker();
    ASSERT_NE(maker, nullptr);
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
    // Each cell names its own row, so the text of a result can be checked against the row number
    // in its title.
    for (int row = 1; row <= 6; ++row)
        chart.setCell(row, 1, QString("Orc %1").arg(row));
    const QString path = folder() + "/orcs.tbl";
    QString error;
    ASSERT_TRUE(SaveTable(chart, path, folder(), &error)) << error.toStdString();
    EventRecord result = kind(ShowTableResult, path);
    result.Text[0] = folder();
    result.Choice = {0, OneColumnChart, TrueRandom, 0};
    for (int i = 0; i < 20; ++i)
        perform(result);
    ASSERT_EQ(prompts.boxes.size(), 20);
    // The path is escaped because its dots and, on some systems, other characters have a meaning
    // in a pattern. The captured row must lead to the text: row 4 has to show "Orc 4".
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

    // The chosen file goes into the current cell, so the cell is set before the button is pressed.
    maker->setCurrentCell(1, 1);
    AnswerNextChooser(bmp);
    bitmapButton->click();
    // A cell marks what it links to by its first character: an apostrophe for a bitmap and "@" for
    // a sound, followed by the full path.
    EXPECT_EQ(maker->table().cell(1, 1), "'" + bmp);
    maker->setCurrentCell(2, 1);
    AnswerNextChooser(wav);
    soundButton->click();
    EXPECT_EQ(maker->table().cell(2, 1), "@" + wav);
    // Activating the cell follows the "@" mark and plays the file through the recorded sound
    // output.
    maker->activateCell(2, 1);
    EXPECT_EQ(played, QStringList{wav});
}
