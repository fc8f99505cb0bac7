#pragma once

#include "filedialog/directory_listing.h"

#include <QDialog>
#include <QList>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvane {

/** How the file dialog opens. */
enum class FileDialogMode
{
    Open, ///< the exchange's ExchangeWaiting
    Save, ///< ExchangeSaveMode: "Make Directory" and "Make Module" enabled
};

/** What the file dialog answered at OK. */
struct ChosenFile
{
    QString path;            ///< the whole chosen path: folder + "/" + name
    QString directory;       ///< the folder the file is in
    bool makeModule = false; ///< "Make Module" was ticked at OK
};

/**
 * Asks for a file through a fresh FileDlg and waits for its answer: the chosen file at OK,
 * nothing at Cancel or when the dialog is closed. The dialog answers through the exchange
 * (State, and at OK Text, Directory and MakeModule; Text stays as it was at Cancel). The
 * current directory stays where the user left it.
 */
std::optional<ChosenFile> AskForFile(FileDialogMode mode);

/** The general file dialog "FileDlg": browses the current directory and answers a path. */
class FileDlg : public QDialog
{
    Q_OBJECT
public:
    /** Loads the dialog: save mode when the exchange's State is ExchangeSaveMode. */
    explicit FileDlg(QWidget* parent = nullptr);

    /** Makes path the current directory and shows it, as choosing its entry does. */
    bool enterDirectory(const QString& path);
    /** The directory the dialog shows (the label's text). */
    QString directory() const;

public slots:
    /** OK: lists a pattern, or answers the chosen path. */
    void ok();
    /** Cancel, also Esc and closing by the frame: answers ExchangeSecond. */
    void reject() override;
    /** Reads the current directory and lists it again. */
    void refresh();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fileClicked();
    void chooseDirectoryEntry();
    void switchToDrive(const DirectoryEntry& drive);
    void makeDirectory();
    void finish(qint16 state);

    QLineEdit* m_fileEdit;
    QLabel* m_dirLabel;
    QListWidget* m_files;
    QListWidget* m_dirList;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QPushButton* m_makeDirectory;
    QCheckBox* m_makeModule;
    QList<DirectoryEntry> m_entries;
    QString m_pattern = QStringLiteral("*.*");
    QString m_shownDirectory;
    bool m_refreshing = false;
    bool m_answered = false;
};

} // namespace orvane
