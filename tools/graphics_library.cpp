/*
 * Browses the item catalogue and hands the chosen graphic to the drawing state as the stamp. A
 * record is read into the shared library state, showRecord turns it into image, mask and preview,
 * and use passes those on. The list, Next and Prev all end in showRecord, which draws from
 * CurrentRecord, so the record has to be stored there first. Because that state outlives the
 * window, a reopened library starts at the item last shown.
 */
#include "tools/graphics_library.h"

#include "common/drawing_state.h"
#include "common/object_names.h"
#include "common/settings.h"
#include "common/top_level_window.h"
#include "common/twips.h"
#include "common/window_openers.h"
#include "design/raster_ops.h"
#include "tools/image_operations.h"
#include "tools/stamp_operations.h"
#include "tools/tile_provider.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace orvane {

namespace {

// Both the box's background and the colour composed behind the graphic, so transparent parts merge
// with the box around them.
constexpr QRgb kLightGrey = 0xffc0c0c0u;
// The preview's top-left corner, below the list.
const QPoint kPreviewTopLeft = TwipsRect(90, 1020, 0, 0).topLeft();

/** Presses the tools palette's STAMP button, so that its selection runs as for the user. */
void pressStampTool()
{
    // The button is looked up by object name at each call; without the palette or the button
    // nothing is pressed.
    if (QWidget* palette = TopLevelWindow(kToolsPaletteName)) {
        if (auto* stamp = palette->findChild<QAbstractButton*>(kStampToolButtonName))
            stamp->click();
    }
}

} // namespace

/** Picture1 of the library: the preview over light grey; a click uses the graphic. */
class PreviewBox : public QWidget
{
public:
    PreviewBox(const QImage& picture, QWidget* parent) : QWidget(parent), m_picture(picture)
    {
        setObjectName(QStringLiteral("Picture1"));
        setCursor(Qt::PointingHandCursor);
    }
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(kLightGrey));
        painter.drawImage(0, 0, m_picture);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // The release counts only inside the box, so dragging off it before letting go cancels the
        // click. An unset handler is skipped, since calling an empty std::function throws.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            clicked)
            clicked();
    }

private:
    // A reference to the owner's image, not a copy: the owner assigns a new picture to it and
    // calls update() to have it painted.
    const QImage& m_picture;
};

