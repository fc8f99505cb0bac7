#pragma once

#include <QColor>
#include <QFont>
#include <QImage>

namespace orvane {

/** Where the stamp picture came from, and so how the Stamp command puts it down. */
enum StampSourceKind : int
{
    StampFromTile = 0,    ///< a library tile with its mask
    StampFromCapture = 1, ///< a captured or pasted area, put down unchanged
};

/**
 * The program-wide drawing state that palettes, tools and image commands share for the whole
 * run. Plain values without widgets: the palettes set them and apply them to the open design
 * windows by walking the registry.
 */
struct DrawingState
{
    QColor DrawColor = Qt::black; ///< freehand, line, box, circle, magnifier left button
    QColor AltColor = Qt::black;  ///< magnifier right button
    QColor FillColor = Qt::black; ///< canvas fill colour given to new design windows
    int FillStyle = 0;            ///< remembered fill style, 0 solid ... 7 diagonal cross
    int LineWidth = 1;            ///< pixels, 1 to 6
    int LineStyle = 0;            ///< 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot
    QFont Font;                   ///< name, size, bold, italic, strikethrough, underline
    QColor ForeColor = Qt::black; ///< colour of LETTER text
    int StampSource = StampFromTile;
    QImage StampPicture; ///< what the stamp tool puts down (a tile, or a captured area)
    QImage TileImage;    ///< the library tile's image, black where transparent
    QImage TileMask;     ///< its mask, black where opaque and white where transparent
    int StampCounter = 0; ///< stamps put down since the last automatic commit, across windows
    int LinkGuard = 0;    ///< 1 while a Link command runs: the next canvas press is not a tool's
};

DrawingState& drawingState();
/** Every value as before the main window's load. */
void ResetDrawingState();

/**
 * The start values that the main window's load gives: the stamp source and the remembered fill
 * style to 0, the drawing colour, font and fore colour from the tools palette's (paletteFont,
 * paletteFillColor, paletteForeColor).
 */
void StartDrawingState(const QColor& paletteFillColor, const QFont& paletteFont,
                       const QColor& paletteForeColor);

} // namespace orvane
