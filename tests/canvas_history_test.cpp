/*
 * Tests the undo and redo of a drawing canvas at two levels. The first tests call the difference
 * rectangle, the history and the canvas directly and compare whole pictures after each step. The
 * later ones run on a fixture that opens a design window, draws through its tool host and triggers
 * the window's own actions, so commands, key shortcuts and the modified mark are checked as well.
 * Nearly all of them follow one pattern: copy the picture after each commit, step back and
 * forward, and compare with the copies. The order of presses matters throughout, because an undo
 * right after a commit changes nothing and only the next one steps back.
 */
#include "common/design_registry.h"
#include "common/dialog_wait.h"
#include "common/drawing_state.h"
#include "common/settings.h"
#include "design/canvas.h"
#include "design/canvas_history.h"
#include "design/canvas_view.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"
#include "design/printing.h"
#include "design_area_fixture.h"
#include "file_dialog_driver.h"
#include "links/event_record.h"
#include "links/link_targets.h"
#include "tools/image_operations.h"
#include "tools/tool_host.h"
#include "tools/tool_selection.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <gtest/gtest.h>
#include <random>

using namespace orvane;

namespace {

// The opaque alpha byte matters in these colours: pixel() on an RGB32 image returns alpha 0xff, so
// a constant without it would never compare equal.
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;

// A new QImage holds uninitialised pixels, so it has to be filled before it can serve as an
// expected picture.
QImage whiteImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

/** Pixels no codec can shrink, different for every seed. */
QImage noise(QSize size, unsigned seed)
{
    QImage image(size, QImage::Format_RGB32);
    // The generator is seeded with a fixed number, so the same seed gives the same picture on
    // every run and a failure can be repeated.
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, random() | 0xff000000u);
    return image;
}

/** The areas the canvas reported changed, joined. */
QRect reported(QSignalSpy& spy)
{
    // Starts as a null rectangle, which a union ignores. With no signal at all the result
    // therefore equals QRect(), the same as the area of a step that changed nothing.
    QRect all;
    for (const QList<QVariant>& call : spy)
        all |= call.at(0).toRect();
    // Emptying the spy makes each call cover only the signals since the last one, so a loop can
    // check one press at a time.
    spy.clear();
    return all;
}

} // namespace

// ---- The model ------------------------------------------------------------------------------

TEST(DifferenceRect, IsTheSmallestRectangleOfEveryChangedPixel)
{
    struct Case
    {
        const char* what;
        QList<QPoint> changed;
        // The wanted rectangles come in two forms: four numbers are x, y, width and height, while
        // two points are corners that both belong to it. QPoint(2, 1) to QPoint(9, 6) is thus 8
        // wide and 6 high, just enough for the pixels (9, 1) and (2, 6).
        QRect want;
    } cases[] = {
        {"alike", {}, {}},
        {"the first pixel", {{0, 0}}, {0, 0, 1, 1}},
        {"the last pixel", {{12, 8}}, {12, 8, 1, 1}},
        {"two far apart", {{9, 1}, {2, 6}}, {QPoint(2, 1), QPoint(9, 6)}},
        {"a left one below a right one", {{11, 2}, {7, 3}, {1, 7}}, {QPoint(1, 2), QPoint(11, 7)}},
        {"a whole row", {{0, 4}, {12, 4}}, {QPoint(0, 4), QPoint(12, 4)}},
    };
    // The images are 13 by 9, so (12, 8) is the very last pixel. The cases with points in mixed
    // order catch a search that takes its left or right edge from the first or last changed row
    // only.
    for (const Case& c : cases) {
        const QImage before = whiteImage({13, 9});
        QImage after = before.copy();
        for (QPoint p : c.changed)
            after.setPixel(p, kBlack);
        EXPECT_EQ(DifferenceRect(before, after), c.want) << c.what;
        EXPECT_EQ(DifferenceRect(after, before), c.want) << c.what << ", the other way";
    }
    // Two null images have no pixels to read and must give an empty rectangle.
    EXPECT_TRUE(DifferenceRect(QImage(), QImage()).isEmpty());
}

