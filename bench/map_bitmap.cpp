/*
 * Draws a repeatable dungeon map in memory and encodes it as a BMP file, and makes blocks of
 * random bytes. MapBitmap lays the grid on a Canvas first and then draws room after room over it,
 * each joined to the one before. The Canvas shapes end in dot, which clips at the edges, and bmp
 * turns the finished pixels into file bytes. Fixed seeds make the results repeat, so the order of
 * the random draws is part of the output: one draw more or less changes everything after it.
 */
#include "map_bitmap.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace orvane::bench {

namespace {

struct Rgb
{
    uint8_t r, g, b;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kGrid{192, 192, 192};
constexpr Rgb kDoor{128, 64, 0};
constexpr Rgb kWater{64, 96, 255};

// 5 x 7 glyphs, one row per byte, bit 4 leftmost.
struct Glyph
{
    char c;
    uint8_t rows[7];
};
// In 'T', 0x1F is 11111, the full top bar, and 0x04 is 00100, the stem. A character without an
// entry, such as the space, is left blank, so a new label may need new glyphs here.
constexpr Glyph kFont[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
};

class Canvas
{
public:
    explicit Canvas(int size) : m_size(size), m_pixels(size_t(size) * size, kWhite) {}

    void dot(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < m_size && y < m_size)
            m_pixels[size_t(y) * m_size + x] = c;
    }

    // Both corners are included, so x0 to x0 + 2 is three pixels. Parts outside the canvas are
    // dropped by dot.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                dot(x, y, c);
    }

    // Bresenham's line with a square brush that grows right and down from each point, so a wide
    // line is not centred on its ends. From (0, 0) to (2, 1), err starts at 1 and the points are
    // (0, 0), (1, 1) and (2, 1).
    void line(int x0, int y0, int x1, int y1, int width, Rgb c)
    {
        const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
        const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            fill(x0, y0, x0 + width - 1, y0 + width - 1, c);
            if (x0 == x1 && y0 == y1)
                break;
            // Both tests use this one value from before the step; that lets x and y move together
            // on a diagonal.
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }

    // The walls grow inwards, so the outer edge stays on the given corners at any width.
    void box(int x0, int y0, int x1, int y1, int width, Rgb c)
    {
        fill(x0, y0, x1, y0 + width - 1, c);
        fill(x0, y1 - width + 1, x1, y1, c);
        fill(x0, y0, x0 + width - 1, y1, c);
        fill(x1 - width + 1, y0, x1, y1, c);
    }

    void disc(int cx, int cy, int r, Rgb c)
    {
        // With radius 5, the offset (3, 4) gives 25 and is drawn, while (4, 4) gives 32 and is
        // not.
        for (int y = -r; y <= r; ++y)
            for (int x = -r; x <= r; ++x)
                if (x * x + y * y <= r * r)
                    dot(cx + x, cy + y, c);
    }

    void text(int x, int y, const std::string& s, int scale, Rgb c)
    {
        for (char ch : s) {
            for (const Glyph& g : kFont)
                if (g.c == ch)
                    for (int row = 0; row < 7; ++row)
                        for (int col = 0; col < 5; ++col)
                            if (g.rows[row] & (0x10 >> col))
                                fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                     y + row * scale + scale - 1, c);
            // Five columns and one blank, also for characters without a glyph: at scale 2 the next
            // character starts 12 pixels on.
            x += 6 * scale;
        }
    }

    std::vector<uint8_t> bmp() const
    {
        // BMP rows are padded to a multiple of four bytes: 10 pixels take 30 bytes and are stored
        // in 32.
        const uint32_t rowBytes = (uint32_t(m_size) * 3 + 3) & ~3u;
        const uint32_t imageBytes = rowBytes * uint32_t(m_size);
        // The 54 bytes are the file header of 14 and the info header of 40. Starting from zeros
        // also sets the fields not written below, among them the compression field, where zero
        // means plain pixels, and the row padding.
        std::vector<uint8_t> out(54 + imageBytes, 0);
        auto put16 = [&](size_t at, uint32_t v) {
            out[at] = uint8_t(v);
            out[at + 1] = uint8_t(v >> 8);
        };
        auto put32 = [&](size_t at, uint32_t v) {
            put16(at, v & 0xFFFF);
            put16(at + 2, v >> 16);
        };
        out[0] = 'B';
        out[1] = 'M';
        put32(2, uint32_t(out.size()));
        put32(10, 54);
        put32(14, 40);
        put32(18, uint32_t(m_size));
        put32(22, uint32_t(m_size));
        put16(26, 1);
        put16(28, 24);
        put32(34, imageBytes);
        put32(38, 3780); // 96 pixels per inch
        put32(42, 3780);
        for (int y = 0; y < m_size; ++y) {
            // A positive height in the header means bottom-up rows, so the top row of the canvas
            // goes last. Each pixel is stored as blue, green, red.
            uint8_t* row = out.data() + 54 + size_t(m_size - 1 - y) * rowBytes;
            for (int x = 0; x < m_size; ++x) {
                const Rgb& p = m_pixels[size_t(y) * m_size + x];
                row[3 * x] = p.b;
                row[3 * x + 1] = p.g;
                row[3 * x + 2] = p.r;
            }
        }
        return out;
    }