GraphicsLibrary::GraphicsLibrary(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(kGraphicsLibraryName);
    setWindowTitle(QStringLiteral("Graphics Library"));
    // Closing deletes the window through the event loop, not at once, which also clears the
    // pointer kept in ShowGraphicsLibrary.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window is about 5280 x 3555 twips with its frame, wider when the box's caption needs it.
    const int gap = TwipsToPixels(90);
    auto button = [this](const char* name, const QString& caption, int left) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(TwipsRect(left, 90, 735, 360));
        b->setAutoDefault(false);
        return b;
    };
    // Command1 is a control array: element 1 "Close", element 0 "Use", one handler.
    QPushButton* closeButton = button("Command1", QStringLiteral("Close"), 90);
    // The index tells apart the two buttons that share the object name Command1.
    closeButton->setProperty("index", 1);
    QPushButton* useButton = button("Command1", QStringLiteral("Use"), 885);
    useButton->setProperty("index", 0);
    QPushButton* nextButton = button("Command2", QStringLiteral("Next"), 1680);
    QPushButton* prevButton = button("Command3", QStringLiteral("Prev"), 2475);
    connect(closeButton, &QPushButton::clicked, this, &GraphicsLibrary::use);
    connect(useButton, &QPushButton::clicked, this, &GraphicsLibrary::use);
    connect(nextButton, &QPushButton::clicked, this, &GraphicsLibrary::next);
    connect(prevButton, &QPushButton::clicked, this, &GraphicsLibrary::prev);

    m_blackAndWhite = new QCheckBox(QStringLiteral("Use Black And White"), this);
    m_blackAndWhite->setObjectName(QStringLiteral("Check3D1"));
    const QRect prevPlace = prevButton->geometry();
    // QRect::right() is left + width - 1, hence the + 1: a button at 100 that is 50 wide has
    // right() 149, and the free space starts at 150.
    m_blackAndWhite->setGeometry(prevPlace.right() + 1 + gap, prevPlace.top(),
                                 m_blackAndWhite->sizeHint().width(), prevPlace.height());
    connect(m_blackAndWhite, &QCheckBox::clicked, this, &GraphicsLibrary::blackAndWhiteClicked);

    const QSize inside = TwipsRect(0, 0, 5190, 3135).size();
    // Settled before the list and the name label are made, as both take their widths from it.
    const int width = std::max(inside.width(), m_blackAndWhite->geometry().right() + 1 + gap);
    setFixedSize(width, inside.height());
    move(TwipsToPixels(1320), TwipsToPixels(795));

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("Combo1"));
    m_list->setGeometry(gap, TwipsToPixels(540), width - 2 * gap, TwipsToPixels(375));
    // A scrolled list of a few entries, not a menu as tall as the screen.
    m_list->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_list->setMaxVisibleItems(16);
    // activated comes only from a choice by the user, not from setCurrentIndex, so load calls
    // listClicked itself.
    connect(m_list, &QComboBox::activated, this, &GraphicsLibrary::listClicked);

    // The preview is still a null image here; load fills it at the end of the constructor.
    m_previewBox = new PreviewBox(m_preview, this);
    m_previewBox->setGeometry(QRect(kPreviewTopLeft, QSize(64, 64)));
    m_previewBox->clicked = [this] {
        use();
    };

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("Label1"));
    m_name->setGeometry(gap, TwipsToPixels(2715), width - 2 * gap, TwipsToPixels(330));
    m_name->setTextFormat(Qt::PlainText);

    // Has to come last, because it fills the list, the check box, the label and the preview box
    // made above.
    load();
}

ItemCatalogue GraphicsLibrary::catalogue() const
{
    return ItemCatalogue(DataFile(QStringLiteral("item.dat")));
}

void GraphicsLibrary::load()
{
    GraphicsLibraryState& state = graphicsLibraryState();
    ApplyPath(settings().Path);
    m_blackAndWhite->setChecked(state.BlackAndWhite);
    m_loading = true;
    bool first = false;
    // On the first opening the item is 1 just long enough to read record 1, then goes back to 0.
    // The entry below becomes max(0, 1) - 1 = 0, and listClicked(0) sets the item to 1 for good.
    // With an empty catalogue it stays 0.
    if (state.CurrentItem == 0) {
        state.CurrentItem = 1;
        first = true;
    }
    const ItemCatalogue items = catalogue();
    m_list->addItems(items.names());
    if (const std::optional<ItemRecord> r = items.read(state.CurrentItem))
        state.CurrentRecord = *r;
    m_loading = false;
    if (first)
        state.CurrentItem = 0;
    // An empty list has no entry to select.
    const int entry = std::max(state.CurrentItem, 1) - 1;
    // Item 5 is entry 4; if the list now holds only three names, nothing is selected or shown.
    if (entry < m_list->count()) {
        m_list->setCurrentIndex(entry);
        listClicked(entry);
    }
}

void GraphicsLibrary::listClicked(int index)
{
    // Entries count from 0 and items from 1. A negative index means no entry, and calls during the
    // load are ignored.
    if (m_loading || index < 0)
        return;
    graphicsLibraryState().CurrentItem = index + 1;
    showItem(index + 1);
}

void GraphicsLibrary::clearPictures()
{
    m_preview = QImage();
    m_previewBox->update();
}

