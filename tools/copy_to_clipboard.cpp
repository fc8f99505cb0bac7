/*
 * Chooses between the captured stamp and the whole map, puts the choice on the system clipboard as
 * an image, and registers the menu command that does so.
 */
#include "tools/copy_to_clipboard.h"

#include "common/drawing_state.h"
#include "design/design_commands.h"
#include "design/design_window.h"

#include <QClipboard>
#include <QGuiApplication>

namespace orvane {

QImage PictureToCopyOut(const DesignWindow& window)
{
    // A tile's stamp picture is the library's, not the user's: with nothing captured, the map.
    const DrawingState& state = drawingState();
    // Both tests are needed: the source can be set to capture while the picture is null, as after
    // a copy drag that spans no area.
    if (state.StampSource == StampFromCapture && !state.StampPicture.isNull())
        return state.StampPicture;
    return window.canvas().drawn();
}

void CopyToClipboard(const DesignWindow& window)
{
    QGuiApplication::clipboard()->setImage(PictureToCopyOut(window));
}

void RegisterCopyToClipboard()
{
    RegisterDesignCommand({QStringLiteral("COPYTOCLIPBOARD"), QStringLiteral("Copy &To Clipboard"),
                           MenuPlace::AtEnd(kImageMenu),
                           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), CopyToClipboard});
}

} // namespace orvane