// Builds five pictures joined by four commits, walks a single picture back to the start and
// forward again, and compares it with the stored copy after each step.
TEST(CanvasHistory, StepsTurnThePictureBackAndForwardExactly)
{
    // Overlapping changes of every kind of pixel: each step must restore its picture exactly.
    CanvasHistory history;
    QList<QImage> pictures = {noise({40, 30}, 1)};
    QImage picture = pictures[0].copy();
    // Seeds 2 to 5 shift and enlarge the patch each time, so that each one overlaps the one
    // before: seed 2 puts 19 by 11 pixels at (6, 4), seed 5 puts 22 by 14 at (15, 10), which still
    // fits into 40 by 30.
    for (unsigned seed = 2; seed < 6; ++seed) {
        QImage next = picture.copy();
        const QImage patch = noise({17 + int(seed), 9 + int(seed)}, seed);
        for (int y = 0; y < patch.height(); ++y)
            for (int x = 0; x < patch.width(); ++x)
                next.setPixel(int(seed) * 3 + x, int(seed) * 2 + y, patch.pixel(x, y));
        // The commit gets the picture before, the picture after and the rectangle holding all
        // their differences. A smaller rectangle would leave changed pixels that no step could
        // restore.
        history.commit(picture, next, DifferenceRect(picture, next));
        picture = next;
        pictures.append(next);
    }
    ASSERT_EQ(history.undoSteps(), 4);
    for (int i = 3; i >= 0; --i) {
        // The step changes the picture passed in and returns the area it touched. The picture must
        // be the one the history last left, since each step builds on the one before.
        EXPECT_EQ(history.stepBack(picture), DifferenceRect(pictures[i], pictures[i + 1]));
        EXPECT_EQ(picture, pictures[i]) << "back to " << i;
    }
    // At either end of the history a step returns an empty area; there is nothing further to turn
    // back or forward to.
    EXPECT_TRUE(history.stepBack(picture).isEmpty());
    for (int i = 1; i <= 4; ++i) {
        history.stepForward(picture);
        EXPECT_EQ(picture, pictures[i]) << "forward to " << i;
    }
    EXPECT_TRUE(history.stepForward(picture).isEmpty());
}

TEST(CanvasHistory, KeepsOnlyWhatChanged)
{
    // One full picture per step would be 16 MB here, the line's rectangle 300 KB.
    Canvas canvas({2016, 2016});
    canvas.dot({1000, 1000}, kBlack);
    canvas.commit();
    EXPECT_LT(canvas.history().bytes(), 1024) << "a dot";
    // The dot's bytes are taken off below, so that the second limit measures the line's step
    // alone.
    const int64_t dot = canvas.history().bytes();
    canvas.line({100, 100}, {1900, 140}, Qt::black);
    canvas.commit();
    // The line's bounding rectangle is 1801 by 41 pixels, about 295 KB at four bytes each. The
    // limit of 64 KB is less than a quarter of that, so storing the raw rectangle would fail here.
    EXPECT_LT(canvas.history().bytes() - dot, 64 * 1024) << "a line across the map";
    EXPECT_EQ(canvas.history().undoSteps(), 2);
}

