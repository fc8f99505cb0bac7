/*
 * Tests the way of a graphic from its record in the item catalogue, through its image and mask, to
 * the stamp on a design canvas. The plain tests check records, raster transfers, snapping, turning
 * and the shipped tiles by themselves; those on GraphicsTest work with two design windows and,
 * unless they register another, a provider that records what it paints. Tests that need items
 * write the catalogue before they open the library. Closing the library hands its current item to
 * the drawing state, which the stamp, rotate and mirror commands then read. That state, the
 * settings and the library state are shared by the whole program, so a choice made once shows in
 * both windows.
 */
#include "common/design_registry.h"
#include "common/drawing_state.h"
#include "common/program_paths.h"
#include "common/record_io.h"
#include "common/settings.h"
#include "common/window_openers.h"
#include "design/canvas.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/raster_ops.h"
#include "design_area_fixture.h"
#include "test_files.h"
#include "tools/graphics_library.h"
#include "tools/graphics_provider.h"
#include "tools/image_operations.h"
#include "tools/item_catalogue.h"
#include "tools/stamp_operations.h"
#include "tools/tile_provider.h"
#include "tools/tool_cursor.h"
#include "watched_fifo.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace orvane;

namespace {

// The alpha byte is ff in each of these because QImage::pixel returns opaque values for the RGB32
// images used here, and the tests compare whole values.
constexpr QRgb kWhite = 0xffffffffu;
constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kRed = 0xffff0000u;
constexpr QRgb kGrey = 0xffc0c0c0u;

// Sizes are narrowed to 16 bits as in the record, so a test may pass anything from -32768 to 32767
// unchanged. Name and code are left unpadded here; toBytes() adds the blanks.
ItemRecord item(const QString& name, int w, int h, const QString& code = "CODE")
{
    ItemRecord r;
    r.code = code;
    r.width = static_cast<qint16>(w);
    r.height = static_cast<qint16>(h);
    r.name = name;
    return r;
}

// Gives a name the form it has when read back from a record. The name field has 50 characters, so
// "Stairs" gets 44 blanks after it. A longer name would not be cut.
QString padded(const QString& name)
{
    return name.leftJustified(ItemRecord::kNameLength, QLatin1Char(' '));
}

/**
 * Paints every picture it is asked for and keeps the numbers: an image (n, n + 200) is its
 * colour in the left half and black (transparent) in the right half, a mask (n + 300) black on
 * the left and white on the right.
 */
class RecordingProvider : public GraphicsProvider
{
public:
    // The remainder by 200 gives an image and its black-and-white partner the same colour: 5 and
    // 205 are both (5, 40, 195). Which of the two was asked for shows in the list of painted
    // numbers.
    static QRgb colourOf(int number) { return qRgb(number % 200, 40, 200 - number % 200); }

    // The whole device is filled with the transparent value first and the left half painted over
    // it. At a width of 40, columns 0 to 19 are opaque and 20 to 39 transparent; with an odd width
    // the extra column is transparent.
    bool paint(QPaintDevice& device, int number) override
    {
        painted.append(number);
        QPainter p(&device);
        const int w = device.width();
        const int h = device.height();
        const bool mask = number >= 300 && number < 400;
        p.fillRect(0, 0, w, h, mask ? Qt::white : Qt::black);
        p.fillRect(0, 0, w / 2, h, mask ? QColor(Qt::black) : QColor::fromRgb(colourOf(number)));
        return true;
    }

    // Numbers in the order of the requests. Tests clear it before a step to see what that step
    // alone painted.
    QList<int> painted;
};

// QRect's bottom() and right() are the last row and column inside the area, hence the <= in both
// loops. The area must lie within the image. A null image with its own rect gives 0, as the loops
// do not run.
int countPixels(const QImage& image, const QRect& area, QRgb colour)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

/** A mouse move over the canvas without a button, as the pointer passing over it. */
void moveMouse(CanvasView* view, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    // sendEvent returns after the view has handled the move, so a test can check the cursor's
    // place on its next line.
    QApplication::sendEvent(view, &move);
}

/** A stand-in for the tools palette: only its STAMP button, counting presses. */
struct FakePalette
{
    // The form has no parent, which puts it among the top-level widgets, and it owns the button.
    // The button is checkable so that a test can see a press both in its state and in the count.
    // The handler keeps a pointer to this object, so the palette must stay where it was made while
    // the form lives.
    FakePalette() : form(new QWidget)
    {
        form->setObjectName("Form1");
        stamp = new QPushButton("STAMP", form.get());
        stamp->setObjectName("GroupPush3D6");
        stamp->setCheckable(true);
        QObject::connect(stamp, &QPushButton::clicked, [this] { ++presses; });
    }
    std::unique_ptr<QWidget> form;
    QPushButton* stamp = nullptr;
    int presses = 0;
};

/** A data folder, two design windows and a clean drawing state and library state. */
class GraphicsTest : public DesignAreaTest
{
protected:
    // Path, grid and provider are set before any window opens. The window made by openArea()
    // becomes the first, and a second is opened beside it so that tests can tell what acts on one
    // window from what acts on both. With YETTY at -1 no stamp commits the canvas unless a test
    // sets another value.
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        Settings& s = settings();
        s.Path = folder.path() + "/";
        s.WID = 3;
        s.HEI = 3;
        s.GRIDS = 8;
        s.YETTY = -1;
        setGraphicsProvider(&provider);
        openArea();
        first = window;
        second = OpenDesignWindow();
    }

    void TearDown() override
    {
        // A library still open goes before the design area is torn down, while the provider and
        // the folder still exist. If the test has closed it, the guarded pointer is already null.
        if (library)
            delete library.data();
        DesignAreaTest::TearDown();
    }

    QString catalogue() const { return folder.filePath("item.dat"); }
    // ASSERT_TRUE can be used only in a function returning void. A failed write is reported and
    // ends this helper, not the test that called it.
    void writeCatalogue(const QList<ItemRecord>& records)
    {
        ASSERT_TRUE(ItemCatalogue::write(catalogue(), records));
    }
    // The width tells the items apart: item 1 is 8 x 16, item 2 is 16 x 16 and item 3 is 24 x 16.
    // Tests rely on this to see which item is shown or stamped.
    void writeItems(int count)
    {
        QList<ItemRecord> records;
        for (int i = 1; i <= count; ++i)
            records.append(item(QString("Item %1").arg(i), 8 * i, 16));
        writeCatalogue(records);
    }

