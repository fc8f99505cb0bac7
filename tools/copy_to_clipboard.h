#pragma once

#include <QImage>

namespace orvane {

class DesignWindow;

/**
 * What Copy To Clipboard hands other programs: the stamp picture when it is a captured or
 * pasted area (the one Stamp puts down unchanged), else window's whole map as drawn.
 */
QImage PictureToCopyOut(const DesignWindow& window);

/** Copy To Clipboard: PictureToCopyOut on the system clipboard, as an image. */
void CopyToClipboard(const DesignWindow& window);

/** Adds Image > "Copy &To Clipboard" (Ctrl+Shift+C) at the end of the Image menu. */
void RegisterCopyToClipboard();

} // namespace orvane
