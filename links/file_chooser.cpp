/*
 * Asks the user for a sound, bitmap, dungeon or GIF file to link to an event. ChooseLinkFile()
 * shows a LinkFileChooser and waits until the shared DialogExchange holds an answer; the chosen
 * path travels in its Text. Inside the dialog, setDirectory() keeps the file, folder and drive
 * lists in step, and clickFile() remembers the path that the buttons work on. Each way out answers
 * the exchange once, guarded by m_answered, because the caller waits for it.
 */
#include "links/file_chooser.h"

#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/outside_file.h"
#include "common/prompter.h"
#include "common/twips.h"
#include "common/wait_cursor.h"
#include "design/canvas.h"
#include "links/link_viewers.h"
#include "links/wave_sound.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QMovie>
#include <QPushButton>
#include <QWindow>

namespace orvane {

namespace {

// What differs between the kinds of chooser: object name, window title, size, file pattern and the
// texts of the first and third buttons.
struct ChooserForm
{
    const char* name;
    const char* caption;
    int width; ///< twips
    int height;
    const char* pattern;
    const char* top;
    const char* third;
};

const ChooserForm& form(ChooserKind kind)
{
    // The kind is the index, so the entries have to stand in the order of the ChooserKind values.
    static const ChooserForm forms[] = {
        {"Form25", "Link Audio Event", 6420, 1935, "*.WAV", "Link Sound", "Test Sound"},
        {"form26", "Link Bitmap Event", 6405, 1890, "*.BMP", "Link Bitmap", "Preview"},
        {"Form28", "Link Dungeon", 6405, 1935, "*.dng", "Link Dungeon", "."},
        {"form29", "LINK GIF", 6420, 1920, "*.GIF", "Link GIF", "Preview"},
    };
    return forms[int(kind)];
}

// Places of the controls, twips.
constexpr int kMargin = 60;
constexpr int kListWidth = 2295;
constexpr int kFileHeight = 1785;
constexpr int kDirHeight = 1380;
constexpr int kDriveHeight = 315;
constexpr int kButtonWidth = 1425;
constexpr int kButtonHeight = 345;
// The button height of 345 plus a gap of 60.
constexpr int kButtonStep = 405;

constexpr int kDirLeft = kMargin + kListWidth + kMargin;
// This comes to 60 + 2295 + 60 + 2295 + 120 = 4830, so the buttons end at 6255, inside the
// narrowest form of 6405.
constexpr int kButtonLeft = kDirLeft + kListWidth + 2 * kMargin;

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

bool readableFolder(const QString& dir)
{
    const QFileInfo info(dir);
    // Listing a folder takes the read permission and entering it the execute permission. An empty
    // name is refused here because QDir would take it for the current directory.
    return !dir.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

} // namespace

// Gives the root, each folder on the way down to dir, and then the subfolders of dir, one level
// deeper. For "/srv/maps" the depths are 0 for the root, 1 for "srv", 2 for "maps" and 3 for what
// lies in it. For the root itself there are no parts, so its subfolders follow at depth 1.
QList<DirectoryLine> DirectoryTree(const QString& dir)
{
    QList<DirectoryLine> lines;
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    QStringList parts = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path = QDir::rootPath();
    lines.append({path, path, 0, true});
    for (const QString& part : parts) {
        path = JoinPath(path, part);
        // The number of lines so far is the depth, since each ancestor adds exactly one line.
        lines.append({part, path, int(lines.size()), true});
    }
    const int depth = int(lines.size());
    QStringList subfolders = QDir(clean).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The comparison ignores case, so "Alpha" and "alps" stand together instead of capitals coming
    // first.
    std::sort(subfolders.begin(), subfolders.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    for (const QString& name : subfolders)
        lines.append({name, JoinPath(clean, name), depth, false});
    return lines;
}

std::optional<QString> ChooseLinkFile(ChooserKind kind)
{
    // Looked up before the chooser exists, so that it cannot be the chooser itself.
    QWidget* above = QApplication::activeWindow();
    auto* dialog = new LinkFileChooser(kind);
    if (above && above->window()->windowHandle()) {
        // A window of its own, kept above the window that asked.
        dialog->winId();
        // windowHandle() is null until there is a native window, which the winId() call forces.
        dialog->windowHandle()->setTransientParent(above->window()->windowHandle());
    }
    // The dialog deletes itself when it closes, so it is not touched after the wait; the path is
    // read from the exchange. Any answer other than ExchangeFirst counts as no choice, whatever
    // Text holds.
    if (WaitForAnswer(dialog, ExchangeWaiting, ExchangeCancel) != ExchangeFirst)
        return std::nullopt;
    return DialogExchange::instance().Text;
}

// Builds the controls for kind, connects them and then fills the lists. The picture label is made
// just for bitmaps and dungeons and the GIF box just for GIFs, so code shared by the kinds has to
// test these pointers first.
LinkFileChooser::LinkFileChooser(ChooserKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_kind(kind),
      m_pattern(QLatin1String(form(kind).pattern)), m_files(named(new QListWidget(this), "File1")),
      m_dirs(named(new QListWidget(this), "Dir1")), m_drives(named(new QComboBox(this), "Drive1")),
      m_top(named(new QPushButton(QLatin1String(form(kind).top), this), "Command1")),
      m_cancel(named(new QPushButton(QStringLiteral("Cancel"), this), "Command2")),
      m_third(named(new QPushButton(QLatin1String(form(kind).third), this), "Command3"))
{
    const ChooserForm& f = form(kind);
    setObjectName(QLatin1String(f.name));
    setWindowTitle(QLatin1String(f.caption));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(TwipsToPixels(f.width), TwipsToPixels(f.height));

    // The preview labels get the same rectangle, as they take the place of the file list while it
    // is hidden.
    const QRect fileRect = TwipsRect(kMargin, kMargin, kListWidth, kFileHeight);
    m_files->setGeometry(fileRect);
    m_dirs->setGeometry(TwipsRect(kDirLeft, kMargin, kListWidth, kDirHeight));
    m_drives->setGeometry(
        TwipsRect(kDirLeft, kMargin + kDirHeight + kMargin, kListWidth, kDriveHeight));
    int top = kMargin;
    for (QPushButton* button : {m_top, m_cancel, m_third}) {
        button->setGeometry(TwipsRect(kButtonLeft, top, kButtonWidth, kButtonHeight));
        // Otherwise Enter, pressed to open a folder in the list, could also click a button of the
        // dialog.
        button->setAutoDefault(false);
        top += kButtonStep;
    }
    // Nothing to hand back until a file is clicked.
    m_top->setEnabled(false);

    if (kind == ChooserKind::Bitmap || kind == ChooserKind::Dungeon) {
        m_image = named(new QLabel(this), "Image1");
        m_image->setGeometry(fileRect);
        m_image->setScaledContents(true);
        m_image->setFrameShape(QFrame::Box);
        m_image->hide();
        m_image->installEventFilter(this);
    }
    if (kind == ChooserKind::Gif) {
        m_gifBox = named(new QLabel(this), "GifBox1");
        m_gifBox->setGeometry(fileRect);
        m_gifBox->setAlignment(Qt::AlignCenter);
        m_gifBox->setFrameShape(QFrame::Box);
        m_gifBox->hide();
    }

    connect(m_top, &QPushButton::clicked, this, &LinkFileChooser::accept);
    connect(m_cancel, &QPushButton::clicked, this, &LinkFileChooser::reject);
    switch (kind) {
    case ChooserKind::Sound:
        connect(m_third, &QPushButton::clicked, this, &LinkFileChooser::testSound);
        break;
    case ChooserKind::Bitmap:
    case ChooserKind::Gif:
        connect(m_third, &QPushButton::clicked, this, &LinkFileChooser::preview);
        break;
    case ChooserKind::Dungeon:
        m_third->setEnabled(false);
        break;
    }
    // Needed besides the next connection: a click on the line that is already current changes no
    // current item.
    connect(m_files, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { clickFile(item->text()); });
    // Follows the arrow keys as well. The item is null when the list loses its current line, for
    // instance when it is emptied.
    connect(m_files, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        if (item)
            clickFile(item->text());
    });
    // For GIFs and dungeons a double click just selects the file.
    connect(m_files, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        clickFile(item->text());
        if (m_kind == ChooserKind::Sound)
            testSound();
        else if (m_kind == ChooserKind::Bitmap)
            preview();
    });
    connect(m_dirs, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The row leads to the path, because the text shown is indented and holds just the
        // folder's name. When setDirectory() refuses, the lists are unchanged, so the same row
        // still names the right path in the message.
        const int line = m_dirs->row(item);
        if (line >= 0 && line < m_dirPaths.size() && !setDirectory(m_dirPaths[line]))
            ShowMessage(QStringLiteral("Unable to open directory ") + m_dirPaths[line], MsgWarning);
    });

