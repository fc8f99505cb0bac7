// The picture, GIF and text viewers of link targets.

#include "common/twips.h"
#include "design/design_windows.h"
#include "link_test_support.h"
#include "links/link_viewers.h"
#include "scripted_prompter.h"
#include "test_files.h"
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMovie>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using namespace orvane;

// Opens the picture, GIF and text viewers through their Show functions, finds the open one through
// openBitmapViewer() or openTextViewer(), and reads its child widgets by object name. SetUp makes
// area the design area first, because a viewer takes its parent from it: the bitmap viewer hangs
// on area directly, the text viewer inside a sub-window of it. Pictures and texts are written to a
// temporary folder, while the playing GIF is a fixture. TearDown removes viewers that a test left
// open, so that the next test's lookup starts with none.
class LinkViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetDesignArea(&area);
        area.resize(900, 700);
        area.show();
    }
    void TearDown() override
    {
        // A bitmap viewer is a window of its own, so closing the sub-windows of area does not
        // reach it. topLevelWidgets() returns its list by value, so a delete inside the loop does
        // not disturb the iteration.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<BitmapViewer*>(w))
                delete w;
        }
        area.closeAllSubWindows();
        QApplication::processEvents();
    }
    QString file(const char* name) const { return dir.filePath(QLatin1String(name)); }

    // Members are destroyed in reverse order: area, with the viewers still parented to it, goes
    // before the folder that holds their files.
    QTemporaryDir dir;
    QMdiArea area;
};

TEST_F(LinkViewerTest, ABitmapOpensMaximizedAtTheTopLeftAndClosesByOkOrAClick)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(qRgb(10, 200, 30));
    ASSERT_TRUE(picture.save(file("p.bmp"), "BMP"));
    // The first pass closes the viewer with the OK button, the second with a click on the window
    // away from the button. Each pass opens the file again, so the second also shows that a closed
    // viewer does not block a new one.
    for (int way = 0; way < 2; ++way) {
        ASSERT_TRUE(ShowBitmapFile(file("p.bmp")));
        // Closing may delete the viewer. The QPointer then turns null, and the check at the end of
        // the pass accepts either a deleted or a hidden window.
        QPointer<BitmapViewer> viewer = openBitmapViewer();
        ASSERT_TRUE(viewer);
        EXPECT_EQ(viewer->objectName(), "Form27");
        // Owned by the main window, a window of its own above it.
        EXPECT_EQ(viewer->parentWidget(), &area);
        EXPECT_TRUE(viewer->isWindow());
        EXPECT_EQ(viewer->windowTitle(), "Bitmap");
        EXPECT_TRUE(viewer->windowState() & Qt::WindowMaximized);
        EXPECT_FALSE(viewer->windowFlags() &
                     (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                      Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(viewer->findChild<QLabel*>("GifBox1")->isVisible());
        QImage shown = viewer->grab().toImage();
        // (35, 5) lies inside the 40 x 30 picture when it is drawn from the top left corner, so
        // the fill colour must show there.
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
    // One message for each of the three failed calls: text bytes given to the bitmap and the GIF
    // viewer, and a GIF that does not exist.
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
    // The macro runs the event loop while it waits, which the movie's frame timer needs. It ends
    // at the first differing frame and fails after two seconds.
    QTRY_VERIFY_WITH_TIMEOUT(box->movie()->currentFrameNumber() != first, 2000);
    // A click on the playing picture closes the window too.
    QPointer<BitmapViewer> guard = viewer;
    QTest::mouseClick(viewer, Qt::LeftButton, {}, QPoint(10, 10));
    QApplication::processEvents();
    EXPECT_FALSE(guard && guard->isVisible());
}

TEST_F(LinkViewerTest, ATextFileShowsItsLinesUnderItsPathAndAMissingOneSaysSo)
{
    // The literal is split after \xe9 because a hex escape takes every hex digit that follows, and
    // the next letter is an e. The lines end in CRLF, in LF and in nothing, to cover the three
    // cases.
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
    // The byte 0xE9 comes out as the single character U+00E9, so the file is not decoded as UTF-8,
    // where that byte would be invalid here.
    EXPECT_EQ(viewer->text(), QString("one\ntwo\nthr") + QChar(0xe9) + "e\n");

    QString text;
    // Reading gives CRLF to each line, including the one that ended in LF and the last one without
    // an end. The text box then hands them back as plain \n.
    ASSERT_TRUE(ReadTextForViewer(file("three.txt"), &text));
    EXPECT_EQ(text, QString("one\r\ntwo\r\nthr") + QChar(0xe9) + "e\r\n");

    // A missing file raises no error return: the message replaces the text in the window already
    // open, and the title still changes to the path asked for.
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
    // The box is sized from the outer size of the sub-window, less 100 twips across and 800 down.
    // The strip left below it holds the 315-twip button.
    EXPECT_EQ(box->geometry(), QRect(0, 0, 500 - TwipsToPixels(100), 400 - TwipsToPixels(800)));
    EXPECT_EQ(quit->y(), box->height());

    sub->showMaximized();
    QApplication::processEvents();
    EXPECT_EQ(box->width(), sub->width() - TwipsToPixels(100));
    // The sub-window is being destroyed when its child goes: only its QWidget part is left.
    QPointer<QWidget> guard = sub;
    bool normalAtClose = false;
    // The lambda refers to locals of this test, so the viewer has to be destroyed before the test
    // returns; the forced deletion below sees to that.
    QObject::connect(viewer, &QObject::destroyed, [&] {
        normalAtClose = guard && !(guard->windowState() & Qt::WindowMaximized);
    });
    QTest::mouseClick(quit, Qt::LeftButton);
    // No event loop runs after the click, so a deletion put off with deleteLater() would still be
    // waiting. Sending those events now destroys the viewer, and the raw pointer must not be used
    // afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(normalAtClose);
    EXPECT_EQ(openTextViewer(), nullptr);
}