    // Opens the window by its name, as the program does, and then looks for it among the top-level
    // widgets. The result is kept in the guarded pointer that button(), list() and shownName()
    // use, so those need a successful open() first.
    GraphicsLibrary* open()
    {
        ShowNamedWindow("Form3");
        library = QApplication::topLevelWidgets().isEmpty() ? nullptr : findLibrary();
        return library;
    }
    static GraphicsLibrary* findLibrary()
    {
        // Only a visible window counts, so a library that has been closed but not yet deleted is
        // not taken for the new one.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* l = qobject_cast<GraphicsLibrary*>(w); l && w->isVisible())
                return l;
        return nullptr;
    }
    // Searches by caption because "Close" and "Use" have the same object name, Command1. Returns
    // null when no button has the caption.
    QPushButton* button(const char* caption) const
    {
        for (QPushButton* b : library->findChildren<QPushButton*>())
            if (b->text() == QLatin1String(caption))
                return b;
        return nullptr;
    }
    QComboBox* list() const { return library->findChild<QComboBox*>("Combo1"); }
    QString shownName() const { return library->findChild<QLabel*>("Label1")->text(); }
    // Takes "Close" as well as "Use". The window is deleted later rather than during the click, so
    // the pending deletions are carried out here; without that the pointer would not yet be null
    // and the next open() would start beside the old window.
    void closeByUse(const char* caption = "Use")
    {
        button(caption)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(library.isNull()) << "the library closes";
    }

    QTemporaryDir folder;
    RecordingProvider provider;
    DesignWindow* first = nullptr;
    DesignWindow* second = nullptr;
    // Becomes null when the window is deleted, which is how the tests see that the library has
    // closed.
    QPointer<GraphicsLibrary> library;
};

} // namespace

// Record fields.

TEST(RecordIo, StoredTextKeepsItsTrailingBlanks)
{
    // The eight bytes are the four letters, two blanks, a zero byte and an x. The length is given
    // because a plain string would end at the zero. Read over six bytes, one function keeps the
    // two blanks and the other drops them; read over all eight, the zero byte and the x are kept
    // too.
    const QByteArray field("Caf\xE9  \0x", 8);
    EXPECT_EQ(GetStoredText(field.constData(), 6), QString::fromLatin1("Caf\xE9  "));
    EXPECT_EQ(GetText(field.constData(), 6), QString::fromLatin1("Caf\xE9"));
    EXPECT_EQ(GetStoredText(field.constData(), 8), QString::fromLatin1("Caf\xE9  \0x", 8));
}

// The catalogue.

TEST(ItemCatalogue, RecordLayoutAndDrawableSizes)
{
    // A record is 62 bytes: 8 for the code, 2 for the width, 2 for the height and 50 for the name.
    // The sizes are stored low byte first, so 40 is 28 00 and 24 is 18 00.
    const QByteArray bytes = item("Stairs", 40, 24, "ST1").toBytes();
    ASSERT_EQ(bytes.size(), 62);
    EXPECT_EQ(bytes.left(8), QByteArray("ST1     "));
    EXPECT_EQ(bytes.mid(8, 4), QByteArray("\x28\x00\x18\x00", 4));
    EXPECT_EQ(bytes.mid(12), padded("Stairs").toLatin1());
    const ItemRecord r = ItemRecord::fromBytes(bytes);
    EXPECT_EQ(r.code, "ST1     ");
    EXPECT_EQ(r.size(), QSize(40, 24));
    EXPECT_EQ(r.name, padded("Stairs")) << "names keep their trailing blanks";

    // Both sides must be from 1 to 2016. The table has the values on each limit, the ones just
    // past it, and the two ends of the 16-bit range.
    const struct
    {
        int w, h;
        bool drawable;
    } sizes[] = {{1, 1, true},     {2016, 2016, true},    {0, 8, false},
                 {8, 0, false},    {-8, 8, false},        {2017, 8, false},
                 {8, 2017, false}, {32767, 32767, false}, {-32768, 1, false}};
    for (const auto& s : sizes)
        EXPECT_EQ(item("x", s.w, s.h).drawable(), s.drawable) << s.w << " x " << s.h;
}

// Record numbers start at 1. Two records take 124 bytes; with six more the file has 130, and 130 /
// 62 still gives 2, so the last six bytes change neither the count nor the names.
TEST(ItemCatalogue, CountsWholeRecordsAndIgnoresARemainder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("item.dat");
    const QByteArray two = item("One", 8, 8).toBytes() + item("Two", 16, 8).toBytes();
    for (const QByteArray& bytes : {two, two + QByteArray(6, 'z')}) {
        writeAll(path, bytes);
        const ItemCatalogue c(path);
        EXPECT_EQ(c.count(), 2) << bytes.size() << " bytes";
        EXPECT_EQ(c.names(), (QStringList{padded("One"), padded("Two")})) << bytes.size();
        EXPECT_EQ(c.read(2)->name, padded("Two"));
        EXPECT_FALSE(c.read(3).has_value()) << "the remainder is no record";
        EXPECT_FALSE(c.read(0).has_value());
        EXPECT_FALSE(c.read(-1).has_value());
    }
    // ItemCount takes a size in bytes. One byte short of a record counts as none, and 40000 whole
    // records are held to kMaxItems instead of wrapping round to a wrong number.
    EXPECT_EQ(ItemCount(61), 0);
    EXPECT_EQ(ItemCount(qint64(62) * 40000), kMaxItems) << "item numbers are 16-bit";
}

TEST(ItemCatalogue, AMissingCatalogueIsCreatedEmpty)
{
    QTemporaryDir dir;
    const ItemCatalogue c(dir.filePath("item.dat"));
    EXPECT_EQ(c.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(c.path()));
    EXPECT_EQ(QFileInfo(c.path()).size(), 0);
    EXPECT_TRUE(c.names().isEmpty());
    // The file is created but its folders are not, so nothing can be written here and the count
    // must still come back as 0.
    const ItemCatalogue nowhere(dir.filePath("no/such/folder/item.dat"));
    EXPECT_EQ(nowhere.count(), 0) << "a catalogue that cannot be made is empty";
}

// Raster operations and the stamp's pictures.

TEST(RasterOps, MaskedTransferKeepsTheTargetWhereTheGraphicIsTransparent)
{
    // In a mask black means opaque and white transparent. The second pixel is the important one:
    // its image is black like the transparent ones, and only the mask says that it must cover the
    // red.
    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(kRed);
    QImage mask(4, 1, QImage::Format_RGB32);
    QImage image(4, 1, QImage::Format_RGB32);
    // Opaque blue, opaque black, transparent, transparent.
    const QRgb masks[] = {kBlack, kBlack, kWhite, kWhite};
    const QRgb images[] = {0xff0000ffu, kBlack, kBlack, kBlack};
    for (int x = 0; x < 4; ++x) {
        mask.setPixel(x, 0, masks[x]);
        image.setPixel(x, 0, images[x]);
    }
    TransferMasked(target, {0, 0}, mask, image, {4, 1});
    EXPECT_EQ(target.pixel(0, 0), 0xff0000ffu);
    EXPECT_EQ(target.pixel(1, 0), kBlack);
    EXPECT_EQ(target.pixel(2, 0), kRed);
    EXPECT_EQ(target.pixel(3, 0), kRed);

    // Clipped at every edge, nothing outside touched.
    QImage small(3, 3, QImage::Format_RGB32);
    small.fill(kWhite);
    QImage red(4, 4, QImage::Format_RGB32);
    red.fill(kRed);
    // Placed at (-2, 1), the 4 x 4 source would cover columns -2 to 1 and rows 1 to 4. Inside the
    // 3 x 3 target that leaves columns 0 and 1 of rows 1 and 2, four pixels.
    BlockTransfer(small, {-2, 1}, red, {4, 4}, RasterOp::SourceCopy);
    EXPECT_EQ(countPixels(small, small.rect(), kRed), 4);
    EXPECT_EQ(small.pixel(2, 1), kWhite);
    // A target place wholly outside and a null source are both accepted and change nothing, so the
    // count stays at four.
    BlockTransfer(small, {5, 5}, red, {4, 4}, RasterOp::SourceCopy);
    BlockTransfer(small, {0, 0}, QImage(), {4, 4}, RasterOp::SourceCopy);
    EXPECT_EQ(countPixels(small, small.rect(), kRed), 4);
}