    // The places have to be known before the first setDirectory(), which picks the matching one.
    m_places = DrivePlaces();
    fillDriveList();
    // The current directory may be gone or unreadable; the root is the fallback.
    if (!setDirectory(QDir::currentPath()))
        setDirectory(QDir::rootPath());
    // activated comes from the user's choice and not from setCurrentIndex(), so setDirectory() can
    // update the drive list without calling chooseDrive().
    connect(m_drives, &QComboBox::activated, this, &LinkFileChooser::chooseDrive);
}

void LinkFileChooser::fillDriveList()
{
    for (const DrivePlace& place : m_places)
        m_drives->addItem(place.name);
}

// Changes to dir and refills the lists; an unreadable folder returns false before anything is
// changed.
bool LinkFileChooser::setDirectory(const QString& dir)
{
    if (!readableFolder(dir))
        return false;
    // This has to come first: fillDirectoryList() reads m_directory, and it clears m_dirPaths,
    // into which dir may refer. So dir is not used after this line.
    m_directory = QDir::cleanPath(QDir(dir).absolutePath());
    fillDirectoryList();
    m_files->clear();
    m_files->addItems(MatchingFiles(m_directory, m_pattern));

    // The drive list shows the place that holds the directory.
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < m_places.size(); ++i) {
        const QString place = QDir::cleanPath(m_places[i].path);
        // The slash keeps "/media/disk" from claiming "/media/disk2". The root needs its own test,
        // since adding a slash to it gives "//".
        const bool holds = IsRootDirectory(place) || m_directory == place ||
                           m_directory.startsWith(place + QLatin1Char('/'));
        // The longest path wins: "/media/disk/maps" lies under both "/" and "/media/disk", and the
        // second is chosen.
        if (holds && place.size() > bestLength) {
            best = i;
            bestLength = place.size();
        }
    }
    if (best >= 0)
        m_drives->setCurrentIndex(best);
    return true;
}

