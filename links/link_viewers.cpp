/*
 * Shows pictures, GIF animations and text in two viewer windows that are reused while open. A
 * QPointer for each remembers the window and turns null when closing has deleted it, so the next
 * request builds a new one. Files are read and checked before a viewer changes, so a failure ends
 * in a message and an open viewer keeps what it showed. A still picture and a movie exclude each
 * other in the bitmap viewer, and showing either one first stops the movie before it. The text
 * viewer sits in an MDI sub-window when there is a design area and stands alone otherwise; frame()
 * gives the outer window in both cases.
 */
#include "links/link_viewers.h"

#include "common/outside_file.h"
#include "common/prompter.h"
#include "common/text_lines.h"
#include "common/twips.h"
#include "common/wait_cursor.h"
#include "common/window_placement.h"
#include "design/canvas.h"
#include "design/design_windows.h"

#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QMovie>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace orvane {

const QString kErrorReadingFile = QStringLiteral("Error Reading File");

namespace {

QPointer<BitmapViewer>& bitmapViewer()
{
    // Handed out by reference so that callers can store a new viewer in it.
    static QPointer<BitmapViewer> viewer;
    return viewer;
}

QPointer<TextViewer>& textViewer()
{
    static QPointer<TextViewer> viewer;
    return viewer;
}

// Form27's controls, twips.
const QRect kGifBoxRect = TwipsRect(0, 0, 9555, 6915);
const QRect kOkRect = TwipsRect(90, 6510, 780, 300);

// Form30, twips.
constexpr int kTextWidth = 6000;
constexpr int kTextHeight = 4000;
constexpr int kNarrower = 100;
// Room kept below the text box for the Quit button and the frame: 800 - 315 leaves 485 twips for
// title bar and borders.
constexpr int kLower = 800;
constexpr int kQuitWidth = 1215;
constexpr int kQuitHeight = 315;

} // namespace

BitmapViewer::BitmapViewer(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_gifBox(new QLabel(this)), m_ok(new QPushButton(QStringLiteral("OK"), this))
{
    setObjectName(QStringLiteral("Form27"));
    setWindowTitle(QStringLiteral("Bitmap"));
    // Closing deletes the viewer, so a plain pointer to it must not be kept past a close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_gifBox->setObjectName(QStringLiteral("GifBox1"));
    m_gifBox->setGeometry(kGifBoxRect);
    m_gifBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A click on the picture is a click on the window.
    m_gifBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Still pictures are painted on the window itself and the box would lie over them, so it is
    // shown for a GIF alone.
    m_gifBox->hide();
    m_ok->setObjectName(QStringLiteral("Command3D1"));
    m_ok->setGeometry(kOkRect);
    // The button, from 6510 down, lies within the box's height of 6915 twips and would be hidden
    // behind it.
    m_ok->raise();
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
}

void BitmapViewer::stopMovie()
{
    // The label lets go of the movie before it is stopped and deleted. deleteLater puts the
    // deletion off to the event loop, in case the movie is just then sending a signal.
    m_gifBox->setMovie(nullptr);
    m_gifBox->hide();
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
    }
}

void BitmapViewer::showPicture(const QImage& picture, const QString& caption)
{
    stopMovie();
    m_picture = picture;
    setWindowTitle(caption);
    update();
}

QMovie* OpenMovieFile(const QString& path, QObject* parent)
{
    // Has no parent until the movie exists, so this function must delete it on the early way out.
    auto* file = new QFile;
    if (OpenRegularFile(path, file) != FileRead::Ok ||
        file->size() > Canvas::kMaxPictureFileBytes) {
        delete file;
        return nullptr;
    }
    auto* movie = new QMovie(file, PictureFormatHint(path), parent);
    file->setParent(movie); // the movie reads it for as long as it plays
    // Decoding the first frame here refuses a file whose header is good but whose picture is not.
    // Deleting the movie deletes the file too, now its child.
    if (!movie->isValid() || !movie->jumpToFrame(0)) {
        delete movie;
        return nullptr;
    }
    return movie;
}