TEST(StampOperations, RotatingATileTurnsImageMaskAndStampAlike)
{
    DrawingState state;
    state.StampSource = StampFromTile;
    QImage mask(40, 24, QImage::Format_RGB32);
    // The tile starts fully transparent: white mask, black image. Opaque parts are then added by
    // blackening the mask.
    mask.fill(kWhite);
    QImage image(40, 24, QImage::Format_RGB32);
    image.fill(kBlack);
    // An opaque red pixel at the top left and an opaque black block at the bottom right.
    mask.setPixel(0, 0, kBlack);
    image.setPixel(0, 0, kRed);
    // The image is already black here, so only the mask changes. This block is opaque black, which
    // the stamp picture must keep apart from transparent black: it shows the first as black and
    // the second as white.
    for (int x = 30; x < 40; ++x)
        for (int y = 20; y < 24; ++y)
            mask.setPixel(x, y, kBlack);
    state.TileMask = mask;
    state.TileImage = image;
    state.StampPicture = TileStampPicture(mask, image);
    const QImage firstStamp = state.StampPicture;
    EXPECT_EQ(firstStamp.pixel(0, 0), kRed);
    EXPECT_EQ(firstStamp.pixel(1, 0), kWhite);
    EXPECT_EQ(firstStamp.pixel(35, 22), kBlack);

    // With a height of 24, the pixel at (x, y) moves to (23 - y, x). So (0, 0) goes to (23, 0) and
    // 40 x 24 becomes 24 x 40. Image and mask must turn together with the picture, or the tile
    // would be stamped through a mask of another shape.
    ASSERT_TRUE(RotateStamp(state));
    EXPECT_EQ(state.StampPicture.size(), QSize(24, 40));
    EXPECT_EQ(state.TileMask.size(), QSize(24, 40));
    EXPECT_EQ(state.TileImage.size(), QSize(24, 40));
    // A quarter turn clockwise: the top left goes to the top right.
    EXPECT_EQ(state.StampPicture.pixel(23, 0), kRed);
    EXPECT_EQ(state.TileMask.pixel(23, 0), kBlack);
    EXPECT_EQ(state.TileImage.pixel(23, 0), kRed);
    // Three more quarter turns make a full one, which must restore every pixel. Image and mask are
    // brought back to RGB32 before comparing, since QImage also compares formats.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(RotateStamp(state));
    EXPECT_EQ(state.StampPicture, firstStamp);
    EXPECT_EQ(state.TileMask.convertToFormat(QImage::Format_RGB32), mask);
    EXPECT_EQ(state.TileImage.convertToFormat(QImage::Format_RGB32), image);

    // Mirroring swaps left and right: column 0 goes to column 39 and the row stays. Doing it twice
    // restores the picture.
    ASSERT_TRUE(MirrorStamp(state));
    EXPECT_EQ(state.StampPicture.pixel(39, 0), kRed);
    EXPECT_EQ(state.TileMask.pixel(39, 0), kBlack);
    ASSERT_TRUE(MirrorStamp(state));
    EXPECT_EQ(state.StampPicture, firstStamp);
}

TEST(StampOperations, ACapturedPictureTurnsAtItsOwnSizeAndNothingKeepsWhatIsThere)
{
    DrawingState state;
    state.StampSource = StampFromCapture;
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(kWhite);
    picture.setPixel(0, 0, kRed);
    state.StampPicture = picture;
    // A capture has no mask or tile image, so the picture alone is turned. The red pixel goes from
    // (0, 0) to (9, 0) in the 10 x 30 result, and mirroring then takes it back to column 0.
    ASSERT_TRUE(RotateStamp(state));
    EXPECT_EQ(state.StampPicture.size(), QSize(10, 30));
    EXPECT_EQ(state.StampPicture.pixel(9, 0), kRed) << "nothing of the picture is cropped";
    ASSERT_TRUE(MirrorStamp(state));
    EXPECT_EQ(state.StampPicture.pixel(0, 0), kRed);

    // Nothing to turn: every picture stays as it was.
    DrawingState empty;
    // StampSource decides which pictures are needed. As a tile, this state lacks its image and
    // mask, so both calls return false and leave even the existing stamp picture unturned. As a
    // capture it fails for want of the picture itself.
    empty.StampSource = StampFromTile;
    empty.StampPicture = picture;
    EXPECT_FALSE(RotateStamp(empty));
    EXPECT_FALSE(MirrorStamp(empty));
    EXPECT_EQ(empty.StampPicture, picture);
    empty.StampSource = StampFromCapture;
    empty.StampPicture = QImage();
    EXPECT_FALSE(RotateStamp(empty));
    EXPECT_TRUE(empty.StampPicture.isNull());
}