TEST(CanvasHistory, KeepsTheNewestStepsWithinItsLimits)
{
    // The canvas keeps its last kMaxSteps commits; the first ones are gone.
    Canvas canvas({CanvasHistory::kMaxSteps + 10, 1});
    // Makes kMaxSteps + 5 commits, one black pixel each from the left, so the five oldest steps
    // have to give way.
    for (int x = 0; x < CanvasHistory::kMaxSteps + 5; ++x) {
        canvas.dot({double(x), 0}, kBlack);
        canvas.commit();
    }
    EXPECT_EQ(canvas.history().undoSteps(), CanvasHistory::kMaxSteps);
    // This press comes straight after a commit and changes nothing. Left to the loop below, its
    // empty area would end the count at 0.
    canvas.undo();
    int back = 0;
    while (!canvas.undo().area.isEmpty())
        ++back;
    EXPECT_EQ(back, CanvasHistory::kMaxSteps);
    // Pixels 0 to 4 stay black because their steps were dropped and can no longer be undone; the
    // ones after them are white again, and the last five were never drawn.
    for (int x = 0; x < CanvasHistory::kMaxSteps + 10; ++x)
        ASSERT_EQ(canvas.drawn().pixel(x, 0), x < 5 ? kBlack : kWhite) << x;

    // Bytes: steps of about 16 KB each under a cap of 40 KB leave the newest two.
    const int64_t cap = 40 * 1024;
    CanvasHistory small(CanvasHistory::kMaxSteps, cap);
    QList<QImage> pictures = {whiteImage({64, 64})};
    for (unsigned seed = 1; seed <= 5; ++seed) {
        pictures.append(noise({64, 64}, seed));
        // Two steps take about 32 KB and fit under the cap, a third would make 48 KB. The oldest
        // must go during the commit itself, as the size is checked after each one.
        small.commit(pictures[seed - 1], pictures[seed], {0, 0, 64, 64});
        EXPECT_LE(small.bytes(), cap);
    }
    EXPECT_EQ(small.undoSteps(), 2);
    // Going back from picture 5 by the two steps that are left ends at picture 3; the steps to
    // pictures 0 to 2 are gone.
    QImage picture = pictures[5].copy();
    small.stepBack(picture);
    small.stepBack(picture);
    EXPECT_EQ(picture, pictures[3]);
    EXPECT_TRUE(small.stepBack(picture).isEmpty());

    // Too big for the cap alone: a drawing thrown away is not kept and the undo steps stay; a
    // commit starts a new history.
    const QImage white = whiteImage({128, 128});
    QImage dotted = white.copy();
    dotted.setPixel(0, 0, kBlack);
    // 128 by 128 pixels of noise are about 64 KB, more than the whole cap of 40 KB, so dropping
    // older steps cannot make room.
    const QImage big = noise({128, 128}, 10);
    CanvasHistory tiny(CanvasHistory::kMaxSteps, cap);
    tiny.commit(white, dotted, {0, 0, 1, 1});
    tiny.keepThrownAway(dotted, big, {0, 0, 128, 128});
    EXPECT_EQ(tiny.undoSteps(), 1);
    EXPECT_EQ(tiny.redoSteps(), 0);
    // The commit itself moves the canvas on to a picture the history cannot hold. The older steps
    // would no longer fit onto that picture, so they must go too, and the byte count returns to 0.
    tiny.commit(dotted, big, {0, 0, 128, 128});
    EXPECT_EQ(tiny.undoSteps(), 0);
    EXPECT_EQ(tiny.redoSteps(), 0);
    EXPECT_EQ(tiny.bytes(), 0);
}

// Checks the two kinds of move an undo can make: giving up what is drawn but not committed, and
// stepping between committed pictures. The presses run in sequence, each starting from the picture
// the last one left.
TEST(CanvasHistory, UndoFirstThrowsAwayTheDrawingThenStepsBack)
{
    Canvas canvas({8, 8});
    canvas.dot({1, 1}, kBlack);
    canvas.commit();
    const QImage first = canvas.drawn().copy();
    canvas.dot({2, 2}, kBlack);
    canvas.commit();
    const QImage second = canvas.drawn().copy();

    struct Press
    {
        const char* what;
        std::function<HistoryMove()> press;
        QImage want;
        // True when the press went from one committed picture to another; false when it threw away
        // or brought back a drawing, or found nothing to do.
        bool betweenCommits;
    };
    // This dot is left uncommitted on purpose; it is the drawing that the first undo throws away.
    canvas.dot({5, 5}, kRed);
    const QImage drawing = canvas.drawn().copy();
    const Press presses[] = {
        {"undo throws away the drawing", [&] { return canvas.undo(); }, second, false},
        {"undo steps back", [&] { return canvas.undo(); }, first, true},
        {"redo steps forward", [&] { return canvas.redo(); }, second, true},
        {"redo brings the drawing back", [&] { return canvas.redo(); }, drawing, false},
        {"nothing is ahead", [&] { return canvas.redo(); }, drawing, false},
        {"undo throws it away again", [&] { return canvas.undo(); }, second, false},
    };
    // The spy is created after the drawing above, so only the presses are recorded.
    QSignalSpy changed(&canvas, &Canvas::changed);
    QImage before = canvas.drawn().copy();
    for (const Press& p : presses) {
        const HistoryMove move = p.press();
        EXPECT_EQ(canvas.drawn(), p.want) << p.what;
        // The area must be exact, not merely large enough. For the press with nothing ahead, both
        // pictures are the same and the expected area is empty.
        EXPECT_EQ(move.area, DifferenceRect(before, p.want)) << p.what;
        EXPECT_EQ(reported(changed), move.area) << p.what << ": the canvas tells what changed";
        EXPECT_EQ(move.betweenCommits, p.betweenCommits) << p.what;
        before = canvas.drawn().copy();
    }
    EXPECT_EQ(canvas.committed(), second);

    // The first press after a commit with nothing drawn changes nothing, as Print expects.
    canvas.commit();
    EXPECT_TRUE(canvas.undo().area.isEmpty());
    EXPECT_EQ(canvas.drawn(), second);
    // The second press takes back the commit of the dot at (2, 2), hence an area of exactly that
    // one pixel.
    EXPECT_EQ(canvas.undo().area, QRect(2, 2, 1, 1));
    EXPECT_EQ(canvas.drawn(), first);
}

