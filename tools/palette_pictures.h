#pragma once

#include <QImage>
#include <QString>
#include <Qt>

namespace orvane {

/** The palettes are small tool windows with a caption and a close button only. */
inline constexpr Qt::WindowFlags kPaletteFlags =
    Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

/** The pictures drawn on the palette's command buttons that show no lettering (the tools
 * draw their own). */
enum class PalettePicture
{
    TableGrid,
    Calculator,
};

/** A transparent picture to draw a button's picture on. */
QImage BlankPicture(QSize size);
/** A button picture with lettering: the words on lines of their own, centred. */
QImage LetteringPicture(const QString& lettering, QSize size);
QImage PaletteButtonPicture(PalettePicture picture, QSize size);

/** A sample line of width pixels and line style (0 solid ... 4 dash-dot-dot). */
QImage SampleLinePicture(int width, int style, QSize size);

} // namespace orvane
