/*
 * Builds a looping GIF in memory: header, global colour table, loop block, then a control block
 * and LZW image data for each frame. Each pixel is reduced to an index into kPalette, which is
 * also written out as the colour table, so both use the same order.
 */
#include "data/samplegen/gif_writer.h"

#include <array>

namespace orvane {

namespace {

constexpr std::array<QRgb, 16> kPalette = {
    0xff000000, 0xff000080, 0xff008000, 0xff008080, 0xff800000, 0xff800080,
    0xff808000, 0xffc0c0c0, 0xff808080, 0xff0000ff, 0xff00ff00, 0xff00ffff,
    0xffff0000, 0xffff00ff, 0xffffff00, 0xffffffff};

// Compares squared RGB distances; the largest possible, 3 * 255 * 255 = 195075, is below the
// starting value. A tie keeps the lower index.
int nearest(QRgb c)
{
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < int(kPalette.size()); ++i) {
        const int dr = qRed(c) - qRed(kPalette[i]);
        const int dg = qGreen(c) - qGreen(kPalette[i]);
        const int db = qBlue(c) - qBlue(kPalette[i]);
        const int d = dr * dr + dg * dg + db * db;
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// Low byte first, as GIF stores its numbers: 300 becomes 0x2c 0x01.
void put16(QByteArray& out, int v)
{
    out += char(v & 0xff);
    out += char((v >> 8) & 0xff);
}

/**
 * LZW data of 4-bit pixels that never grows its code table: a clear code before every 14
 * pixels keeps each code 5 bits wide, which every reader accepts.
 */
QByteArray lzw(const QByteArray& pixels)
{
    constexpr int kMinCodeSize = 4;
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    constexpr int kWidth = kMinCodeSize + 1;
    QByteArray bits;
    quint32 buffer = 0;
    int filled = 0;
    // Packs codes from the lowest bit up. Clear (16) and then pixel 3 give 16 + 3 * 32 = 112, so
    // byte 0x70 goes out and 2 bits wait for the next code.
    auto code = [&](int c) {
        buffer |= quint32(c) << filled;
        filled += kWidth;
        while (filled >= 8) {
            bits += char(buffer & 0xff);
            buffer >>= 8;
            filled -= 8;
        }
    };
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        // The first pixel after a clear adds no table entry and the next 13 add entries 18 to 30,
        // short of 32, where codes would widen to 6 bits.
        if (i % 14 == 0)
            code(kClear);
        code(pixels[i]);
    }
    code(kEnd);
    if (filled > 0)
        bits += char(buffer & 0xff);
    QByteArray out;
    out += char(kMinCodeSize);
    // A block's length is a single byte, so the data is cut into pieces of at most 255; a zero
    // length ends them.
    for (qsizetype at = 0; at < bits.size(); at += 255) {
        const QByteArray block = bits.mid(at, 255);
        out += char(block.size());
        out += block;
    }
    out += char(0);
    return out;
}

} // namespace

QByteArray AnimatedGif(const QList<QImage>& frames, int delayCs)
{
    if (frames.isEmpty())
        return {};
    const QSize size = frames.first().size();
    QByteArray out("GIF89a");
    put16(out, size.width());
    put16(out, size.height());
    out += char(0xf3); // a global table of 16 colours
    out += char(0);
    out += char(0);
    for (QRgb c : kPalette) {
        out += char(qRed(c));
        out += char(qGreen(c));
        out += char(qBlue(c));
    }
    // Loop for ever.
    out += QByteArray("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QImage& frame : frames) {
        // The explicit length keeps the zero byte, at which a plain literal would end.
        out += QByteArray("\x21\xf9\x04\x00", 4);
        put16(out, delayCs);
        out += QByteArray("\x00\x00", 2);
        out += char(0x2c);
        put16(out, 0);
        put16(out, 0);
        put16(out, size.width());
        put16(out, size.height());
        out += char(0);
        QByteArray pixels;
        pixels.reserve(qsizetype(size.width()) * size.height());
        const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                pixels += char(nearest(rgb.pixel(x, y)));
        out += lzw(pixels);
    }
    out += char(0x3b);
    return out;
}

} // namespace orvane
