/*
 * Prints through the program-wide printer into a PDF file in the test's own folder, turns that
 * page back into an image with pdftoppm and measures where the ink fell. Some tests hand a picture
 * straight to PrintPicture, others work on a DesignWindow and look at its canvas, its messages or
 * its menu. The printer, the design registry and the settings outlive a test, so SetUp sets the
 * printer anew, and the window tests reset the registry before they make a window and clear it at
 * the end.
 */
#include "common/design_registry.h"
#include "common/settings.h"
#include "design/design_window.h"
#include "design/design_commands.h"
#include "design/printing.h"
#include "scripted_prompter.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

// A4 comes to about 198 x 281 pixels at this resolution, so a pixel is roughly a millimetre.
constexpr int kRasterDpi = 24; // enough to measure where the picture fell on the page

/** The program-wide printer set to print into a PDF file without margins. */
class PrintTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QPrinter& printer = programPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageOrientation(QPageLayout::Portrait);
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        printer.setOutputFileName(pdf());
    }
    QString pdf() const { return dir.filePath("page.pdf"); }

    /** The printed page as an image, read back with pdftoppm. */
    QImage page(const QString& file) const
    {
        // With -singlefile pdftoppm writes exactly stem.png, without a page number, and every call
        // replaces that file. If there is no such file to load, a null image comes back, which
        // callers check for.
        const QString stem = dir.filePath("page");
        QProcess::execute("pdftoppm", {"-r", QString::number(kRasterDpi), "-png", "-singlefile",
                                       file, stem});
        return QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
    }

    /** The box of the page's pixels that are not white. */
    static QRect inkBox(const QImage& image)
    {
        // Ink is a grey value under 128, so the pale edge pixels of a smoothed picture do not
        // count. Black at (2, 3) and (5, 4) gives the box at (2, 3), 4 wide and 2 high; without
        // ink the box stays empty.
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return box;
    }

    /** A canvas picture all black with one white pixel row: easy to find on a page. */
    static QImage blackPicture(QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::black);
        return image;
    }

    QTemporaryDir dir;
};

} // namespace

TEST(PrintTarget, IsThePageScaledInEachDirectionAtTheTopLeft)
{
    EXPECT_EQ(PrintTarget({4960, 7016}, 1.0f), QRect(0, 0, 4960, 7016));
    EXPECT_EQ(PrintTarget({4960, 7016}, 0.5f), QRect(0, 0, 2480, 3508));
    EXPECT_EQ(PrintTarget({4960, 7016}, 0.8f), QRect(0, 0, 3968, 5613));
    // 2.5 and 1.5 both become 2; rounding halves up would make the width 3.
    EXPECT_EQ(PrintTarget({5, 3}, 0.5f), QRect(0, 0, 2, 2)) << "halves go to even";
    EXPECT_TRUE(PrintTarget({4960, 7016}, 0.0f).isEmpty());
    EXPECT_TRUE(PrintTarget({4960, 7016}, -1.0f).isEmpty());
}

TEST_F(PrintTest, ScalingFillsItsShareOfThePageStretchedToThePagesProportions)
{
    const struct
    {
        float scale;
        double share;
    } cases[] = {{1.0f, 1.0}, {0.5f, 0.5}, {0.0f, 0.0}};
    // A square 6 x 6-inch canvas on a portrait page.
    const QImage picture = blackPicture({576, 576});
    for (const auto& c : cases) {
        QString error;
        ASSERT_TRUE(PrintPicture(programPrinter(), picture, c.scale, &error))
            << error.toStdString();
        const QImage printed = page(pdf());
        ASSERT_FALSE(printed.isNull()) << "pdftoppm could not read the page";
        const QRect box = inkBox(printed);
        // Zero is no error: PrintPicture still succeeds and there is a page to read, only with
        // nothing on it.
        if (c.share == 0) {
            EXPECT_TRUE(box.isEmpty()) << "the page stays empty";
            continue;
        }
        EXPECT_EQ(box.topLeft(), QPoint(0, 0)) << c.scale;
        // At 0.5 the box is about 99 x 140 pixels, although the picture is square. The 1.5 pixels
        // allow for rounding of the page and the box to whole pixels.
        EXPECT_NEAR(box.width(), printed.width() * c.share, 1.5) << c.scale;
        EXPECT_NEAR(box.height(), printed.height() * c.share, 1.5) << c.scale;
    }
}