// Rows of m_dirs and entries of m_dirPaths are added in pairs, as the activation of a folder uses
// the row as an index into the paths.
void LinkFileChooser::fillDirectoryList()
{
    m_dirs->clear();
    m_dirPaths.clear();
    const QList<DirectoryLine> lines = DirectoryTree(m_directory);
    for (const DirectoryLine& line : lines) {
        m_dirs->addItem(QString(line.depth * 2, QLatin1Char(' ')) + line.name);
        m_dirPaths.append(line.path);
        // Both paths are cleaned, so they compare equal for the open folder, and the row just
        // added becomes current.
        if (line.path == m_directory)
            m_dirs->setCurrentRow(m_dirs->count() - 1);
    }
}

void LinkFileChooser::chooseDrive(int index)
{
    if (index >= 0 && index < m_places.size() && setDirectory(m_places[index].path))
        return;
    ShowMessage(QStringLiteral("Drive Error"), MsgCritical);
    // Back to the first place, the file system's root.
    m_drives->setCurrentIndex(0);
    // A successful call refills all the lists; if even this place cannot be read, the previous
    // folder stays listed.
    if (!m_places.isEmpty())
        setDirectory(m_places.first().path);
}

// Joins name to the folder open now and stores the full path for accept(), testSound() and
// preview(). From then on there is something to hand back, so the first button is enabled.
void LinkFileChooser::clickFile(const QString& name)
{
    m_path = JoinPath(m_directory, name);
    m_top->setEnabled(true);
}