TEST(StampOperations, StampCounterCommitsAsYettySays)
{
    // Returns which stamps, counted from 1, asked for a commit. The counter lives through the
    // whole run and can start above 0, as it does when YETTY is lowered between stamps.
    auto commits = [](int yetty, int stamps, int start = 0) {
        int counter = start;
        QList<int> at;
        for (int i = 1; i <= stamps; ++i)
            if (CountStamp(counter, yetty))
                at.append(i);
        return at;
    };
    // A negative value never commits. 0 and 1 both commit at each stamp, and 3 commits at every
    // third.
    EXPECT_EQ(commits(-1, 100), QList<int>{});
    EXPECT_EQ(commits(0, 4), (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(commits(3, 10), (QList<int>{3, 6, 9}));
    EXPECT_EQ(commits(1, 3), (QList<int>{1, 2, 3}));
    EXPECT_EQ(commits(-5, 50), QList<int>{});
    // A count above a YETTY lowered meanwhile commits at the next stamp, then every k-th.
    EXPECT_EQ(commits(3, 7, 10), (QList<int>{1, 4, 7}));
}

// Snapping of the tool cursor.

TEST(ToolCursorPlace, SnapsToTheNearestGridMultipleOnlyWhenTicked)
{
    // Coordinates go to the nearest multiple, 13 / 8 = 1.625 giving 2 and so 16. Halves go to the
    // even number: 12 / 8 = 1.5 gives 2 and 16, 4 / 8 = 0.5 gives 0, and without snapping 12.5
    // gives 12 and 3.5 gives 4. A spacing of 2.5 is rounded twice: 7 / 2.5 = 2.8 gives 3, then 7.5
    // gives 8. A spacing of 0 or below leaves the place unsnapped.
    const struct
    {
        QPointF mouse;
        bool snap;
        float spacing;
        QPoint place;
    } cases[] = {
        {{13, 13}, true, 8, {16, 16}},    {{11, 11}, true, 8, {8, 8}},
        {{12, 4}, true, 8, {16, 0}},      {{13, 11}, false, 8, {13, 11}},
        {{12.5, 3.5}, false, 8, {12, 4}}, {{13, 13}, true, 0, {13, 13}},
        {{13, 13}, true, -4, {13, 13}},   {{7, 7}, true, 2.5f, {8, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolCursor::Place(c.mouse, c.snap, c.spacing), c.place)
            << c.mouse.x() << "," << c.mouse.y() << " snap " << c.snap << " spacing " << c.spacing;
}

TEST_F(GraphicsTest, ToolCursorFollowsTheMouseSnappedWhileSnapToGridIsTicked)
{
    ToolCursor& cursor = ToolCursor::of(*first);
    EXPECT_EQ(&ToolCursor::of(*first), &cursor) << "one cursor per window";
    EXPECT_EQ(cursor.objectName(), "shape1");
    // Snapping has to be on at the start, as the test turns it off by triggering the menu command
    // once. With a spacing of 8, (13, 11) goes to (16, 8); after the command (13, 12) stays as it
    // is.
    ASSERT_TRUE(first->snapToGrid());
    moveMouse(first->canvasView(), {13, 11});
    EXPECT_EQ(cursor.pos(), QPoint(16, 8));
    first->findChild<QAction*>("STGRID")->trigger();
    moveMouse(first->canvasView(), {13, 12});
    EXPECT_EQ(cursor.pos(), QPoint(13, 12));
}

// The graphics library window.

TEST_F(GraphicsTest, LibraryWindowHasItsControls)
{
    writeItems(2);
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(library->objectName(), "Form3");
    EXPECT_EQ(library->windowTitle(), "Graphics Library");
    for (const char* caption : {"Close", "Use", "Next", "Prev"})
        EXPECT_NE(button(caption), nullptr) << caption;
    // These two share a name, so code that looks up Command1 gets only one of them. Use the
    // caption to tell them apart.
    EXPECT_EQ(button("Close")->objectName(), "Command1");
    EXPECT_EQ(button("Use")->objectName(), "Command1");
    EXPECT_EQ(button("Next")->objectName(), "Command2");
    EXPECT_EQ(button("Prev")->objectName(), "Command3");
    auto* bw = library->findChild<QCheckBox*>("Check3D1");
    ASSERT_NE(bw, nullptr);
    EXPECT_EQ(bw->text(), "Use Black And White");
    EXPECT_NE(library->findChild<QWidget*>("Picture1"), nullptr);
    // The buttons stand in one row, left to right, with the box to their right.
    EXPECT_LT(button("Close")->x(), button("Use")->x());
    EXPECT_LT(button("Use")->x(), button("Next")->x());
    EXPECT_LT(button("Next")->x(), button("Prev")->x());
    // right() and bottom() are the last pixel inside a widget, so a strict comparison means that
    // the two do not overlap.
    EXPECT_LT(button("Prev")->geometry().right(), bw->x());
    EXPECT_LT(bw->geometry().bottom(), list()->y());
    EXPECT_LT(list()->geometry().bottom(), library->findChild<QWidget*>("Picture1")->y());
    EXPECT_EQ(library->pos(), QPoint(88, 53));
}

TEST_F(GraphicsTest, FirstOpeningListsEveryNameAndShowsTheFirstItem)
{
    writeCatalogue({item("Stairs", 40, 24), item("Door", 32, 8)});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(list()->count(), 2);
    EXPECT_EQ(list()->itemText(0), padded("Stairs"));
    EXPECT_EQ(list()->itemText(1), padded("Door"));
    EXPECT_EQ(list()->currentIndex(), 0);
    // The item number is the list index plus 1.
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 1);
    EXPECT_EQ(shownName(), padded("Stairs"));
    // Opening paints each picture once, the image by the item's own number and then the mask by
    // that number plus 300.
    EXPECT_EQ(provider.painted, (QList<int>{1, 301}));
    const QImage& preview = library->preview();
    ASSERT_EQ(preview.size(), QSize(40, 24));
    EXPECT_EQ(library->findChild<QWidget*>("Picture1")->size(), QSize(40, 24));
    // The provider paints columns 0 to 19 of this 40-wide picture, so column 5 is opaque and
    // column 30 transparent.
    EXPECT_EQ(preview.pixel(5, 5), RecordingProvider::colourOf(1) | kBlack);
    EXPECT_EQ(preview.pixel(30, 5), kGrey) << "light grey where the graphic is transparent";
}

TEST_F(GraphicsTest, UseMakesTheStampPictureSizesEveryCursorAndPressesStamp)
{
    // The palette has to exist before the library closes, because closing is what presses its
    // STAMP button.
    FakePalette palette;
    writeCatalogue({item("Stairs", 40, 24)});
    ASSERT_NE(open(), nullptr);
    closeByUse();
    const DrawingState& s = drawingState();
    EXPECT_EQ(s.StampSource, StampFromTile);
    ASSERT_EQ(s.StampPicture.size(), QSize(40, 24));
    EXPECT_EQ(s.StampPicture.pixel(5, 5), RecordingProvider::colourOf(1) | kBlack);
    // Transparent pixels are white in the stamp picture but light grey in the library's preview,
    // so the two pictures are not interchangeable.
    EXPECT_EQ(s.StampPicture.pixel(30, 5), kWhite);
    EXPECT_EQ(s.TileImage.size(), QSize(40, 24));
    EXPECT_EQ(s.TileMask.pixel(30, 5), kWhite);
    // The library was opened once and belongs to neither window, yet both tool cursors must take
    // the new size and be shown.
    for (DesignWindow* w : {first, second}) {
        EXPECT_EQ(ToolCursorRect(*w).size(), QSize(40, 24)) << w->slot();
        EXPECT_TRUE(ToolCursorShown(*w));
        EXPECT_EQ(w->canvasView()->cursor().shape(), Qt::CrossCursor);
    }
    // One press for the whole program, not one for each design window.
    EXPECT_EQ(palette.presses, 1);
    EXPECT_TRUE(palette.stamp->isChecked());
}

TEST_F(GraphicsTest, AClickOnThePreviewUsesTheGraphic)
{
    FakePalette palette;
    writeCatalogue({item("Chest", 24, 16)});
    ASSERT_NE(open(), nullptr);
    // The preview widget has the size of its picture, 24 x 16, so the click at (3, 3) lands on it.
    // It must do the same as "Use": close the window, set the stamp and press STAMP.
    QWidget* preview = library->findChild<QWidget*>("Picture1");
    QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(3, 3));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(library.isNull());
    EXPECT_EQ(drawingState().StampPicture.size(), QSize(24, 16));
    EXPECT_EQ(palette.presses, 1);
}

TEST_F(GraphicsTest, BlackAndWhiteChoosesTheOtherImageButTheSameMask)
{
    writeItems(6);
    ASSERT_NE(open(), nullptr);
    auto* bw = library->findChild<QCheckBox*>("Check3D1");
    provider.painted.clear();
    bw->click();
    EXPECT_TRUE(graphicsLibraryState().BlackAndWhite);
    EXPECT_TRUE(provider.painted.isEmpty()) << "the preview is not redrawn";
    // setCurrentIndex does not send activated(), which Qt sends only for a choice by the user. The
    // tests therefore select the entry and send the signal themselves.
    list()->setCurrentIndex(4);
    emit list()->activated(4);
    // Index 4 is item 5. The black-and-white image is 5 + 200, while the mask stays at 5 + 300
    // because both images have the same outline.
    EXPECT_EQ(provider.painted, (QList<int>{205, 305}));
    EXPECT_EQ(library->preview().pixel(2, 2), RecordingProvider::colourOf(205) | kBlack);
    provider.painted.clear();
    bw->click();
    emit list()->activated(4);
    EXPECT_EQ(provider.painted, (QList<int>{5, 305}));
}

TEST_F(GraphicsTest, NextAndPrevStopAtTheEndsAndLeaveTheListSelection)
{
    writeItems(3);
    ASSERT_NE(open(), nullptr);
    provider.painted.clear();
    button("Prev")->click();
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 1);
    EXPECT_TRUE(provider.painted.isEmpty()) << "Prev at the first item does nothing";
    // Two steps from item 1 reach item 3, the last, whose width of 24 shows that the preview
    // followed. A further step must neither count on nor paint again.
    button("Next")->click();
    button("Next")->click();
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 3);
    EXPECT_EQ(shownName(), padded("Item 3"));
    EXPECT_EQ(library->preview().size(), QSize(24, 16));
    EXPECT_EQ(list()->currentIndex(), 0) << "Next leaves the list as it was";
    provider.painted.clear();
    button("Next")->click();
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 3);
    EXPECT_TRUE(provider.painted.isEmpty()) << "Next at the last item does nothing";
    button("Prev")->click();
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 2);
    // The current record follows the current item: item 2 is 16 wide.
    EXPECT_EQ(graphicsLibraryState().CurrentRecord.width, 16);
}