bool BitmapViewer::showGif(const QString& path)
{
    // Opened before the old movie is stopped, so a file that can't be read leaves the viewer as it
    // was.
    QMovie* movie = OpenMovieFile(path, this);
    if (!movie)
        return false;
    stopMovie();
    // Otherwise paintEvent would go on drawing the earlier picture around the GIF.
    m_picture = QImage();
    setWindowTitle(QStringLiteral("Display GIF"));
    m_movie = movie;
    m_gifBox->setMovie(movie);
    m_gifBox->show();
    m_ok->raise();
    movie->start();
    update();
    return true;
}

void BitmapViewer::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Clears the whole window, as the new picture may be smaller than the last. The picture is
    // then drawn unscaled from the top left corner, and what goes beyond the window is cut off.
    painter.fillRect(rect(), palette().window());
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
}

void BitmapViewer::mousePressEvent(QMouseEvent* event)
{
    // Any mouse button closes the viewer, and through WA_DeleteOnClose that deletes it as well.
    event->accept();
    close();
}

/** A viewer owned by the main window, so that it goes when the program ends. */
static BitmapViewer* newBitmapViewer()
{
    QMdiArea* area = designArea();
    return new BitmapViewer(area ? area->window() : nullptr);
}

BitmapViewer* ShowBitmapViewer()
{
    if (!bitmapViewer())
        bitmapViewer() = newBitmapViewer();
    BitmapViewer* viewer = bitmapViewer();
    // The screen's size first, for a desktop without a window manager to maximize it.
    if (!viewer->isVisible()) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            viewer->setGeometry(screen->availableGeometry());
    }
    viewer->showMaximized();
    viewer->raise();
    viewer->activateWindow();
    return viewer;
}

BitmapViewer* openBitmapViewer()
{
    return bitmapViewer();
}

bool ShowBitmapFile(const QString& path, const QString& caption)
{
    QImage picture;
    {
        // This hourglass ends with the block, before the error message can open; a second one
        // below covers showing the window.
        WaitCursor hourglass;
        picture = ReadPictureFile(path, Canvas::kMaxPictureFileBytes);
    }
    if (picture.isNull()) {
        ShowMessage(kErrorReadingFile, MsgWarning);
        return false;
    }
    WaitCursor hourglass;
    BitmapViewer* viewer = ShowBitmapViewer();
    viewer->showPicture(picture, caption);
    return true;
}

bool ShowGifFile(const QString& path)
{
    bool shown = false;
    {
        WaitCursor hourglass;
        // Remembers whether the viewer was made for this file: on failure a new, still hidden one
        // is deleted, while one already open stays.
        const bool fresh = !bitmapViewer();
        if (fresh)
            bitmapViewer() = newBitmapViewer();
        // Tried before the window is shown, so a file that can't be read does not flash an empty
        // viewer.
        shown = bitmapViewer()->showGif(path);
        if (shown)
            ShowBitmapViewer();
        else if (fresh)
            delete bitmapViewer();
    }
    if (!shown)
        ShowMessage(kErrorReadingFile, MsgWarning);
    return shown;
}

TextViewer::TextViewer(QWidget* parent)
    : QWidget(parent), m_text(new QPlainTextEdit(this)),
      m_quit(new QPushButton(QStringLiteral("Quit"), this))
{
    setObjectName(QStringLiteral("Form30"));
    setWindowTitle(QStringLiteral("Text File"));
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_quit->setObjectName(QStringLiteral("Command1"));
    m_quit->resize(TwipsToPixels(kQuitWidth), TwipsToPixels(kQuitHeight));
    resize(TwipsToPixels(kTextWidth), TwipsToPixels(kTextHeight));
    // Quit closes the frame, because in a design area it is the sub-window that is deleted on
    // close, taking this widget with it.
    connect(m_quit, &QPushButton::clicked, this, [this] { frame()->close(); });
}

QWidget* TextViewer::frame() const
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    // Without a sub-window the viewer is its own frame. The cast is needed because this const
    // method hands out a widget that callers may close or resize.
    return const_cast<TextViewer*>(this);
}