// Clearing while something is drawn but not committed must lose neither the drawing nor the commit
// before it. The presses lead from white to the picture with both dots and then to the one with
// the first dot only.
TEST(CanvasHistory, ClearCanBeUndone)
{
    Canvas canvas({8, 8});
    canvas.dot({1, 1}, kBlack);
    canvas.commit();
    const QImage committed = canvas.drawn().copy();
    canvas.dot({6, 6}, kRed);
    const QImage drawn = canvas.drawn().copy();
    canvas.clear();
    EXPECT_EQ(canvas.drawn(), whiteImage({8, 8}));
    canvas.undo(); // nothing drawn since the clear
    EXPECT_EQ(canvas.drawn(), whiteImage({8, 8}));
    canvas.undo();
    EXPECT_EQ(canvas.drawn(), drawn) << "what was drawn comes back";
    canvas.undo();
    EXPECT_EQ(canvas.drawn(), committed);
}

// Makes two commits, resizes the canvas and presses undo twice. With the history kept, the second
// press takes back the dot at (3, 3); with a new history both dots stay.
TEST(CanvasHistory, AGrownCanvasKeepsItsHistoryAndAShrunkOneStartsANewOne)
{
    struct Case
    {
        QSize size;
        // Growing in one direction is enough to keep the history, and shrinking in one direction
        // is enough to drop it. Both shrunk sizes still contain the two dots.
        bool kept;
    } cases[] = {{{12, 8}, true}, {{10, 10}, true}, {{7, 8}, false}, {{8, 5}, false}};
    for (const Case& c : cases) {
        Canvas canvas({8, 8});
        canvas.dot({1, 1}, kBlack);
        canvas.commit();
        canvas.dot({3, 3}, kBlack);
        canvas.commit();
        ASSERT_TRUE(canvas.resize(c.size));
        QImage want = whiteImage(c.size);
        want.setPixel(1, 1, kBlack);
        if (!c.kept)
            want.setPixel(3, 3, kBlack);
        canvas.undo();
        canvas.undo();
        EXPECT_EQ(canvas.drawn(), want) << c.size.width() << "x" << c.size.height();
        EXPECT_EQ(canvas.committed(), want) << c.size.width() << "x" << c.size.height();
    }
}

// ---- The design window ----------------------------------------------------------------------

namespace {

/** Design window 1 on a one-inch page, with a data folder for saves and the tools' handlers. */
class HistoryTest : public DesignAreaTest
{
protected:
    // The folder must exist and the settings must be in place before the area opens. The current
    // directory is changed for the whole process, not only for this fixture.
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        Settings& s = settings();
        s.Path = folder() + "/";
        s.WID = 1;
        s.HEI = 1;
        openArea();
        SetWaitOwner(area);
        ASSERT_TRUE(QDir::setCurrent(folder()));
    }