TEST_F(GraphicsTest, ReopeningShowsTheItemShownLast)
{
    FakePalette palette;
    writeItems(4);
    ASSERT_NE(open(), nullptr);
    list()->setCurrentIndex(2);
    emit list()->activated(2);
    // "Close" has the same effect as "Use": the stamp becomes item 3 and STAMP is pressed.
    closeByUse("Close");
    EXPECT_EQ(drawingState().StampPicture.size(), QSize(24, 16)) << "Close uses item 3 too";
    EXPECT_EQ(palette.presses, 1);

    provider.painted.clear();
    ASSERT_NE(open(), nullptr);
    // The item number is kept in the library state, which outlives the window, so item 3 comes
    // back as list index 2. Only that item's two pictures are painted, not the first item's before
    // them.
    EXPECT_EQ(list()->currentIndex(), 2);
    EXPECT_EQ(shownName(), padded("Item 3"));
    EXPECT_EQ(provider.painted, (QList<int>{3, 303}));

    // After Next the list keeps its entry, but reopening selects the item shown last.
    button("Next")->click();
    EXPECT_EQ(list()->currentIndex(), 2);
    closeByUse();
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(list()->currentIndex(), 3);
    EXPECT_EQ(shownName(), padded("Item 4"));
}

TEST_F(GraphicsTest, AnEmptyOrMissingCatalogueShowsNothingAndPrevStaysPut)
{
    // No catalogue has been written at this point, so opening the window has to create the file.
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(QFileInfo::exists(catalogue())) << "a missing item.dat is created empty";
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(provider.painted.isEmpty());
    button("Prev")->click();
    button("Next")->click();
    // 0 stands for no item. Prev and Next must not move away from it while the catalogue is empty,
    // since there is no record to show.
    EXPECT_EQ(graphicsLibraryState().CurrentItem, 0);
    EXPECT_TRUE(provider.painted.isEmpty());
    closeByUse();
    EXPECT_TRUE(drawingState().StampPicture.isNull());
    // With a null stamp picture the command must leave the canvas alone, so the drawn and the
    // committed pictures stay equal.
    Stamp(*first);
    EXPECT_EQ(first->canvas().drawn(), first->canvas().committed()) << "nothing is stamped";
}

TEST_F(GraphicsTest, ARecordOfNoDrawableSizeIsListedButShowsAndStampsNothing)
{
    // Each record breaks the size rule in its own way: far too large, a side of 0, a negative side
    // and one pixel too wide. They still take their places in the list, because list positions and
    // item numbers must agree.
    writeCatalogue({item("Huge", 32767, 32767), item("Flat", 0, 8), item("Negative", -8, 8),
                    item("Wide", 2017, 1)});
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(list()->count(), 4);
    for (int i = 0; i < 4; ++i) {
        list()->setCurrentIndex(i);
        emit list()->activated(i);
        EXPECT_EQ(shownName(), list()->itemText(i));
        EXPECT_TRUE(library->preview().isNull()) << i;
        EXPECT_EQ(library->findChild<QWidget*>("Picture1")->size(), QSize(0, 0)) << i;
    }
    EXPECT_TRUE(provider.painted.isEmpty()) << "no picture is drawn for such a record";
    // The last choice, "Wide", is what gets used. It leaves no stamp picture and a tool cursor of
    // size 0 x 0, so the stamp below has nothing to draw.
    closeByUse();
    EXPECT_TRUE(drawingState().StampPicture.isNull());
    EXPECT_EQ(ToolCursorRect(*first).size(), QSize(0, 0));
    moveMouse(first->canvasView(), {8, 8});
    Stamp(*first);
    EXPECT_EQ(first->canvas().drawn(), first->canvas().committed());
}

// The image commands.

