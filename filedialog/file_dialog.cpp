/*
 * Shows a file dialog that browses the process's current directory and answers through the shared
 * DialogExchange. AskForFile sets the exchange's State, creates a FileDlg, waits, and copies the
 * answer out. Inside the dialog, choosing a folder changes the current directory, and refresh
 * reads it back and rebuilds both lists from it. A pattern in the name box filters the files;
 * other text is the answer at OK. m_answered lets each dialog answer once, whichever way it ends.
 */
#include "filedialog/file_dialog.h"

#include "common/dialog_exchange.h"
#include "common/dialog_wait.h"
#include "common/prompter.h"
#include "common/twips.h"
#include "common/wait_cursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWindow>

namespace orvane {

namespace {

constexpr int kWidthTwips = 5070;
constexpr int kHeightTwips = 3030;
const QString kTitle = QStringLiteral("File");

/** Shows the end of a long path in the room it has; text() stays the whole path. */
class PathLabel : public QLabel
{
public:
    explicit PathLabel(QWidget* parent) : QLabel(parent)
    {
        // With the width ignored, a long path cannot push its column wider.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRect area = contentsRect();
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideLeft, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, shown);
    }
};

template <typename T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

QLabel* caption(const QString& text, QWidget* buddy, const char* name, QWidget* parent)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setBuddy(buddy);
    return label;
}

bool isEnter(const QEvent* event)
{
    // The type is checked first, since the cast below holds for key events alone.
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

/**
 * The directory that is current. When it has gone (removed while shown), the nearest existing
 * parent of the one last shown becomes current instead.
 */
QString currentDirectory(const QString& lastShown)
{
    const QString dir = QDir::currentPath();
    if (!dir.isEmpty() && QDir(dir).exists())
        return dir;
    // The system may give no path at all for a folder that was removed, so the search starts from
    // the one last shown. If "/a/b/c" and "/a/b" are gone, it climbs to "/a".
    QString up = QDir::cleanPath(lastShown.isEmpty() ? dir : lastShown);
    while (!up.isEmpty() && !IsRootDirectory(up) && !QDir(up).exists())
        up = QDir::cleanPath(up + QLatin1String("/.."));
    if (up.isEmpty() || !QDir(up).exists())
        up = QDir::rootPath();
    QDir::setCurrent(up);
    // Read back instead of returning up, so the dialog shows where the process really is.
    return QDir::currentPath();
}

} // namespace

std::optional<ChosenFile> AskForFile(FileDialogMode mode)
{
    DialogExchange& exchange = DialogExchange::instance();
    const qint16 state = mode == FileDialogMode::Save ? ExchangeSaveMode : ExchangeWaiting;
    // Has to be set before the dialog is created: the constructor reads it to enable the buttons
    // for saving.
    exchange.State = state;
    QWidget* above = QApplication::activeWindow();
    // Has no parent and is not deleted here: WA_DeleteOnClose makes the dialog delete itself,
    // which is why the answer is read from the exchange and not from the dialog.
    auto* dialog = new FileDlg;
    if (above && above->window()->windowHandle()) {
        // A window of its own, kept above the window that asked.
        dialog->winId();
        // There is no window handle until winId() has created the native window.
        dialog->windowHandle()->setTransientParent(above->window()->windowHandle());
    }
    if (WaitForAnswer(dialog, state, ExchangeSecond) != ExchangeFirst)
        return std::nullopt;
    return ChosenFile{exchange.Text, exchange.Directory, exchange.MakeModule != 0};
}

