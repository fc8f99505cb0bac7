/*
 * Turns and mirrors the stamp held in DrawingState, and counts stamps towards a commit.
 * RotateStamp and MirrorStamp hand a transform to turnStamp, which either turns a tile's mask and
 * image and recomposes StampPicture from them, or turns StampPicture alone. SetTileStamp puts the
 * tile into the state first, because those two calls work on the state.
 */
#include "tools/stamp_operations.h"

#include "common/drawing_state.h"
#include "design/raster_ops.h"
#include "tools/tile_provider.h"

#include <QTransform>
#include <functional>

namespace orvane {

namespace {

using Turn = std::function<QImage(const QImage&)>;

QImage quarterTurn(const QImage& image)
{
    return image.transformed(QTransform().rotate(90));
}

QImage mirror(const QImage& image)
{
    return image.mirrored(true, false);
}

// Turns what StampSource names; nothing is replaced until every new picture exists.
bool turnStamp(DrawingState& state, const Turn& turn)
{
    if (state.StampSource == StampFromTile) {
        if (state.TileImage.isNull() || state.TileMask.isNull())
            return false;
        const QImage mask = turn(state.TileMask).convertToFormat(QImage::Format_RGB32);
        const QImage image = turn(state.TileImage).convertToFormat(QImage::Format_RGB32);
        if (mask.isNull() || image.isNull())
            return false;
        const QImage stamp = TileStampPicture(mask, image);
        if (stamp.isNull())
            return false;
        state.TileMask = mask;
        state.TileImage = image;
        state.StampPicture = stamp;
        return true;
    }
    if (state.StampPicture.isNull())
        return false;
    const QImage picture = turn(state.StampPicture);
    if (picture.isNull())
        return false;
    state.StampPicture = picture;
    return true;
}

} // namespace

QImage TileStampPicture(const QImage& mask, const QImage& image)
{
    // The size is the smaller of each dimension: a 20 x 30 mask with a 25 x 10 image gives 20 x
    // 10.
    return ComposeMasked(mask, image, mask.size().boundedTo(image.size()), 0xffffffffu);
}

bool RotateStamp(DrawingState& state)
{
    return turnStamp(state, quarterTurn);
}

bool MirrorStamp(DrawingState& state)
{
    return turnStamp(state, mirror);
}

bool SetTileStamp(DrawingState& state, const TilePictures& tile, int turns, bool mirrored)
{
    state.StampSource = StampFromTile;
    state.TileImage = tile.image;
    state.TileMask = tile.mask;
    // Mirroring has to come before turning: a top left pixel then ends at the bottom right after
    // one turn, but at the top left in the other order.
    bool ok = !tile.image.isNull() && (!mirrored || MirrorStamp(state));
    for (int i = 0; i < turns && ok; ++i)
        ok = RotateStamp(state);
    return ok;
}

bool CountStamp(int& counter, int yetty)
{
    ++counter;
    // Zeroing makes an interval of 0 match below at each stamp, while -1 never equals 0 and so
    // never commits. With 3, successive calls from 0 return false, false, true, and the count
    // restarts.
    if (yetty == 0 || yetty == -1)
        counter = 0;
    // At or past the interval: a count left above a newly lowered YETTY commits at once instead
    // of never again.
    if (counter == yetty || (yetty > 0 && counter > yetty)) {
        counter = 0;
        return true;
    }
    return false;
}

} // namespace orvane