void TextViewer::setText(const QString& text)
{
    // The box shows lines; its own line ends are line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    m_text->setPlainText(shown);
}

QString TextViewer::text() const
{
    // Lines end in "\n" here, even where setText was given "\r\n".
    return m_text->toPlainText();
}

void TextViewer::fitToWindow()
{
    // Measured from the frame, title bar and borders included: the margins leave room for them.
    const QWidget* outer = frame();
    const int width = qMax(0, outer->width() - TwipsToPixels(kNarrower));
    // Both sizes stop at 0 for a very small frame; the text box then vanishes and Quit moves to
    // the top edge.
    const int height = qMax(0, outer->height() - TwipsToPixels(kLower));
    m_text->setGeometry(0, 0, width, height);
    m_quit->move(0, height);
}

void TextViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout depends on the frame's size as well, so eventFilter calls the same method when
    // the frame is resized.
    fitToWindow();
}

bool TextViewer::eventFilter(QObject* watched, QEvent* event)
{
    // Reaches this method because ShowTextViewer installs the viewer as filter on its frame. The
    // event is not swallowed: the base class's answer is returned, and the window still closes or
    // resizes.
    if (watched == frame() && event->type() == QEvent::Close) {
        // Closed in the normal state, so that it opens again that way.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame());
            sub && (sub->isMaximized() || sub->isMinimized()))
            sub->showNormal();
    }
    if (watched == frame() && event->type() == QEvent::Resize)
        fitToWindow();
    return QWidget::eventFilter(watched, event);
}

TextViewer* ShowTextViewer(const QString& text, const QString& caption)
{
    TextViewer* viewer = textViewer();
    const bool fresh = !viewer;
    if (fresh) {
        // Made without a parent, since addSubWindow puts it into the sub-window it creates.
        viewer = new TextViewer;
        textViewer() = viewer;
        if (QMdiArea* area = designArea()) {
            QMdiSubWindow* sub = area->addSubWindow(
                viewer, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                            Qt::WindowCloseButtonHint);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // The difference between the sub-window's size and its contents is its border and
            // title bar. A viewer of 400 by 267 with 8 by 30 of frame gives a sub-window of 408 by
            // 297, leaving the viewer its own size inside.
            sub->resize(viewer->size() + (sub->size() - sub->contentsRect().size()));
            sub->installEventFilter(viewer);
        } else {
            viewer->setAttribute(Qt::WA_DeleteOnClose);
            // Standing alone, the viewer is its own frame and has to watch itself for eventFilter
            // to work.
            viewer->installEventFilter(viewer);
        }
    }
    viewer->setText(text);
    viewer->setWindowTitle(caption);
    QWidget* outer = viewer->parentWidget() ? viewer->parentWidget() : viewer;
    outer->setWindowTitle(caption);
    outer->show();
    viewer->show();
    auto* sub = qobject_cast<QMdiSubWindow*>(outer);
    // Done for a new window only; a reused one stays where the user moved it.
    if (sub && fresh)
        PlaceClearOfPalettes(sub);
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    outer->raise();
    // Fitted once more now that the frame is shown and has its size.
    viewer->fitToWindow();
    return viewer;
}

TextViewer* openTextViewer()
{
    return textViewer();
}

bool ReadTextForViewer(const QString& path, QString* text)
{
    const FileRead read = ReadTextLines(path, text);
    // A missing file counts as read, with kFileNotFound as the text to show in the viewer. Other
    // failures return false, and the caller shows a message box instead.
    if (read == FileRead::Missing)
        *text = kFileNotFound;
    return read == FileRead::Ok || read == FileRead::Missing;
}

void ShowTextFileInViewer(const QString& path)
{
    QString text;
    bool read = false;
    {
        WaitCursor hourglass;
        read = ReadTextForViewer(path, &text);
    }
    if (!read) {
        ShowMessage(kErrorReadingFile, MsgWarning);
        return;
    }
    // The path serves as the window's caption.
    ShowTextViewer(text, path);
}

} // namespace orvane