    // canonicalPath resolves symbolic links in the temporary folder's path. It needs the folder to
    // exist, which is why it is asked of the temporary folder and not of the data folder inside
    // it.
    QString folder() const { return QDir(dir.path()).canonicalPath() + "/data"; }
    QString file(const char* name) const { return folder() + "/" + name; }
    // Finds an action by its object name. The result is null for an unknown name, and the tests
    // trigger it without a check, so a renamed action crashes them.
    QAction* action(const char* name) const { return window->findChild<QAction*>(name); }
    // A reference to the live picture, which the next press changes. Tests that need the picture
    // later take a copy().
    const QImage& drawn() const { return window->canvas().drawn(); }

    // Hands the events to the window's tool host in canvas pixels, so neither zoom nor widget
    // mapping plays a part here. In each event the second value is the button that caused it and
    // the third the buttons held afterwards; the release therefore names the left button but holds
    // none.
    void drag(const char* tool, QPointF from, QPointF to)
    {
        SelectTool(tool);
        ToolHost& host = *ToolHost::of(*window);
        host.canvasMouseMove({from, Qt::NoButton, Qt::NoButton});
        host.canvasMouseDown({from, Qt::LeftButton, Qt::LeftButton});
        host.canvasMouseMove({to, Qt::NoButton, Qt::LeftButton});
        host.canvasMouseUp({to, Qt::LeftButton, Qt::NoButton});
    }
    void click(const char* tool, QPointF at) { drag(tool, at, at); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HistoryTest, UndoGoesBackThroughThreeCommitsAndRedoForward)
{
    // Index n in this list is the picture after n commits, which is what the numbers in the table
    // of presses refer to.
    QList<QImage> commits = {drawn().copy()};
    drag("LINE MAKE", {10, 10}, {80, 20});
    action("UPDATEOPTION")->trigger();
    commits.append(drawn().copy());
    drag("BOX", {20, 30}, {70, 80});
    action("UPDATEOPTION")->trigger();
    commits.append(drawn().copy());
    click("FILL", {40, 50});
    action("UPDATEOPTION")->trigger();
    commits.append(drawn().copy());
    // Two equal neighbours would make a step between them invisible, and the presses below would
    // prove nothing.
    ASSERT_NE(commits[3], commits[2]) << "the fill painted the box";

    const struct
    {
        const char* command;
        int commit; // the picture after it
    } presses[] = {
        {"test4", 3}, // nothing drawn since the Update: nothing to throw away
        {"test4", 2}, {"test4", 1}, {"test4", 0}, {"test4", 0}, // the history's start
        {"REDO", 1},  {"REDO", 2},  {"REDO", 3},  {"REDO", 3},  // nothing ahead
        {"test4", 2}, {"test4", 1}, // after a Redo, Undo steps back at once
    };
    QSignalSpy changed(&window->canvas(), &Canvas::changed);
    QImage before = drawn().copy();
    int i = 0;
    for (const auto& p : presses) {
        // The action named test4 acts as undo in this window.
        action(p.command)->trigger();
        EXPECT_EQ(drawn(), commits[p.commit]) << "press " << i << " " << p.command;
        // Drawn and committed picture must agree after each press, since no press here leaves an
        // uncommitted drawing behind.
        EXPECT_EQ(window->canvas().committed(), commits[p.commit]) << "press " << i;
        // The view repaints what the step changed, and only that.
        EXPECT_EQ(reported(changed), DifferenceRect(before, drawn())) << "press " << i;
        before = drawn().copy();
        ++i;
    }
}

TEST_F(HistoryTest, DrawingAfterAnUndoDropsTheRedoSteps)
{
    drag("LINE MAKE", {10, 10}, {80, 20});
    action("UPDATEOPTION")->trigger();
    const QImage first = drawn().copy();
    drag("BOX", {20, 30}, {70, 80});
    action("UPDATEOPTION")->trigger();
    // Two presses are needed: the first follows the commit and changes nothing, the second steps
    // back over the box and leaves it as a redo step.
    action("test4")->trigger();
    action("test4")->trigger();
    ASSERT_EQ(drawn(), first);

    drag("DRAW", {5, 60}, {60, 90});
    const QImage drawing = drawn().copy();
    ASSERT_NE(drawing, first);
    // The new stroke has dropped the box's redo step, so this press must leave the stroke
    // untouched.
    action("REDO")->trigger();
    EXPECT_EQ(drawn(), drawing) << "the box is gone for good";
    action("test4")->trigger();
    EXPECT_EQ(drawn(), first);
    action("REDO")->trigger();
    EXPECT_EQ(drawn(), drawing) << "what Undo threw away comes back";
    // Once the drawing is committed there is nothing ahead, and undo again needs two presses to
    // get back to the first picture.
    action("UPDATEOPTION")->trigger();
    action("REDO")->trigger();
    EXPECT_EQ(drawn(), drawing);
    action("test4")->trigger();
    action("test4")->trigger();
    EXPECT_EQ(drawn(), first);
}

TEST_F(HistoryTest, EveryCommitIsAStepAndSteppingMarksTheMapModified)
{
    // The reference is to the printer the print command uses too, so sending it to a PDF file here
    // keeps the test from needing a real printer.
    QPrinter& printer = programPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("page.pdf"));
    const struct
    {
        const char* what;
        std::function<void()> commit;
    } cases[] = {
        {"Update", [&] { action("UPDATEOPTION")->trigger(); }},
        {"Print", [&] { action("Printdungeon")->trigger(); }},
        {"Save Dungeon",
         [&] {
             // The answer has to be waiting before the command is triggered, because the save
             // dialog opens inside that call.
             AnswerNextFileDialog(file("cave.dng"));
             action("CompressSaveMenu")->trigger();
         }},
    };
    // Each case draws 20 pixels further down, at 10, 30 and 50, so its line does not fall on one
    // of an earlier case and always changes the picture.
    int y = 10;
    for (const auto& c : cases) {
        const QImage before = drawn().copy();
        drag("LINE MAKE", {10, double(y)}, {80, double(y + 5)});
        y += 20;
        const QImage line = drawn().copy();
        c.commit();
        // Clears the mark left by drawing and committing, so that what is checked next comes from
        // the undo alone.
        window->setModified(false);
        action("test4")->trigger();
        EXPECT_EQ(drawn(), line) << c.what << ": nothing drawn since it, nothing to take back";
        EXPECT_FALSE(window->isModified()) << c.what;
        action("test4")->trigger();
        EXPECT_EQ(drawn(), before) << c.what << ": Undo again steps back over it";
        EXPECT_TRUE(window->isModified()) << c.what << ": the map is no longer the saved one";
        window->setModified(false);
        action("REDO")->trigger();
        EXPECT_EQ(drawn(), line) << c.what;
        EXPECT_TRUE(window->isModified()) << c.what;
        action("UPDATEOPTION")->trigger();
    }
    // An answer still waiting would mean that the save command never opened its dialog.
    EXPECT_EQ(PendingFileDialogAnswers(), 0);
}

