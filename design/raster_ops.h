#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace orvane {

/** The block-transfer raster operations that the stamp and the library previews use. */
enum class RasterOp
{
    SourceCopy,   ///< destination := source
    SourceAnd,    ///< destination := destination AND source
    SourceInvert, ///< destination := destination XOR source
};

/**
 * Transfers size pixels of source, from its top-left corner, onto target at `at` with op, on
 * the colour bits of every pixel (target stays opaque). Only what lies inside both images is
 * touched; a target that is not RGB32 or ARGB32 is converted to RGB32 first.
 */
void BlockTransfer(QImage& target, QPoint at, const QImage& source, QSize size, RasterOp op);

/**
 * The two transfers of a masked graphic: mask with SourceAnd, then image with SourceInvert.
 * Where the mask is black the image replaces the target; where the mask is white and the image
 * black the target stays as it was.
 */
void TransferMasked(QImage& target, QPoint at, const QImage& mask, const QImage& image, QSize size);

/** A background-coloured RGB32 image of size with the masked graphic at its top left; a null
 * image when size is empty or cannot be allocated. */
QImage ComposeMasked(const QImage& mask, const QImage& image, QSize size, QRgb background);

} // namespace orvane