// The widgets are created in the order of the members, which also gives the Tab order: name box,
// files, directories, buttons, check box.
FileDlg::FileDlg(QWidget* parent)
    : QDialog(parent), m_fileEdit(named(new QLineEdit(QStringLiteral("*.*"), this), "FileEdit")),
      m_dirLabel(named(new PathLabel(this), "DirLabel")),
      m_files(named(new QListWidget(this), "File1")),
      m_dirList(named(new QListWidget(this), "DirList")),
      m_ok(named(new QPushButton(QStringLiteral("OK"), this), "Ok")),
      m_cancel(named(new QPushButton(QStringLiteral("Cancel"), this), "Cancel")),
      m_makeDirectory(named(new QPushButton(QStringLiteral("Make Directory"), this), "Command1")),
      m_makeModule(named(new QCheckBox(QStringLiteral("Make Module"), this), "Check3D1"))
{
    setObjectName(QStringLiteral("FileDlg"));
    setWindowTitle(kTitle);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    QPalette grey = palette();
    grey.setColor(QPalette::Window, QColor(192, 192, 192));
    // Disabled captions in dark grey, or they vanish into the grey.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    setPalette(grey);
    setAutoFillBackground(true);
    setFixedSize(TwipsToPixels(kWidthTwips), TwipsToPixels(kHeightTwips));

    // Enter acts only where the dialog says: in the name box, as OK.
    for (QPushButton* button : {m_ok, m_cancel, m_makeDirectory})
        button->setAutoDefault(false);
    // The filters see Enter before the widgets do, which lets the name box and the directory list
    // each give it a meaning of their own.
    m_fileEdit->installEventFilter(this);
    m_dirList->installEventFilter(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);
    grid->addWidget(caption(QStringLiteral("File&name:"), m_fileEdit, "Label1", this), 0, 0);
    grid->addWidget(m_fileEdit, 1, 0);
    grid->addWidget(caption(QStringLiteral("&Directories:"), m_dirList, "Label3", this), 0, 1);
    grid->addWidget(m_dirLabel, 1, 1);
    grid->addWidget(caption(QStringLiteral("&Files:"), m_files, "Label2", this), 2, 0);
    grid->addWidget(m_files, 3, 0);
    // Spans rows 2 and 3, beside both the caption and the list of the files.
    grid->addWidget(m_dirList, 2, 1, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_makeDirectory);
    buttons->addWidget(m_makeModule);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 2, 4, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(3, 1);

    connect(m_ok, &QPushButton::clicked, this, &FileDlg::ok);
    connect(m_cancel, &QPushButton::clicked, this, &FileDlg::reject);
    connect(m_makeDirectory, &QPushButton::clicked, this, &FileDlg::makeDirectory);
    // A click on the item that is already current does not change the current item, so this signal
    // is needed beside the next one, which covers the arrow keys.
    connect(m_files, &QListWidget::itemClicked, this, &FileDlg::fileClicked);
    // Refilling the list can change its current item too; m_refreshing keeps that from overwriting
    // what the user typed.
    connect(m_files, &QListWidget::currentItemChanged, this, [this] {
        if (!m_refreshing)
            fileClicked();
    });
    connect(m_files, &QListWidget::itemDoubleClicked, this, [this] {
        fileClicked();
        ok();
    });
    connect(m_dirList, &QListWidget::itemDoubleClicked, this, &FileDlg::chooseDirectoryEntry);

    const bool saving = DialogExchange::instance().State == ExchangeSaveMode;
    m_makeDirectory->setEnabled(saving);
    m_makeModule->setEnabled(saving);
    m_fileEdit->selectAll();
    m_fileEdit->setFocus();
    // Comes last, as it reads the name box and fills the label and both lists.
    refresh();
}

QString FileDlg::directory() const
{
    return m_dirLabel->text();
}

// Rebuilds the dialog from the current directory, so whoever changes that directory calls this
// afterwards. It also runs when the dialog becomes active again, and so has to keep the user's
// pattern and selection.
void FileDlg::refresh()
{
    m_refreshing = true;
    const QString dir = currentDirectory(m_shownDirectory);
    m_dirLabel->setText(dir);
    m_dirLabel->setToolTip(dir);
    // A plain name leaves m_pattern alone, so picking a file does not change which files are
    // listed.
    if (IsPattern(m_fileEdit->text()))
        m_pattern = m_fileEdit->text();

    m_files->clear();
    m_files->addItems(MatchingFiles(dir, m_pattern));

    // The choice in the list stays only while the folder stays.
    const bool sameFolder = dir == m_shownDirectory;
    m_shownDirectory = dir;
    // The text is copied before clear() deletes the items, and looked up again in the new list.
    const QString chosen =
        sameFolder && m_dirList->currentItem() ? m_dirList->currentItem()->text() : QString();
    // Row i of m_dirList is m_entries[i]; chooseDirectoryEntry relies on it, so the two are
    // refilled together and neither may be sorted alone.
    m_entries = ListDirectory(dir, DrivePlaces());
    m_dirList->clear();
    for (const DirectoryEntry& entry : m_entries)
        m_dirList->addItem(entry.text);
    const QList<QListWidgetItem*> again = m_dirList->findItems(chosen, Qt::MatchExactly);
    if (!chosen.isEmpty() && !again.isEmpty())
        m_dirList->setCurrentItem(again.first());
    m_refreshing = false;
}

bool FileDlg::enterDirectory(const QString& path)
{
    // When this fails the current directory is unchanged and nothing is listed again;
    // chooseDirectoryEntry refreshes in that case.
    if (!QDir::setCurrent(path)) {
        ShowMessage(QStringLiteral("Unable to open directory ") + path, MsgWarning, kTitle);
        return false;
    }
    refresh();
    return true;
}

