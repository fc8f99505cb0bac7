/*
 * Combines one image into another, pixel by pixel, by copying, ANDing or XORing colour bits.
 * Masked drawing is two passes of the plain transfer over the same target area. Composing runs
 * those passes on a fresh image already filled with the background.
 */
#include "design/raster_ops.h"

#include <QRect>

namespace orvane {

namespace {

QImage asRgb(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

QRgb apply(QRgb dst, QRgb src, RasterOp op)
{
    switch (op) {
    case RasterOp::SourceCopy:
        return src | 0xff000000u;
    case RasterOp::SourceAnd:
        return (dst & src) | 0xff000000u;
    case RasterOp::SourceInvert:
        // XOR of two opaque pixels clears the alpha (0xff ^ 0xff = 0), so the top byte has to be
        // set again.
        return (dst ^ src) | 0xff000000u;
    }
    return dst;
}

} // namespace

void BlockTransfer(QImage& target, QPoint at, const QImage& source, QSize size, RasterOp op)
{
    if (target.isNull() || source.isNull() || size.isEmpty())
        return;
    if (target.format() != QImage::Format_RGB32 && target.format() != QImage::Format_ARGB32)
        target = target.convertToFormat(QImage::Format_RGB32);
    const QImage src = asRgb(source);
    // The part of the source rectangle that lands inside the target.
    const QRect from = QRect(QPoint(0, 0), size) & src.rect();
    const QRect onto = from.translated(at) & target.rect();
    if (onto.isEmpty())
        return;
    for (int y = onto.top(); y <= onto.bottom(); ++y) {
        auto* d = reinterpret_cast<QRgb*>(target.scanLine(y));
        // Maps back to source pixels: with at.x() = -3 and a width of 10, target columns 0 to 6
        // read source columns 3 to 9.
        const auto* s = reinterpret_cast<const QRgb*>(src.constScanLine(y - at.y()));
        for (int x = onto.left(); x <= onto.right(); ++x)
            d[x] = apply(d[x], s[x - at.x()], op);
    }
}

void TransferMasked(QImage& target, QPoint at, const QImage& mask, const QImage& image, QSize size)
{
    // The AND must come first: it zeroes the colour under black mask pixels, so the XOR then
    // leaves the image's own colour there.
    BlockTransfer(target, at, mask, size, RasterOp::SourceAnd);
    BlockTransfer(target, at, image, size, RasterOp::SourceInvert);
}

QImage ComposeMasked(const QImage& mask, const QImage& image, QSize size, QRgb background)
{
    if (size.isEmpty())
        return {};
    QImage result(size, QImage::Format_RGB32);
    if (result.isNull())
        return {};
    result.fill(background);
    TransferMasked(result, {0, 0}, mask, image, size);
    return result;
}

} // namespace orvane