TEST_F(GraphicsTest, ImageMenuHoldsItsCommandsInOrder)
{
    QStringList names;
    QStringList captions;
    QList<QKeySequence> shortcuts;
    // Names, captions and shortcuts are collected in the same pass, so equal positions in the
    // three lists belong to the same command.
    for (QAction* a : first->menu(kImageMenu)->actions()) {
        names.append(a->objectName());
        captions.append(a->text());
        shortcuts.append(a->shortcut());
    }
    // The other tests find commands by these names, which often do not match their captions:
    // "test1" copies from the clipboard, "test2" rotates, "event" stamps and "test4" undoes.
    EXPECT_EQ(names, (QStringList{"test1", "STGRID", "test2", "event", "UPDATEOPTION",
                                  "MIRRORIMAGE", "test4", "REDO", "COPYTOCLIPBOARD"}));
    EXPECT_EQ(captions, (QStringList{"&Copy From Clipboard", "&Snap To Grid", "&Rotate", "&Stamp",
                                     "&Update", "&Mirror Image", "&Undo", "R&edo",
                                     "Copy &To Clipboard"}));
    EXPECT_EQ(shortcuts, (QList<QKeySequence>{
                             QKeySequence(Qt::CTRL | Qt::Key_C), QKeySequence(Qt::CTRL | Qt::Key_G),
                             QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::CTRL | Qt::Key_S),
                             QKeySequence(Qt::CTRL | Qt::Key_U), QKeySequence(Qt::CTRL | Qt::Key_F),
                             QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Y),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)}));
}

TEST_F(GraphicsTest, StampShortcutStampsInTheWindowWithTheFocus)
{
    drawingState().StampSource = StampFromCapture;
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(kBlack);
    drawingState().StampPicture = dot;
    ShowInToolCursors(dot, dot.size(), Qt::ArrowCursor);
    // Both design windows offer Ctrl+S, and the focus decides which one answers. Focus needs an
    // active window, so the area is activated first, and the assertion stops the test if the focus
    // did not arrive.
    area->activateWindow();
    QApplication::setActiveWindow(area);
    second->canvasView()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), second->canvasView());
    QTest::keyClick(second->canvasView(), Qt::Key_S, Qt::ControlModifier);
    // No mouse move was sent, so the tool cursor is still at the top left corner and the stamp
    // lands there.
    EXPECT_EQ(second->canvas().drawn().pixel(0, 0), kBlack);
    EXPECT_EQ(first->canvas().drawn().pixel(0, 0), kWhite);
}

TEST_F(GraphicsTest, StampedTileLeavesTheDrawingVisibleThroughItsTransparentPixels)
{
    writeCatalogue({item("Stairs", 40, 24)});
    ASSERT_NE(open(), nullptr);
    closeByUse();
    Canvas& canvas = first->canvas();
    // Red is neither black, white nor the provider's colour, so any red pixel after the stamp is
    // drawing that shows through.
    canvas.drawn().fill(kRed);
    canvas.commit();
    // Both coordinates are multiples of 8, so snapping leaves the cursor where the mouse is.
    moveMouse(first->canvasView(), {16, 8});
    first->findChild<QAction*>("event")->trigger();
    const QImage& drawn = canvas.drawn();
    // The tile covers columns 16 to 55 and rows 8 to 31. Each half is 20 x 24 = 480 pixels: the
    // left one has the provider's colour and the right one is still red. Column 15 and row 32 lie
    // just outside and must be untouched.
    EXPECT_EQ(countPixels(drawn, {16, 8, 20, 24}, RecordingProvider::colourOf(1) | kBlack), 480);
    EXPECT_EQ(countPixels(drawn, {36, 8, 20, 24}, kRed), 480) << "seen through the tile";
    EXPECT_EQ(drawn.pixel(15, 8), kRed);
    EXPECT_EQ(drawn.pixel(16, 32), kRed);
    EXPECT_TRUE(first->isModified());
}

TEST_F(GraphicsTest, StampedCaptureCoversItsWholeRectangle)
{
    DrawingState& s = drawingState();
    s.StampSource = StampFromCapture;
    QImage picture(10, 6, QImage::Format_RGB32);
    picture.fill(kWhite);
    picture.setPixel(0, 0, kBlack);
    s.StampPicture = picture;
    ShowInToolCursors(picture, picture.size(), Qt::ArrowCursor);
    Canvas& canvas = second->canvas();
    canvas.drawn().fill(kRed);
    StampAt(*second, {20, 30});
    // A capture has no mask, so its white pixels cover the drawing too. Of 10 x 6 = 60 pixels one
    // is black and 59 are white, and everything else on the canvas is still red.
    EXPECT_EQ(countPixels(canvas.drawn(), {20, 30, 10, 6}, kWhite), 59);
    EXPECT_EQ(canvas.drawn().pixel(20, 30), kBlack);
    EXPECT_EQ(countPixels(canvas.drawn(), canvas.rect(), kRed),
              canvas.width() * canvas.height() - 60);
}

TEST_F(GraphicsTest, YettyDecidesWhatUndoTakesBack)
{
    DrawingState& s = drawingState();
    s.StampSource = StampFromCapture;
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(kBlack);
    s.StampPicture = dot;
    ShowInToolCursors(dot, dot.size(), Qt::ArrowCursor);
    Canvas& canvas = first->canvas();
    // Puts the dots side by side from column 0, so the number of black pixels in row 0 is the
    // number of stamps still on the canvas.
    auto stamps = [&](int count) {
        for (int i = 0; i < count; ++i)
            StampAt(*first, {i, 0});
    };
    auto blackOnRow0 = [&] {
        return countPixels(canvas.drawn(), {0, 0, 200, 1}, kBlack);
    };

    // -1: a hundred stamps never commit; Undo takes all of them and the drawing before.
    settings().YETTY = -1;
    // The red dot stands for drawing done before the stamps. As nothing commits in between, Undo
    // must remove it along with them.
    canvas.dot({150, 5}, kRed);
    stamps(100);
    EXPECT_EQ(blackOnRow0(), 100);
    first->findChild<QAction*>("test4")->trigger();
    EXPECT_EQ(blackOnRow0(), 0);
    EXPECT_EQ(canvas.drawn().pixel(150, 5), kWhite);

    // 0: every stamp first commits; Undo takes only the last stamp and what came after it.
    settings().YETTY = 0;
    // The third stamp commits the canvas with two dots on it and then adds its own. Undo goes back
    // to those two, and the red dot drawn afterwards goes as well.
    stamps(3);
    canvas.dot({150, 5}, kRed);
    first->findChild<QAction*>("test4")->trigger();
    EXPECT_EQ(blackOnRow0(), 2);
    EXPECT_EQ(canvas.drawn().pixel(2, 0), kWhite);
    EXPECT_EQ(canvas.drawn().pixel(150, 5), kWhite);

    // 3: the 3rd and 6th stamp commit the canvas as it was before them.
    first->canvas().clear();
    // Starts the count afresh, so that the commits fall on stamps 3 and 6 whatever the stamps
    // above left in the counter.
    s.StampCounter = 0;
    settings().YETTY = 3;
    stamps(7);
    first->findChild<QAction*>("test4")->trigger();
    EXPECT_EQ(blackOnRow0(), 5) << "stamps 1 to 5 were committed by the 6th";

    // Update commits everything.
    stamps(7);
    // The seven new stamps go over the five that remain, in columns 0 to 6. After the Update there
    // is nothing left for Undo to take back, so all seven stay.
    first->findChild<QAction*>("UPDATEOPTION")->trigger();
    first->findChild<QAction*>("test4")->trigger();
    EXPECT_EQ(blackOnRow0(), 7);
}

