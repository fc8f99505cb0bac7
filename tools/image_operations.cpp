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

void UndoCanvas(DesignWindow& window)
{
    window.canvas().undo();
    window.canvasView()->refresh();
}

void RegisterImageOperations()
{
    RegisterDesignCommand({kImageMenu, QStringLiteral("test1"),
                           QStringLiteral("&Copy From Clipboard"),
                           QKeySequence(Qt::CTRL | Qt::Key_C), [](DesignWindow&) {
                               CopyFromClipboard();
                           }});
    RegisterDesignCommand({kImageMenu, QStringLiteral("test2"), QStringLiteral("&Rotate"),
                           QKeySequence(Qt::CTRL | Qt::Key_R), [](DesignWindow&) {
                               RotateStampPicture();
                           }});
    RegisterDesignCommand({kImageMenu, QStringLiteral("event"), QStringLiteral("&Stamp"),
                           QKeySequence(Qt::CTRL | Qt::Key_S), Stamp});
    RegisterDesignCommand({kImageMenu, QStringLiteral("UPDATEOPTION"), QStringLiteral("&Update"),
                           QKeySequence(Qt::CTRL | Qt::Key_U), UpdateCanvas});
    RegisterDesignCommand({kImageMenu, QStringLiteral("MIRRORIMAGE"),
                           QStringLiteral("&Mirror Image"), QKeySequence(Qt::CTRL | Qt::Key_F),
                           [](DesignWindow&) {
                               MirrorStampPicture();
                           }});
    RegisterDesignCommand({kImageMenu, QStringLiteral("test4"), QStringLiteral("&Undo"),
                           QKeySequence(Qt::Key_Delete), UndoCanvas});
}

} // namespace orvane
