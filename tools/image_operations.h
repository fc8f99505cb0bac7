#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace orvane {

class DesignWindow;

/** The object name of Image > Redo. */
inline constexpr char kRedoCommand[] = "REDO";

/** Registers the Image menu's commands (all but Snap To Grid, which the window has itself). */
void RegisterImageOperations();

/** Copy From Clipboard: the clipboard's bitmap becomes the stamp picture (StampSource 1). */
void CopyFromClipboard();
/** Rotate: the stamp a quarter turn; every tool cursor shows it. */
void RotateStampPicture();
/** Mirror Image: the stamp mirrored; every tool cursor shows it. */
void MirrorStampPicture();

/** Stamp: the stamp put down at window's tool cursor, with the automatic commit rule. */
void Stamp(DesignWindow& window);
/** As Stamp, with the tool cursor's size at topLeft (canvas pixels). */
void StampAt(DesignWindow& window, QPoint topLeft);
/** Update: the drawing becomes the committed picture. */
void UpdateCanvas(DesignWindow& window);
/** Undo: back to the committed picture, and pressed again through the commits before. Moving
 * to another commit marks the map modified. */
void UndoCanvas(DesignWindow& window);
/** Redo: forward again over what Undo took back, marking the map modified as Undo does. */
void RedoCanvas(DesignWindow& window);

/** Every open design window's tool cursor shows picture at size, with both pointers shape. */
void ShowInToolCursors(const QImage& picture, QSize size, Qt::CursorShape shape);

} // namespace orvane