TEST_F(GraphicsTest, StampCounterRunsAcrossWindows)
{
    settings().YETTY = 2;
    drawingState().StampSource = StampFromCapture;
    // The picture's pixels are not set, which does not matter: the stamp covers (0, 0) to (1, 1),
    // and the test looks only at (5, 5).
    drawingState().StampPicture = QImage(2, 2, QImage::Format_RGB32);
    StampAt(*first, {0, 0});
    EXPECT_EQ(drawingState().StampCounter, 1);
    // Drawn between the two stamps to show what the commit takes in. The counter reaches 2 in the
    // second window, so that canvas is committed and the first one is not, although its stamp was
    // counted too.
    second->canvas().dot({5, 5}, kRed);
    StampAt(*second, {0, 0});
    EXPECT_EQ(drawingState().StampCounter, 0);
    EXPECT_EQ(second->canvas().committed().pixel(5, 5), kRed) << "the second stamp committed";
    EXPECT_EQ(first->canvas().committed().pixel(5, 5), kWhite);
}

TEST_F(GraphicsTest, RotateAndMirrorChangeTheStampAndEveryCursor)
{
    writeCatalogue({item("Table", 40, 24)});
    ASSERT_NE(open(), nullptr);
    closeByUse();
    const QImage before = drawingState().StampPicture;
    // The command is given in one window but turns the shared stamp, so both cursors must show it.
    // They also change from the cross set by "Use" to the arrow.
    first->findChild<QAction*>("test2")->trigger();
    EXPECT_EQ(drawingState().StampPicture.size(), QSize(24, 40));
    for (DesignWindow* w : {first, second}) {
        EXPECT_EQ(ToolCursorRect(*w).size(), QSize(24, 40)) << w->slot();
        EXPECT_EQ(ToolCursorPicture(*w), drawingState().StampPicture);
        EXPECT_EQ(w->canvasView()->cursor().shape(), Qt::ArrowCursor);
    }
    // The turned tile stamps turned: its opaque half is now the top.
    first->canvas().drawn().fill(kRed);
    StampAt(*first, {0, 0});
    // The opaque left half of the 40 x 24 tile is the top half of the 24 x 40 one. No red is left
    // in its 24 x 20 pixels, while all 480 below show through.
    EXPECT_EQ(countPixels(first->canvas().drawn(), {0, 0, 24, 20}, kRed), 0);
    EXPECT_EQ(countPixels(first->canvas().drawn(), {0, 20, 24, 20}, kRed), 480);
    // The other three quarter turns are given in the second window. They complete the full turn
    // only if both windows work on the same stamp.
    for (int i = 0; i < 3; ++i)
        second->findChild<QAction*>("test2")->trigger();
    EXPECT_EQ(drawingState().StampPicture, before);

    first->findChild<QAction*>("MIRRORIMAGE")->trigger();
    EXPECT_NE(drawingState().StampPicture, before);
    EXPECT_EQ(ToolCursorPicture(*second), drawingState().StampPicture);
    first->findChild<QAction*>("MIRRORIMAGE")->trigger();
    EXPECT_EQ(drawingState().StampPicture, before);
}

TEST_F(GraphicsTest, RotateOfACaptureTakesTheSizeOfThePictureNotOfAStaleCursor)
{
    DrawingState& s = drawingState();
    s.StampSource = StampFromCapture;
    QImage picture(30, 10, QImage::Format_RGB32);
    picture.fill(kRed);
    s.StampPicture = picture;
    ShowToolCursor(*first, {5, 5}, {}, Qt::CrossCursor); // left from an earlier stamp
    first->findChild<QAction*>("test2")->trigger();
    EXPECT_EQ(s.StampPicture.size(), QSize(10, 30));
    // All 30 x 10 = 300 pixels must still be there. Had the turn used the cursor's 5 x 5, the
    // picture would have been cropped; instead the cursor takes the size of the turned picture.
    EXPECT_EQ(countPixels(s.StampPicture, s.StampPicture.rect(), kRed), 300);
    EXPECT_EQ(ToolCursorRect(*first).size(), QSize(10, 30));
}

TEST_F(GraphicsTest, CopyFromClipboardTakesItsBitmapAndNothingHarmsNothing)
{
    QImage picture(12, 7, QImage::Format_RGB32);
    picture.fill(kRed);
    QGuiApplication::clipboard()->setImage(picture);
    first->findChild<QAction*>("test1")->trigger();
    EXPECT_EQ(drawingState().StampSource, StampFromCapture);
    EXPECT_EQ(drawingState().StampPicture, picture);
    for (DesignWindow* w : {first, second}) {
        EXPECT_EQ(ToolCursorRect(*w).size(), QSize(12, 7));
        EXPECT_TRUE(ToolCursorShown(*w));
    }

    // Text replaces the picture on the clipboard. The source is set to a tile first so that the
    // test can see the command switch it to a capture even when there is no bitmap to take.
    QGuiApplication::clipboard()->setText("no bitmap");
    drawingState().StampSource = StampFromTile;
    second->findChild<QAction*>("test1")->trigger();
    EXPECT_EQ(drawingState().StampSource, StampFromCapture);
    EXPECT_EQ(drawingState().StampPicture, picture) << "the stamp picture stays as it was";
    moveMouse(first->canvasView(), {8, 8});
    StampAt(*first, {8, 8});
    // The earlier picture can still be stamped, and at 12 x 7 it covers 84 pixels.
    EXPECT_EQ(countPixels(first->canvas().drawn(), {8, 8, 12, 7}, kRed), 84);
}

// The shipped tile set through the shipped provider.

