#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/twips.h"
#include "design/design_windows.h"
#include "filedialog/directory_listing.h"
#include "link_chooser_driver.h"
#include "links/file_chooser.h"
#include "links/link_viewers.h"
#include "links/wave_file.h"
#include "links/wave_sound.h"
#include "scripted_prompter.h"
#include "test_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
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

QByteArray le16(int v)
{
    QByteArray b(2, 0);
    qToLittleEndian<quint16>(quint16(v), b.data());
    return b;
}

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
    const int frame = channels * bits / 8;
    QByteArray fmt =
        le16(format) + le16(channels) + le32(rate) + le32(rate * frame) + le16(frame) + le16(bits);
    QByteArray samples(dataBytes, '\x40');
    QByteArray body = "WAVE" + QByteArray("fmt ") + le32(fmt.size()) + fmt + "data" +
                      le32(declaredData < 0 ? dataBytes : declaredData) + samples;
    return "RIFF" + le32(body.size()) + body;
}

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
    const char* what;
    QByteArray bytes;
    bool playable;
};

class WaveHeaders : public ::testing::TestWithParam<WaveCase>
{
};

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
    w.insert(12, QByteArray("LIST") + le32(3) + QByteArray("abc") + QByteArray(1, 0));
    return w;
}

static QByteArray dataFirst()
{
    return "RIFF" + le32(20) + "WAVE" + "data" + le32(4) + "abcd";
}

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
        m_cwd = QDir::currentPath();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(files() + "/deeper"));
        for (const char* name : {"ding.WAV", "dong.wav", "pic.BMP", "maze.dng", "MAZE2.DNG",
                                 "notes.txt", "spin.gif", "SPIN2.GIF"})
            writeAll(files() + "/" + name, "x");
        writeAll(files() + "/ding.WAV", wave(1, 1, 8000, 8, 800));
        writeAll(files() + "/dong.wav", wave(1, 1, 8000, 32, 800));
        ASSERT_TRUE(QImage(QSize(30, 20), QImage::Format_RGB32).save(files() + "/pic.BMP", "BMP"));
        writeAll(files() + "/spin.gif", readAll(fixture("spin.gif")));
        writeAll(files() + "/deeper/inner.wav", wave(1, 1, 8000, 8, 80));
        drives = {{"/", "/"}, {"files", files()}, {"gone", dir.path() + "/gone"}};
        SetDrivePlacesProvider([this] { return drives; });
        SetSoundOutput([this](const QString& path, const WaveInfo&) {
            played.append(path);
            return true;
        });
        SetWaitOwner(&owner);
        owner.show();
        ASSERT_TRUE(QDir::setCurrent(files()));
        DialogExchange::instance().Text = "before";
    }

    void TearDown() override
    {
        ClearChooserAnswers();
        SetWaitOwner(nullptr);
        SetSoundOutput({});
        SetDrivePlacesProvider({});
        QDir::setCurrent(m_cwd);
    }

    QString files() const { return QDir(dir.path()).canonicalPath() + "/files"; }

    /** Opens a chooser through ChooseLinkFile and runs act on it; a chooser act leaves open is
     * cancelled and counted in leftOpen. */
    bool choose(ChooserKind kind, const std::function<void(LinkFileChooser&)>& act,
                QString* path = nullptr)
    {
        leftOpen = false;
        const QList<QWidget*> before = QApplication::topLevelWidgets();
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
            QPointer<LinkFileChooser> guard = chooser;
            act(*chooser);
            QApplication::processEvents();
            if (guard && guard->isVisible()) {
                leftOpen = true;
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
    static void clickItem(QListWidget* l, const QString& text, bool twice = false)
    {
        const QList<QListWidgetItem*> found = l->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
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
    EXPECT_EQ(chooser.minimumSize(), chooser.maximumSize());
    const Qt::WindowFlags flags = chooser.windowFlags();
    EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowMaximizeButtonHint));
    QStringList captions;
    int lastTop = -1;
    for (const char* name : {"Command1", "Command2", "Command3"}) {
        QPushButton* b = button(chooser, name);
        ASSERT_NE(b, nullptr) << name;
        captions.append(b->text());
        EXPECT_GT(b->y(), lastTop);
        lastTop = b->y();
    }
    EXPECT_EQ(captions, c.buttons);
    EXPECT_EQ(button(chooser, "Command3")->isEnabled(), c.kind != ChooserKind::Dungeon);
    EXPECT_EQ(items(list(chooser, "File1")), c.files);
    EXPECT_EQ(list(chooser, "File1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1785)));
    EXPECT_EQ(list(chooser, "Dir1")->size(), QSize(TwipsToPixels(2295), TwipsToPixels(1380)));
    auto* drive = chooser.findChild<QComboBox*>("Drive1");
    ASSERT_NE(drive, nullptr);
    EXPECT_EQ(drive->width(), TwipsToPixels(2295));
    EXPECT_GT(drive->y(), list(chooser, "Dir1")->geometry().bottom());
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
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(path, files() + "/MAZE2.DNG");
    EXPECT_EQ(DialogExchange::instance().State, ExchangeFirst);
    EXPECT_EQ(DialogExchange::instance().Text, path);

    // In the root directory the name follows a single "/".
    LinkFileChooser chooser(ChooserKind::Sound);
    ASSERT_TRUE(chooser.setDirectory("/"));
    chooser.clickFile("x.wav");
    EXPECT_EQ(chooser.chosenPath(), "/x.wav");
}

TEST_F(LinkChooserTest, CancelEscAndTheFrameAnswerZero)
{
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
    chooser.chooseDrive(2);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text, "Drive Error");
    EXPECT_EQ(prompts.boxes[0].type, MsgCritical);
    EXPECT_EQ(prompts.boxes[0].title, "QUENTARO");
    EXPECT_EQ(chooser.findChild<QComboBox*>("Drive1")->currentIndex(), 0);
    EXPECT_EQ(chooser.directory(), "/");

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
    EXPECT_EQ(played.size(), 1);
    ASSERT_FALSE(prompts.boxes.isEmpty());
    EXPECT_EQ(prompts.boxes.last().text, "Can not play Wave File");
    EXPECT_EQ(prompts.boxes.last().type, MsgWarning);
    EXPECT_EQ(prompts.boxes.last().title, "QUENTARO");

    // A double click on a good one plays it.
    clickItem(list(chooser, "File1"), "ding.WAV", true);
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
    AnswerNextChooser(files() + "/deeper/inner.wav");
    QString path;
    EXPECT_TRUE(ChooseLinkFile(ChooserKind::Sound, &path));
    EXPECT_EQ(path, files() + "/deeper/inner.wav");
    CancelNextChooser();
    EXPECT_FALSE(ChooseLinkFile(ChooserKind::Sound, &path));
    EXPECT_EQ(PendingChooserAnswers(), 0);
}

// ---- the viewers --------------------------------------------------------------------------

class LinkViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_area = designArea();
        SetDesignArea(&area);
        area.resize(900, 700);
        area.show();
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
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
    for (int way = 0; way < 2; ++way) {
        ASSERT_TRUE(ShowBitmapFile(file("p.bmp")));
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
    EXPECT_EQ(prompts.texts(), QStringList(3, "Error Reading File"));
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
    QTRY_VERIFY_WITH_TIMEOUT(box->movie()->currentFrameNumber() != first, 2000);
    // A click on the playing picture closes the window too.
    QPointer<BitmapViewer> guard = viewer;
    QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(LinkViewerTest, ATextFileShowsItsLinesUnderItsPathAndAMissingOneSaysSo)
{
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
    EXPECT_EQ(text, QString("one\r\ntwo\r\nthr") + QChar(0xe9) + "e\r\n");

    ShowTextFileInViewer(file("missing.txt"));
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
    EXPECT_EQ(box->geometry(), QRect(0, 0, 500 - TwipsToPixels(100), 400 - TwipsToPixels(800)));
    EXPECT_EQ(quit->y(), box->height());

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(box->width(), sub->width() - TwipsToPixels(100));
    QPointer<QMdiSubWindow> guard = sub;
    bool normalAtClose = false;
    QObject::connect(viewer, &QObject::destroyed, [&] {
        normalAtClose = guard && !(guard->windowState() & Qt::WindowMaximized);
    });
    QTest::mouseClick(quit, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(normalAtClose);
    EXPECT_EQ(openTextViewer(), nullptr);
}