TEST_F(PrintTest, APdfKeepsTheMapsLineArtLossless)
{
    // One-pixel black lines on white, stretched over the page more than four times: the reader
    // then scales without smoothing, so only what the PDF holds shows.
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Lines every 8 pixels each way and a diagonal: 762 of the 3072 pixels are black, about a
    // quarter.
    for (int x = 0; x < picture.width(); ++x)
        for (int y = 0; y < picture.height(); ++y)
            if (x % 8 == 3 || y % 8 == 3 || x == y)
                picture.setPixel(x, y, qRgb(0, 0, 0));
    QString error;
    ASSERT_TRUE(PrintPicture(programPrinter(), picture, 1.0f, &error)) << error.toStdString();
    QFile file(pdf());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("/DCTDecode")) << "no JPEG";
    const QString stem = dir.filePath("lines");
    // Not page(): at its 24 dpi the 64 columns would be enlarged only about three times, at 96 dpi
    // it is about twelve.
    QProcess::execute("pdftoppm", {"-r", "96", "-png", "-singlefile", pdf(), stem});
    const QImage printed = QImage(stem + ".png").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull());
    int black = 0;
    int grey = 0;
    for (int y = 0; y < printed.height(); ++y) {
        for (int x = 0; x < printed.width(); ++x) {
            const QRgb p = printed.pixel(x, y);
            black += p == qRgb(0, 0, 0);
            grey += p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255);
        }
    }
    EXPECT_EQ(grey, 0) << "grey beside the black lines";
    // A blank page would have no grey either, so the black is counted too; an eighth is half of
    // what the picture holds.
    EXPECT_GT(black, printed.width() * printed.height() / 8) << "the lines are there";
}

TEST_F(PrintTest, PrintingTwiceGivesTheSamePage)
{
    QImage picture = blackPicture({300, 200});
    picture.setPixel(10, 10, qRgb(255, 255, 255));
    QString error;
    ASSERT_TRUE(PrintPicture(programPrinter(), picture, 0.8f, &error));
    // page() returns the loaded pixels, so first stays as it was when the second print replaces
    // both the PDF and the PNG.
    const QImage first = page(pdf());
    ASSERT_TRUE(PrintPicture(programPrinter(), picture, 0.8f, &error));
    EXPECT_EQ(page(pdf()), first);
    // Two null images compare equal, so the comparison alone could pass with no page read.
    EXPECT_FALSE(first.isNull());
}

TEST_F(PrintTest, PrintCommitsTheCanvasSoUndoKeepsWhatWasPrinted)
{
    designRegistry().reset();
    settings().WID = 2;
    settings().HEI = 1;
    settings().PSCA = 1;
    DesignWindow window(1);
    window.canvas().dot({5, 5}, qRgb(0, 0, 0));
    // Goes through the menu action, as a user would. Had the print not committed the dot, the undo
    // below would take it away again.
    window.findChild<QAction*>("Printdungeon")->trigger();
    EXPECT_EQ(window.canvas().committed().pixel(5, 5), qRgb(0, 0, 0));
    window.canvas().undo();
    EXPECT_EQ(window.canvas().drawn().pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_FALSE(inkBox(page(pdf())).isEmpty());
    designRegistry().clear();
}

TEST_F(PrintTest, AJobThatCannotStartIsToldAndTheCommitStands)
{
    designRegistry().reset();
    settings().WID = 1;
    settings().HEI = 1;
    settings().PSCA = 1;
    // Overrides SetUp's name: the file cannot be created in a folder that does not exist, so the
    // job fails to start.
    programPrinter().setOutputFileName(dir.filePath("no/such/folder/page.pdf"));
    DesignWindow window(1);
    window.canvas().dot({3, 3}, qRgb(0, 0, 0));
    ScriptedPrompter prompts;
    PrintDungeon(window);
    ASSERT_EQ(prompts.boxes.size(), 1);
    EXPECT_EQ(prompts.boxes[0].text,
              "The map could not be printed: no printer is ready or the print job failed.");
    EXPECT_EQ(prompts.boxes[0].type, MsgInformation);
    EXPECT_EQ(window.canvas().committed().pixel(3, 3), qRgb(0, 0, 0));

    // The failed job leaves the printer open to a new choice, which the next print uses.
    EXPECT_EQ(programPrinter().printerState(), QPrinter::Idle);
    programPrinter().setOutputFileName(pdf());
    PrintDungeon(window);
    // Still the one box from the first try: the second print had nothing to tell.
    EXPECT_EQ(prompts.boxes.size(), 1);
    EXPECT_FALSE(inkBox(page(pdf())).isEmpty());
    designRegistry().clear();
}

TEST(PrintCommands, StandInTheFileMenuAtTheirPlace)
{
    designRegistry().reset();
    DesignWindow window(1);
    QStringList names;
    for (QAction* a : window.menu(kFileMenu)->actions())
        names.append(a->objectName());
    // Places are compared with each other, not with fixed numbers: with Printer Setup at 5, Print
    // would be at 6 and the separator at 8, one entry between them.
    EXPECT_EQ(names.indexOf("PrinterSEtupMenuoptions") + 1, names.indexOf("Printdungeon"));
    // The tabletop export follows Print, above the separator.
    EXPECT_EQ(names.indexOf("Printdungeon") + 2, names.indexOf("FILEEXITSEP"));
    QAction* print = window.findChild<QAction*>("Printdungeon");
    EXPECT_EQ(print->text(), "&Print");
    EXPECT_EQ(print->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(window.findChild<QAction*>("PrinterSEtupMenuoptions")->text(), "&Printer Setup");
    designRegistry().clear();
}