void LinkFileChooser::accept()
{
    if (m_path.isEmpty())
        return;
    // Text has to be set before finish() gives the answer, since the waiting caller reads it after
    // that.
    DialogExchange::instance().Text = m_path;
    finish(ExchangeFirst);
}

// QDialog calls this for Escape too, so that key answers the same way as the Cancel button.
void LinkFileChooser::reject()
{
    finish(ExchangeCancel);
}

void LinkFileChooser::finish(qint16 state)
{
    if (m_answered)
        return;
    // Set before close(), whose closeEvent() would otherwise answer a second time, with Cancel in
    // place of the state given here.
    m_answered = true;
    if (m_movie)
        m_movie->stop();
    DialogExchange::instance().answer(state);
    close();
}

void LinkFileChooser::closeEvent(QCloseEvent* event)
{
    // Closed by the frame or Alt+F4: answers as Cancel so that the caller stops waiting.
    if (!m_answered) {
        m_answered = true;
        DialogExchange::instance().answer(ExchangeCancel);
    }
    event->accept();
}

void LinkFileChooser::testSound()
{
    if (!PlayWaveSound(m_path))
        ShowMessage(kCannotPlayWave, MsgWarning);
}

// Undoes a preview of either sort and is also used after a failed one. It has to enable the file
// list as well as show it, because preview() disables the list before reading.
void LinkFileChooser::showFileList()
{
    if (m_image)
        m_image->hide();
    if (m_gifBox) {
        m_gifBox->hide();
        // The label lets go of the movie before the movie is deleted.
        m_gifBox->setMovie(nullptr);
    }
    if (m_movie) {
        m_movie->stop();
        m_movie->deleteLater();
    }
    m_files->setEnabled(true);
    m_files->show();
    if (m_kind == ChooserKind::Gif)
        m_third->setText(QStringLiteral("Preview"));
}

void LinkFileChooser::preview()
{
    // For a GIF the third button is a switch: while the box is visible it reads "UnPreview" and
    // brings the list back.
    if (m_kind == ChooserKind::Gif && m_gifBox->isVisible()) {
        showFileList();
        return;
    }
    bool failed = false;
    {
        // The inner block ends the wait cursor before a failure message is shown.
        WaitCursor hourglass;
        m_files->setEnabled(false);
        if (m_kind == ChooserKind::Bitmap) {
            // The size limit is the canvas's own; a null picture means that the file could not be
            // used.
            const QImage picture = ReadPictureFile(m_path, Canvas::kMaxPictureFileBytes);
            failed = picture.isNull();
            if (!failed) {
                m_files->hide();
                m_image->setPixmap(QPixmap::fromImage(picture));
                m_image->show();
            }
        } else {
            QMovie* movie = OpenMovieFile(m_path, this);
            failed = !movie;
            if (!failed) {
                // Shrunk to the box, never stretched out of shape.
                const QSize frame = movie->currentImage().size();
                const QSize room = m_gifBox->contentsRect().size();
                // A 400 by 200 frame in a room of 150 by 115 is shown at 150 by 75; a frame that
                // fits keeps its size.
                if (frame.width() > room.width() || frame.height() > room.height())
                    movie->setScaledSize(frame.scaled(room, Qt::KeepAspectRatio));
                m_movie = movie;
                m_files->hide();
                m_gifBox->setMovie(movie);
                m_gifBox->show();
                movie->start();
                m_third->setText(QStringLiteral("UnPreview"));
            }
        }
    }
    if (failed) {
        // The file list is still disabled while the message shows; showFileList() then makes it
        // usable again.
        ShowMessage(kErrorReadingFile, MsgWarning);
        showFileList();
    }
}

bool LinkFileChooser::eventFilter(QObject* watched, QEvent* event)
{
    // A click on the previewed picture gives the file list back.
    if (watched == m_image && event->type() == QEvent::MouseButtonPress) {
        showFileList();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orvane
