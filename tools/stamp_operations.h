#pragma once

#include <QImage>

namespace orvane {

struct DrawingState;
struct TilePictures;

/** The stamp picture of a tile: its image over a white background through its mask. */
QImage TileStampPicture(const QImage& mask, const QImage& image);

/**
 * Turns the stamp a quarter turn clockwise. A tile (StampSource 0) turns its image and mask the
 * same way and rebuilds the stamp picture from them; a captured or pasted picture turns itself,
 * at its own size. False, with every picture kept as it was, when there is nothing to turn or a
 * turned picture cannot be made.
 */
bool RotateStamp(DrawingState& state);
/** Mirrors the stamp left to right, as RotateStamp turns it. */
bool MirrorStamp(DrawingState& state);
/**
 * Makes tile the stamp, mirrored when mirrored is set and then turned turns quarter turns, as
 * Mirror Image and Rotate turn it. False when the tile has no picture or a turn cannot be made.
 */
bool SetTileStamp(DrawingState& state, const TilePictures& tile, int turns, bool mirrored);

/**
 * Counts one stamp towards the automatic commit of interval yetty (-1 never, 0 every stamp,
 * k every k-th): true when the canvas is to be committed before this stamp goes down.
 */
bool CountStamp(int& counter, int yetty);

} // namespace orvane