private:
    int m_size;
    std::vector<Rgb> m_pixels;
};

} // namespace

std::vector<uint8_t> MapBitmap(int size)
{
    Canvas canvas(size);
    constexpr int cell = 24;
    for (int v = 0; v < size; v += cell) {
        canvas.line(v, 0, v, size - 1, 1, kGrid);
        canvas.line(0, v, size - 1, v, 1, kGrid);
    }

    static const char* const labels[] = {"ROOM", "CRYPT", "HALL", "STAIRS", "VAULT"};
    std::mt19937 rng(576);
    // Both ends are included. hi must not fall below lo: one below would make the divisor zero.
    auto cells = [&](int lo, int hi) {
        return lo + int(rng() % unsigned(hi - lo + 1));
    };
    // A size of 2016 gives 203 rooms.
    const int rooms = size * size / 20000;
    int lastX = -1, lastY = -1;
    for (int n = 0; n < rooms; ++n) {
        const int w = cells(3, 8) * cell, h = cells(3, 7) * cell;
        // The range keeps a free cell beyond the right and bottom walls: at size 2016 a room 72
        // wide starts at 1920 at most and ends at 1992. The widest room, 192, needs a size of at
        // least 216 for the range to hold one value.
        const int x = cells(0, (size - w) / cell - 1) * cell,
                  y = cells(0, (size - h) / cell - 1) * cell;
        canvas.box(x, y, x + w, y + h, 3, kBlack);
        // Painted after the box, since it replaces a 13-pixel stretch of the top wall through its
        // full thickness of 3.
        canvas.fill(x + w / 2 - 6, y, x + w / 2 + 6, y + 2, kDoor);
        const int cx = x + w / 2, cy = y + h / 2;
        if (lastX >= 0) {
            // An L-shaped corridor from the last room.
            canvas.line(lastX, lastY, cx, lastY, 2, kBlack);
            canvas.line(cx, lastY, cx, cy, 2, kBlack);
        }
        lastX = cx;
        lastY = cy;
        if (n % 3 == 0)
            canvas.disc(x + cell, y + cell, 5, kBlack);
        if (n % 7 == 0)
            canvas.line(x + 4, y + 4, x + w - 4, y + h - 4, 1, kBlack);
        if (n % 11 == 0)
            canvas.fill(x + w - 2 * cell, y + h - 2 * cell, x + w - cell, y + h - cell, kWater);
        canvas.text(x + 8, y + 8, std::string(labels[n % 5]) + " " + std::to_string(n + 1), 2,
                    kBlack);
    }
    canvas.text(8, 8, "MAP " + std::to_string(size), 3, kBlack);
    return canvas.bmp();
}

std::vector<uint8_t> RandomBytes(size_t n)
{
    std::mt19937_64 rng(0x0123456789ABCDEFull);
    std::vector<uint8_t> out(n);
    // The last step copies just what is left: 20 bytes are written as 8, 8 and 4. Zero bytes give
    // an empty vector.
    for (size_t i = 0; i < n; i += 8) {
        const uint64_t v = rng();
        std::memcpy(out.data() + i, &v, std::min<size_t>(8, n - i));
    }
    return out;
}

} // namespace orvane::bench