TEST(ShippedTiles, FortyOrMoreSymbolsEachWithImagesAndAMaskOfItsSize)
{
    const QString data = ShippedDataDir();
    const ItemCatalogue catalogue(QDir(data).filePath("item.dat"));
    ASSERT_GE(catalogue.count(), 40) << qPrintable(data);
    // Black-and-white images are numbered from 201 and masks from 301. Item 100 uses 300, the last
    // free number; item 101 would ask for 301, which is the mask of item 1.
    ASSERT_LE(catalogue.count(), 100) << "black-and-white numbers must not meet the masks";
    EXPECT_EQ(catalogue.read(1)->name, padded("Stairs"));
    TileProvider tiles(data);
    for (int n = 1; n <= catalogue.count(); ++n) {
        const ItemRecord r = *catalogue.read(n);
        SCOPED_TRACE(r.name.trimmed().toStdString());
        ASSERT_TRUE(r.drawable());
        // Sides that are multiples of 8 let neighbouring symbols meet without gaps on a grid of 8.
        EXPECT_EQ(r.width % 8, 0);
        EXPECT_EQ(r.height % 8, 0);
        const QImage colour = tiles.load(n);
        const QImage mono = tiles.load(n + 200);
        const QImage mask = tiles.load(n + 300);
        // All three pictures must have the size given in the record, because the loop below reads
        // them at the same coordinates.
        ASSERT_EQ(colour.size(), r.size());
        ASSERT_EQ(mono.size(), r.size());
        ASSERT_EQ(mask.size(), r.size());
        int opaque = 0;
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                // Each pixel is either fully opaque or fully transparent. Where the mask is white
                // both images must be black; where it is black the mono image may be black or
                // white and the colour image anything.
                const QRgb m = mask.pixel(x, y);
                ASSERT_TRUE(m == kBlack || m == kWhite);
                opaque += m == kBlack;
                if (m == kWhite) {
                    ASSERT_EQ(colour.pixel(x, y), kBlack) << "images are black where transparent";
                    ASSERT_EQ(mono.pixel(x, y), kBlack);
                } else {
                    const QRgb b = mono.pixel(x, y);
                    ASSERT_TRUE(b == kBlack || b == kWhite) << "black and white only";
                }
            }
        // More than an eighth of the area must be opaque, which catches a symbol whose mask is
        // blank or nearly so.
        EXPECT_GT(opaque, r.width * r.height / 8) << "the symbol covers something";
    }
    EXPECT_FALSE(tiles.load(9000).isNull()) << "the start-up picture";
}

TEST(TileProvider, MissingDamagedOrOversizedPicturesPaintNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("tiles"));
    QImage good(8, 4, QImage::Format_RGB32);
    good.fill(kRed);
    ASSERT_TRUE(good.save(dir.filePath("tiles/1.png")));
    // One pixel wider than the largest side allowed, to test the limit itself.
    QImage wide(kMaxTileSide + 1, 1, QImage::Format_RGB32);
    wide.fill(kRed);
    ASSERT_TRUE(wide.save(dir.filePath("tiles/2.png")));
    // The first eight bytes are a correct PNG signature and the ten after it are plain text, so
    // the file looks like a picture until it is decoded.
    writeAll(dir.filePath("tiles/3.png"), QByteArray("\x89PNG\r\n\x1a\nnot really", 18));
    ASSERT_TRUE(good.save(dir.filePath("tiles/4.bmp")));

    TileProvider tiles(dir.path() + "/");
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(kWhite);
    EXPECT_TRUE(tiles.paint(target, 1));
    // The 8 x 4 picture covers 32 of the 100 pixels, so it is not stretched to the target.
    EXPECT_EQ(countPixels(target, target.rect(), kRed), 32);
    EXPECT_EQ(target.pixel(8, 0), kWhite) << "painted at the top left, at its own size";
    target.fill(kWhite);
    // 2 is too wide, 3 is damaged, and 5 and 301 have no file. Each must return false and leave
    // the target as it was.
    for (int n : {2, 3, 5, 301})
        EXPECT_FALSE(tiles.paint(target, n)) << n;
    EXPECT_EQ(countPixels(target, target.rect(), kWhite), 100);
    EXPECT_TRUE(tiles.paint(target, 4)) << "a bitmap does as well";

    // Through cmonster: a record whose picture is missing stays transparent.
    setGraphicsProvider(&tiles);
    // Item 7 needs pictures 7 and 307, and neither exists. The 8 x 8 result keeps a black image
    // and a white mask, which together mean fully transparent.
    const TilePictures tile = DrawTile(item("Missing", 8, 8), 7, false);
    EXPECT_EQ(countPixels(tile.image, tile.image.rect(), kBlack), 64);
    EXPECT_EQ(countPixels(tile.mask, tile.mask.rect(), kWhite), 64);
}

TEST(TileProvider, ACatalogueOrATileThatIsAFifoIsEmptyAndNeverWaitedOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("tiles"));
    // Opening a FIFO to read normally waits until something opens it to write, which would hang
    // the program. The watchers report whether either one was opened.
    WatchedFifo catalogue(dir.filePath("item.dat").toStdString());
    WatchedFifo tile(dir.filePath("tiles/1.png").toStdString());
    ASSERT_TRUE(catalogue.made() && tile.made());
    const ItemCatalogue c(dir.filePath("item.dat"));
    EXPECT_EQ(c.count(), 0);
    EXPECT_FALSE(c.read(1).has_value());
    EXPECT_TRUE(c.names().isEmpty());
    QImage good(8, 4, QImage::Format_RGB32);
    good.fill(kRed);
    // A usable bitmap has the same number as the FIFO, so the provider must pass over the PNG name
    // without opening it and go on to the BMP.
    ASSERT_TRUE(good.save(dir.filePath("tiles/1.bmp")));
    QImage target(10, 10, QImage::Format_RGB32);
    target.fill(kWhite);
    EXPECT_TRUE(TileProvider(dir.path() + "/").paint(target, 1)) << "the bitmap beside it";
    EXPECT_FALSE(catalogue.opened());
    EXPECT_FALSE(tile.opened());
}

TEST_F(GraphicsTest, StairsUseAndStampWithTheShippedTiles)
{
    // What a new user does: the shipped data folder, ITEM, "Stairs", "Use", stamp.
    QDir().rmdir(folder.path());
    ASSERT_TRUE(EnsureDataFolder(folder.path() + "/", ShippedDataDir()));
    // SetUp registered the recording provider, whose pictures have a transparent right half. The
    // check for grey below passes only with the shipped tiles in its place.
    RegisterGraphicsLibrary();
    ASSERT_NE(open(), nullptr);
    // findText looks for the whole text by default, so the trailing blanks have to be included.
    const int stairs = list()->findText(padded("Stairs"));
    ASSERT_GE(stairs, 0);
    list()->setCurrentIndex(stairs);
    emit list()->activated(stairs);
    EXPECT_EQ(countPixels(library->preview(), library->preview().rect(), kGrey), 0)
        << "the stairs cover their square";
    closeByUse();
    const QSize size = drawingState().StampPicture.size();
    ASSERT_FALSE(size.isEmpty());
    moveMouse(first->canvasView(), {40, 40});
    first->findChild<QAction*>("event")->trigger();
    // (40, 40) is on the grid, so the stamp lies exactly there. Since this tile has no transparent
    // pixels, the copied area must equal the stamp picture, once both have the same format.
    const QImage stamped = first->canvas().drawn().copy(QRect({40, 40}, size));
    EXPECT_EQ(stamped, drawingState().StampPicture.convertToFormat(stamped.format()));
    // Two blank pictures would also be equal, so at least one pixel must differ from white.
    EXPECT_NE(countPixels(stamped, stamped.rect(), kWhite), size.width() * size.height());
}