TEST_F(HistoryTest, ThrowingAwayADrawingLeavesTheModifiedMark)
{
    // A grid marks nothing modified; throwing it away or bringing it back does not either.
    ASSERT_FALSE(window->isModified());
    action("regrid")->trigger();
    const QImage grid = drawn().copy();
    action("test4")->trigger();
    EXPECT_EQ(drawn(), whiteImage(grid.size()));
    EXPECT_FALSE(window->isModified());
    action("REDO")->trigger();
    EXPECT_EQ(drawn(), grid);
    EXPECT_FALSE(window->isModified());
}

TEST_F(HistoryTest, EveryAutomaticStampCommitIsAStep)
{
    settings().YETTY = 0; // every stamp commits what was there before it
    DrawingState& state = drawingState();
    state.StampSource = StampFromCapture;
    QImage picture(6, 6, QImage::Format_RGB32);
    picture.fill(Qt::black);
    state.StampPicture = picture;
    ShowInToolCursors(picture, picture.size(), Qt::ArrowCursor);
    QList<QImage> pictures = {drawn().copy()};
    // The stamps are 6 pixels wide and 20 apart, so each one changes pixels of its own.
    for (int x : {10, 30, 50}) {
        StampAt(*window, {x, 20});
        pictures.append(drawn().copy());
    }
    // Each stamp commits the picture before it, so the third is still uncommitted when the loop
    // starts. The first undo throws it away and the next ones step back, with no press in between
    // that does nothing.
    for (int i = 2; i >= 0; --i) {
        action("test4")->trigger();
        EXPECT_EQ(drawn(), pictures[i]) << "back to " << i << " stamps";
    }
}

