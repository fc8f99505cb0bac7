#include "tools/image_operations.h"

#include "common/drawing_state.h"
#include "common/settings.h"
#include "common/wait_cursor.h"
#include "design/canvas_view.h"
#include "design/design_commands.h"
#include "design/design_window.h"
#include "design/design_windows.h"
#include "tools/stamp_operations.h"
#include "tools/tool_cursor.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvane {

void ShowInToolCursors(const QImage& picture, QSize size, Qt::CursorShape shape)
{
    for (DesignWindow* w : openDesignWindows())
        ShowToolCursor(*w, size, picture, shape);
}

void CopyFromClipboard()
{
    DrawingState& state = drawingState();
    state.StampSource = StampFromCapture;
    // No bitmap on the clipboard keeps the stamp picture as it was.
    const QImage image = QGuiApplication::clipboard()->image();
    if (!image.isNull()) {
        const QImage picture = image.convertToFormat(QImage::Format_RGB32);
        if (!picture.isNull())
            state.StampPicture = picture;
    }
    ShowInToolCursors(state.StampPicture, state.StampPicture.size(), Qt::ArrowCursor);
}

void RotateStampPicture()
{
    ApplyPath(settings().Path);
    WaitCursor wait;
    // A turn that fails keeps the stamp as it was; the cursors show it either way.
    RotateStamp(drawingState());
    const QImage& picture = drawingState().StampPicture;
    ShowInToolCursors(picture, picture.size(), Qt::ArrowCursor);
}

void MirrorStampPicture()
{
    ApplyPath(settings().Path);
    WaitCursor wait;
    MirrorStamp(drawingState());
    const QImage& picture = drawingState().StampPicture;
    // The cursors keep their size.
    for (DesignWindow* w : openDesignWindows())
        ShowToolCursor(*w, ToolCursorRect(*w).size(), picture, Qt::ArrowCursor);
}

void StampAt(DesignWindow& window, QPoint topLeft)
{
    window.setModified();
    WaitCursor wait;
    DrawingState& state = drawingState();
    Canvas& canvas = window.canvas();
    if (CountStamp(state.StampCounter, settings().YETTY))
        canvas.commit();
    const QSize size = ToolCursorRect(window).size();
    if (state.StampSource == StampFromTile)
        canvas.stampMasked(topLeft, state.TileMask, state.TileImage, size);
    else
        canvas.stampCopy(topLeft, state.StampPicture, size);
    window.canvasView()->refresh();
}

void Stamp(DesignWindow& window)
{
    StampAt(window, ToolCursorRect(window).topLeft());
}

void UpdateCanvas(DesignWindow& window)
{
    window.canvasView()->refresh();
    window.canvas().commit();
}

namespace {

void showHistoryMove(DesignWindow& window, const HistoryMove& move)
{
    if (move.area.isEmpty())
        return;
    // Another commit makes the map differ from the one saved; a drawing since the last commit
    // thrown away or brought back leaves the mark as the drawing left it.
    if (move.betweenCommits)
        window.setModified();
    window.canvasView()->refresh(move.area);
}

} // namespace

void UndoCanvas(DesignWindow& window)
{
    showHistoryMove(window, window.canvas().undo());
}

void RedoCanvas(DesignWindow& window)
{
    showHistoryMove(window, window.canvas().redo());
}

void RegisterImageOperations()
{
    // Copy From Clipboard above Snap To Grid, which the window has itself; the rest below it,
    // each after the one before.
    RegisterDesignCommand({QStringLiteral("test1"), QStringLiteral("&Copy From Clipboard"),
                           MenuPlace::Before(kImageMenu, kSnapToGridCommand),
                           QKeySequence(Qt::CTRL | Qt::Key_C), [](DesignWindow&) {
                               CopyFromClipboard();
                           }});
    const struct
    {
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        std::function<void(DesignWindow&)> handler;
        QList<QKeySequence> moreShortcuts = {};
    } below[] = {
        {"test2", "&Rotate", QKeySequence(Qt::CTRL | Qt::Key_R),
         [](DesignWindow&) {
             RotateStampPicture();
         }},
        {"event", "&Stamp", QKeySequence(Qt::CTRL | Qt::Key_S), Stamp},
        {"UPDATEOPTION", "&Update", QKeySequence(Qt::CTRL | Qt::Key_U), UpdateCanvas},
        {"MIRRORIMAGE", "&Mirror Image", QKeySequence(Qt::CTRL | Qt::Key_F),
         [](DesignWindow&) {
             MirrorStampPicture();
         }},
        {"test4", "&Undo", QKeySequence(Qt::Key_Delete), UndoCanvas},
        // Shift+Del as well, next to Undo's Del.
        {kRedoCommand, "R&edo", QKeySequence(Qt::CTRL | Qt::Key_Y), RedoCanvas,
         {QKeySequence(Qt::SHIFT | Qt::Key_Delete)}},
    };
    QString after = kSnapToGridCommand;
    for (const auto& c : below) {
        DesignCommand command{QLatin1String(c.name), QLatin1String(c.caption),
                              MenuPlace::After(kImageMenu, after), c.shortcut, c.handler};
        command.moreShortcuts = c.moreShortcuts;
        RegisterDesignCommand(std::move(command));
        after = QLatin1String(c.name);
    }
}

} // namespace orvane
