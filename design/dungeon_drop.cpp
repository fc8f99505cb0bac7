/*
 * Turns files dragged onto a widget into calls that open them as dungeons. An event filter on the
 * widget judges the drag, and after the drop passes the paths to the callback given for that
 * widget. A design window loads a single file over its own dungeon, while a list of files is
 * opened in new windows.
 */
#include "design/dungeon_drop.h"

#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "design/dungeon_commands.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace orvane {

namespace {

class FileDropFilter : public QObject
{
public:
    // The target is the parent, so the filter is deleted along with it.
    FileDropFilter(QWidget& target, int most, std::function<void(const QStringList&)> open)
        : QObject(&target), m_most(most), m_open(std::move(open))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        // Enter and move events are drop events too.
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = taken(*drop);
        if (files.isEmpty()) {
            // Left for a window further out, the main window under a design window.
            drop->ignore();
            return false;
        }
        // Forces a copy even where the source proposes a move, which could end with the source
        // deleting its file.
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        // Runs from the event loop once the drop has returned. The paths are captured by value
        // because the event's data does not outlive it, and the call is cancelled if the filter
        // goes first.
        if (type == QEvent::Drop)
            QTimer::singleShot(0, this, [open = m_open, files] { open(files); });
        return true;
    }

private:
    QStringList taken(const QDropEvent& drop) const
    {
        if (!(drop.possibleActions() & Qt::CopyAction))
            return {};
        const QStringList files = DroppedFiles(drop.mimeData());
        // With a limit of 1, a drag of three files is refused whole rather than cut down to its
        // first file.
        if (m_most > 0 && files.size() > m_most)
            return {};
        return files;
    }

    const int m_most;
    const std::function<void(const QStringList&)> m_open;
};

} // namespace

QStringList DroppedFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : data->urls()) {
        // One folder or web address among the items empties the whole result, so a mixed drag is
        // never half taken.
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir())
            return {};
        files.append(url.toLocalFile());
    }
    return files;
}

void AcceptFileDrops(QWidget& target, int most, std::function<void(const QStringList&)> open)
{
    target.setAcceptDrops(true);
    target.installEventFilter(new FileDropFilter(target, most, std::move(open)));
}

void LoadDroppedFile(DesignWindow& window, const QString& path)
{
    // The question has to come first, since OpenDungeon() replaces the map without asking.
    if (MayLoadOver(window))
        OpenDungeon(window, path, QFileInfo(path).absolutePath());
}

void OpenDroppedFiles(const QStringList& paths)
{
    for (const QString& path : paths) {
        DesignWindow* window = NewDesignWindow();
        // The remaining files are skipped, so the refusal is told once and not again for each of
        // them.
        if (!window)
            return;
        OpenDungeon(*window, path, QFileInfo(path).absolutePath());
    }
}

void RegisterDungeonDrops()
{
    RegisterDesignWindowExtension(QStringLiteral("dungeon drop"), [](DesignWindow& window) {
        // Several files at once go on to the main window, which opens a window for each. The
        // filter lives as long as the window, and so does this call.
        AcceptFileDrops(window, 1, [&window](const QStringList& files) {
            LoadDroppedFile(window, files.first());
        });
    });
}

} // namespace orvane