void GraphicsLibrary::showItem(int n)
{
    const ItemCatalogue items = catalogue();
    // Checked before anything is cleared, so a number outside the catalogue leaves the present
    // picture standing.
    if (n < 1 || n > items.count())
        return;
    // Cleared before the read, so a failed read leaves an empty preview, whereas next and prev
    // read first and keep the old one.
    clearPictures();
    const std::optional<ItemRecord> r = items.read(n);
    if (!r)
        return;
    graphicsLibraryState().CurrentRecord = *r;
    showRecord(n);
}

void GraphicsLibrary::showRecord(int n)
{
    const ItemRecord& r = graphicsLibraryState().CurrentRecord;
    m_name->setText(r.name);
    ApplyPath(settings().Path);
    // The black-and-white flag takes effect here, at the time a record is drawn.
    const TilePictures tile = DrawTile(r, n, graphicsLibraryState().BlackAndWhite);
    m_image = tile.image;
    m_mask = tile.mask;
    m_preview = ComposeMasked(tile.mask, tile.image, r.drawable() ? r.size() : QSize(), kLightGrey);
    // A record that cannot be drawn leaves no preview to click.
    m_previewBox->resize(r.drawable() ? r.size() : QSize(0, 0));
    m_previewBox->update();
}

void GraphicsLibrary::next()
{
    GraphicsLibraryState& state = graphicsLibraryState();
    const ItemCatalogue items = catalogue();
    // This also covers an empty catalogue, where 0 >= 0 returns at once.
    if (state.CurrentItem >= items.count())
        return;
    const std::optional<ItemRecord> r = items.read(state.CurrentItem + 1);
    if (!r)
        return;
    clearPictures();
    // The number moves only after a successful read, which keeps CurrentItem and CurrentRecord
    // describing the same item.
    ++state.CurrentItem;
    state.CurrentRecord = *r;
    showRecord(state.CurrentItem);
}

void GraphicsLibrary::prev()
{
    GraphicsLibraryState& state = graphicsLibraryState();
    // Only above the first item: an empty catalogue has no record before it.
    if (state.CurrentItem <= 1)
        return;
    const std::optional<ItemRecord> r = catalogue().read(state.CurrentItem - 1);
    if (!r)
        return;
    clearPictures();
    --state.CurrentItem;
    state.CurrentRecord = *r;
    showRecord(state.CurrentItem);
}

void GraphicsLibrary::blackAndWhiteClicked(bool ticked)
{
    // Only stored here: showRecord reads it at the next drawing, and load restores the tick from
    // it.
    graphicsLibraryState().BlackAndWhite = ticked;
}

void GraphicsLibrary::use()
{
    DrawingState& drawing = drawingState();
    const ItemRecord& r = graphicsLibraryState().CurrentRecord;
    // With this source StampAt stamps through TileMask and TileImage instead of copying
    // StampPicture.
    drawing.StampSource = StampFromTile;
    // The Tools form's tile keeps the last item used until this moment.
    drawing.TileImage = m_image;
    drawing.TileMask = m_mask;
    drawing.StampPicture = TileStampPicture(m_mask, m_image);
    ShowInToolCursors(m_preview, r.drawable() ? r.size() : QSize(0, 0), Qt::CrossCursor);
    // Pressed only once the source, tile, picture and cursors are set, since the click runs the
    // tool's selection straight away.
    pressStampTool();
    close();
}

void ShowGraphicsLibrary()
{
    // Becomes null when the closed window is deleted, so the next call makes a new one; an open
    // window is just raised.
    static QPointer<GraphicsLibrary> library;
    if (!library)
        library = new GraphicsLibrary(TopLevelWindow(kMainWindowName));
    library->show();
    library->raise();
    library->activateWindow();
}

void RegisterGraphicsLibrary()
{
    // Static because setGraphicsProvider keeps only the pointer, which has to stay valid after
    // this function returns.
    static TileProvider provider;
    setGraphicsProvider(&provider);
    RegisterWindowOpener(kGraphicsLibraryName, [] { ShowGraphicsLibrary(); });
}

} // namespace orvane