void FileDlg::ok()
{
    const QString name = m_fileEdit->text();
    if (IsPattern(name)) {
        // refresh takes the new pattern from the name box itself, and the dialog stays open.
        refresh();
        return;
    }
    DialogExchange& exchange = DialogExchange::instance();
    if (name.contains(QLatin1Char('/'))) {
        // A name with a folder in it, or a whole path: the folder is the file's own, since a
        // module's links are resolved against it and its files are copied into it.
        const QFileInfo chosen(QDir(m_dirLabel->text()), name);
        // In "/home/a" the name "../b/x.txt" gives the path "/home/b/x.txt" and the folder
        // "/home/b". An absolute name ignores the shown folder.
        exchange.Text = QDir::cleanPath(chosen.absoluteFilePath());
        exchange.Directory = QDir::cleanPath(chosen.absolutePath());
    } else {
        exchange.Text = JoinPath(m_dirLabel->text(), name);
        exchange.Directory = m_dirLabel->text();
    }
    exchange.MakeModule = m_makeModule->isChecked() ? -1 : 0;
    // The exchange is filled before this call, since the answer given in it is what ends the
    // caller's wait.
    finish(ExchangeFirst);
}

void FileDlg::reject()
{
    m_fileEdit->clear();
    finish(ExchangeSecond);
}

// m_answered is set before close(), because close() runs closeEvent, which would otherwise put
// ExchangeSecond over the answer just given.
void FileDlg::finish(qint16 state)
{
    if (m_answered)
        return;
    m_answered = true;
    DialogExchange::instance().answer(state);
    close();
}

void FileDlg::closeEvent(QCloseEvent* event)
{
    // Closed by its frame or Alt+F4 without an answer: the caller must still stop waiting.
    if (!m_answered) {
        m_fileEdit->clear();
        m_answered = true;
        DialogExchange::instance().answer(ExchangeSecond);
    }
    // QDialog's own handling would reject once more and refuse the close.
    event->accept();
}

// Activation also changes when the dialog loses it, hence the test for the active window; after
// the answer the lists are left as they are.
void FileDlg::changeEvent(QEvent* event)
{
    // Coming back to the dialog shows what changed in the folder meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_answered)
        refresh();
    QDialog::changeEvent(event);
}

// Returning true ends the key here, so neither the widget nor QDialog acts on it again.
bool FileDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (isEnter(event) && watched == m_fileEdit) {
        ok();
        return true;
    }
    if (isEnter(event) && watched == m_dirList) {
        chooseDirectoryEntry();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FileDlg::fileClicked()
{
    // With no current item, as in an empty list, the name box keeps its text.
    if (QListWidgetItem* item = m_files->currentItem())
        m_fileEdit->setText(item->text());
}

void FileDlg::chooseDirectoryEntry()
{
    const int row = m_dirList->currentRow();
    if (row < 0 || row >= m_entries.size())
        return;
    // A copy, because refresh replaces m_entries while the entry may still be in use.
    const DirectoryEntry entry = m_entries.at(row);
    if (entry.kind == DirectoryEntry::Drive) {
        // switchToDrive does not list anything, whether it succeeds or is cancelled, so the
        // refresh follows in both cases.
        switchToDrive(entry);
        refresh();
    } else if (!enterDirectory(entry.path)) {
        refresh(); // what is there now, after the folder could not be entered
    }
}

void FileDlg::switchToDrive(const DirectoryEntry& drive)
{
    const QString remembered = QDir::currentPath();
    // Cuts the "[-" and "-]" off: "[-/home-]" has 9 characters, and the 5 from index 2 are
    // "/home".
    const QString name = drive.text.mid(2, drive.text.size() - 4);
    for (;;) {
        // Readability is tested as well, since a folder can be entered without the right to list
        // it.
        if (QDir(drive.path).isReadable() && QDir::setCurrent(drive.path))
            return;
        const int answer =
            ShowMessage(QStringLiteral("Unable to switch to drive ") + name + QLatin1Char(':'),
                        MsgRetryCancel, kTitle);
        if (answer != AnswerRetry) {
            // Giving up leaves the folder that was current before the first try.
            QDir::setCurrent(remembered);
            return;
        }
    }
}

void FileDlg::makeDirectory()
{
    const QString name = InputBox(QStringLiteral("Enter Name of Directory to create"),
                                  QStringLiteral("MAKE DIRECTORY"), QString());
    if (name.isEmpty())
        return;
    const QString path = JoinPath(m_dirLabel->text(), name);
    bool made = false;
    {
        WaitCursor wait;
        // Makes a single level: "a/b" fails unless "a" exists, and so does a name already there.
        // The refresh comes either way, and the block ends the wait cursor's life before a message
        // is shown.
        made = QDir().mkdir(path);
        refresh();
    }
    if (!made)
        ShowMessage(QStringLiteral("Unable to make directory ") + path, MsgWarning, kTitle);
}

} // namespace orvane
