#pragma once

#include "filedialog/directory_listing.h"

#include <QDialog>
#include <QList>
#include <QPointer>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
#include <QMovie>
class QPushButton;

namespace orvane {

/** The four choosers of a link's target file. */
enum class ChooserKind
{
    Sound,   ///< "Link Audio Event" (Form25), "*.WAV", "Test Sound"
    Bitmap,  ///< "Link Bitmap Event" (form26), "*.BMP", "Preview"
    Dungeon, ///< "Link Dungeon" (Form28), "*.dng", a disabled "."
    Gif,     ///< "LINK GIF" (form29), "*.GIF", "Preview" / "UnPreview"
};

/**
 * Shows a fresh chooser of kind and waits for its answer, the main window disabled meanwhile:
 * the whole chosen path when its top button answered; nothing at "Cancel" or when it was
 * closed otherwise.
 */
std::optional<QString> ChooseLinkFile(ChooserKind kind);

/**
 * A chooser: the file list File1 (the files of the directory matching the kind's pattern,
 * letter case ignored), the directory list Dir1 (the folders from the root down to the
 * current one, then its subfolders; a double click or Enter enters one), the drive list Drive1
 * (the places of this system), and three buttons Command1 (the top button, which answers the
 * chosen path), Command2 ("Cancel", answering 0, as closing by the frame or Esc does) and
 * Command3. Fixed border, no window menu, minimise or maximise box.
 */
class LinkFileChooser : public QDialog
{
    Q_OBJECT
public:
    explicit LinkFileChooser(ChooserKind kind, QWidget* parent = nullptr);

    ChooserKind kind() const { return m_kind; }
    /** The directory whose files are listed. */
    QString directory() const { return m_directory; }
    /** The path of the file last clicked, empty before any. */
    QString chosenPath() const { return m_path; }

    /** Lists dir in the directory and file lists; false (nothing changed) when it can't be read. */
    bool setDirectory(const QString& dir);
    /** Chooses entry index of the drive list, as the user does. */
    void chooseDrive(int index);
    /** Clicking file name in the list. */
    void clickFile(const QString& name);

public slots:
    /** The top button: answers the chosen path. */
    void accept() override;
    /** "Cancel", also Esc. */
    void reject() override;
    /** "Test Sound" of the sound chooser: plays the chosen file. */
    void testSound();
    /** "Preview" of the bitmap and GIF choosers. */
    void preview();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fillDirectoryList();
    void fillDriveList();
    void showFileList();
    void finish(qint16 state);

    ChooserKind m_kind;
    QString m_pattern;
    QString m_directory;
    QString m_path;
    QListWidget* m_files;
    QListWidget* m_dirs;
    QComboBox* m_drives;
    QPushButton* m_top;
    QPushButton* m_cancel;
    QPushButton* m_third;
    QLabel* m_image = nullptr;  ///< Image1 of the bitmap and dungeon choosers
    QLabel* m_gifBox = nullptr; ///< GifBox1 of the GIF chooser
    QPointer<QMovie> m_movie;
    QList<DrivePlace> m_places;
    QStringList m_dirPaths; ///< the folder each line of Dir1 leads to
    bool m_answered = false;
};

/** The lines of a chooser's directory list: every folder from the root to dir, then its
 * subfolders (hidden ones left out), each with its depth for indenting. */
struct DirectoryLine
{
    QString name;
    QString path;
    int depth = 0;
    bool open = false; ///< dir itself or one of its parents
};
QList<DirectoryLine> DirectoryTree(const QString& dir);

} // namespace orvane