TEST_F(HistoryTest, LoadAndJumpStartANewHistory)
{
    QImage map(50, 40, QImage::Format_RGB32);
    map.fill(Qt::blue);
    ASSERT_TRUE(map.save(file("map.bmp"), "BMP"));
    const struct
    {
        const char* what;
        std::function<void()> load;
    } cases[] = {
        {"Load Dungeon", [&] { OpenDungeon(*window, file("map.bmp"), folder()); }},
        {"a jump",
         [&] {
             EventRecord jump;
             jump.Kind = JumpToDungeon;
             jump.Text[1] = file("map.bmp");
             PerformEvent(*window, jump);
         }},
    };
    for (const auto& c : cases) {
        // The second case would otherwise start on the blue map that the first one loaded.
        window->canvas().clear();
        drag("LINE MAKE", {10, 10}, {80, 20});
        action("UPDATEOPTION")->trigger();
        drag("BOX", {20, 30}, {70, 80});
        action("UPDATEOPTION")->trigger();
        window->setModified(false);
        c.load();
        const QImage loaded = drawn().copy();
        ASSERT_EQ(loaded.pixel(0, 0), qRgb(0, 0, 255)) << c.what;
        // Three undos would be enough for the press that does nothing and for both commits made
        // before loading, if any of them had survived.
        for (const char* command : {"test4", "test4", "test4", "REDO"}) {
            action(command)->trigger();
            EXPECT_EQ(drawn(), loaded) << c.what << ", " << command;
        }
        EXPECT_FALSE(window->isModified()) << c.what;
    }
}

TEST_F(HistoryTest, TheKeysActOnTheWindowWithTheFocus)
{
    DesignWindow* other = OpenDesignWindow();
    ASSERT_NE(other, nullptr);
    QAction* redo = other->findChild<QAction*>(kRedoCommand);
    ASSERT_NE(redo, nullptr);
    // Redo has to offer both key combinations, in this order, as the lists are compared element by
    // element.
    EXPECT_EQ(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                      QKeySequence(Qt::SHIFT | Qt::Key_Delete)}));
    // With this context the shortcut works only while the focus is in its own window. Several
    // design windows can then use the same keys without making them ambiguous.
    EXPECT_EQ(redo->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_TRUE(other->actions().contains(redo));

    Canvas& canvas = other->canvas();
    const QImage white = canvas.drawn().copy();
    canvas.dot({3, 3}, kBlack);
    canvas.commit();
    const QImage dot = canvas.drawn().copy();
    // Gives the first window a commit of its own, so a key that reached the wrong window would
    // change its picture.
    window->canvas().dot({3, 3}, kRed);
    window->canvas().commit();
    const QImage untouched = drawn().copy();

    area->activateWindow();
    QApplication::setActiveWindow(area);
    other->canvasView()->setFocus();
    // Without the focus on this canvas the shortcuts would not fire, and the key presses below
    // would fail for the wrong reason.
    ASSERT_EQ(QApplication::focusWidget(), other->canvasView());
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // These refer to the local pictures above, which must not change while the table is in
        // use.
        const QImage& want;
    } keys[] = {
        {Qt::Key_Delete, Qt::NoModifier, dot}, // the first press: nothing drawn since
        {Qt::Key_Delete, Qt::NoModifier, white},
        {Qt::Key_Y, Qt::ControlModifier, dot},
        {Qt::Key_Delete, Qt::NoModifier, white},
        {Qt::Key_Delete, Qt::ShiftModifier, dot},
    };
    for (const auto& k : keys) {
        QTest::keyClick(other->canvasView(), k.key, k.modifiers);
        EXPECT_EQ(canvas.drawn(), k.want) << QKeySequence(k.key | k.modifiers).toString().toStdString();
    }
    EXPECT_EQ(drawn(), untouched);
}
