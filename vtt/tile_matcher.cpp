#include "vtt/tile_matcher.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_map>

namespace orvane {

namespace {

constexpr int kBlock = 4;
// Odd multipliers of the polynomial hashes along a row and down a column of rows.
constexpr quint64 kRowFactor = 0x100000001b3ull;
constexpr quint64 kColumnFactor = 0x9e3779b97f4a7c15ull;
constexpr quint64 kRowTop = kRowFactor * kRowFactor * kRowFactor;
// The filter that most places of a map fail at once: one bit for each of 2^20 hash values.
constexpr int kFilterBits = 20;

quint32 rgb(QRgb p)
{
    return p & 0xffffffu;
}

quint64 rowHash(const quint32* p)
{
    quint64 h = 0;
    for (int i = 0; i < kBlock; ++i)
        h = h * kRowFactor + p[i];
    return h;
}

quint64 blockHash(quint64 r0, quint64 r1, quint64 r2, quint64 r3)
{
    return ((r0 * kColumnFactor + r1) * kColumnFactor + r2) * kColumnFactor + r3;
}

size_t filterIndex(quint64 hash)
{
    return size_t((hash * 0xff51afd7ed558ccdull) >> (64 - kFilterBits));
}

/** One block of a template that the map is searched for. */
struct Anchor
{
    int templ;
    QPoint at; ///< the block's top left in the template
};

/** The template's fully opaque block of kBlock x kBlock least likely elsewhere: most colours,
 * then most changes between neighbours; none when the template has no such block. */
std::optional<QPoint> distinctiveBlock(const TileTemplate& t)
{
    const QSize s = t.size;
    std::optional<QPoint> best;
    int bestScore = -1;
    for (int by = 0; by + kBlock <= s.height(); ++by) {
        for (int bx = 0; bx + kBlock <= s.width(); ++bx) {
            bool opaque = true;
            quint32 px[kBlock][kBlock];
            for (int y = 0; y < kBlock && opaque; ++y) {
                const auto* m = reinterpret_cast<const QRgb*>(t.mask.constScanLine(by + y));
                const auto* p = reinterpret_cast<const QRgb*>(t.image.constScanLine(by + y));
                for (int x = 0; x < kBlock && opaque; ++x) {
                    opaque = rgb(m[bx + x]) == 0;
                    px[y][x] = rgb(p[bx + x]);
                }
            }
            if (!opaque)
                continue;
            const quint32* all = &px[0][0];
            int colours = 0;
            int changes = 0;
            for (int i = 0; i < kBlock * kBlock; ++i) {
                colours += std::find(all, all + i, all[i]) == all + i;
                const int x = i % kBlock;
                const int y = i / kBlock;
                changes += x + 1 < kBlock && px[y][x] != px[y][x + 1];
                changes += y + 1 < kBlock && px[y][x] != px[y + 1][x];
            }
            if (colours == 1 && all[0] == 0xffffffu)
                continue; // blank paper: skipped on the map
            const int score = colours * 64 + changes;
            if (score > bestScore) {
                bestScore = score;
                best = QPoint(bx, by);
            }
        }
    }
    return best;
}

quint64 templateBlockHash(const TileTemplate& t, QPoint at)
{
    quint64 rows[kBlock];
    for (int y = 0; y < kBlock; ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(t.image.constScanLine(at.y() + y));
        quint32 px[kBlock];
        for (int x = 0; x < kBlock; ++x)
            px[x] = rgb(p[at.x() + x]);
        rows[y] = rowHash(px);
    }
    return blockHash(rows[0], rows[1], rows[2], rows[3]);
}

/** Whether every opaque pixel of t lies on map at topLeft as t has it. */
bool matchesAt(const QImage& map, const TileTemplate& t, QPoint topLeft)
{
    if (topLeft.x() < 0 || topLeft.y() < 0 || topLeft.x() + t.size.width() > map.width() ||
        topLeft.y() + t.size.height() > map.height())
        return false;
    for (const TileTemplate::Pixel& p : t.opaque) {
        const auto* row = reinterpret_cast<const QRgb*>(map.constScanLine(topLeft.y() + p.y));
        if (rgb(row[topLeft.x() + p.x]) != p.rgb)
            return false;
    }
    return true;
}

} // namespace

std::vector<TileMatch> FindStampedTiles(const QImage& picture, const TabletopTileSet& set)
{
    std::vector<TileMatch> found;
    if (picture.width() < kBlock || picture.height() < kBlock || set.templates.empty())
        return found;
    const QImage map = picture.format() == QImage::Format_RGB32 ||
                               picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);

    std::unordered_map<quint64, std::vector<Anchor>> anchors;
    std::vector<quint64> filter((size_t(1) << kFilterBits) / 64);
    for (int i = 0; i < int(set.templates.size()); ++i) {
        const TileTemplate& t = set.templates[size_t(i)];
        const std::optional<QPoint> at = distinctiveBlock(t);
        if (!at)
            continue;
        const quint64 hash = templateBlockHash(t, *at);
        anchors[hash].push_back({i, *at});
        filter[filterIndex(hash) / 64] |= quint64(1) << (filterIndex(hash) % 64);
    }
    if (anchors.empty())
        return found;

    // The row hashes of kBlock rows at a time, each the hash of kBlock pixels from x on.
    const int w = map.width();
    const int columns = w - kBlock + 1;
    std::vector<quint64> rows[kBlock];
    auto hashRow = [&](int y, std::vector<quint64>& out) {
        out.resize(size_t(columns));
        const auto* p = reinterpret_cast<const quint32*>(map.constScanLine(y));
        quint32 first[kBlock];
        for (int i = 0; i < kBlock; ++i)
            first[i] = p[i] & 0xffffffu;
        quint64 h = rowHash(first);
        out[0] = h;
        for (int x = 1; x < columns; ++x) {
            h = (h - quint64(p[x - 1] & 0xffffffu) * kRowTop) * kRowFactor +
                (p[x + kBlock - 1] & 0xffffffu);
            out[size_t(x)] = h;
        }
    };
    for (int i = 0; i < kBlock - 1; ++i)
        hashRow(i, rows[i + 1]);

    const quint32 white[kBlock] = {0xffffffu, 0xffffffu, 0xffffffu, 0xffffffu};
    const quint64 blank = rowHash(white);
    std::set<std::tuple<int, int, int>> seen; // tile, left, top
    for (int y = 0; y + kBlock <= map.height(); ++y) {
        std::rotate(rows, rows + 1, rows + kBlock);
        hashRow(y + kBlock - 1, rows[kBlock - 1]);
        const quint64* r0 = rows[0].data();
        const quint64* r1 = rows[1].data();
        const quint64* r2 = rows[2].data();
        const quint64* r3 = rows[3].data();
        for (int x = 0; x < columns; ++x) {
            // Blank paper, most of a map, is never a tile's distinctive block.
            if (r0[x] == blank && r1[x] == blank && r2[x] == blank && r3[x] == blank)
                continue;
            const quint64 hash = blockHash(r0[x], r1[x], r2[x], r3[x]);
            const size_t bit = filterIndex(hash);
            if (!(filter[bit / 64] >> (bit % 64) & 1))
                continue;
            const auto it = anchors.find(hash);
            if (it == anchors.end())
                continue;
            for (const Anchor& a : it->second) {
                const TileTemplate& t = set.templates[size_t(a.templ)];
                const QPoint topLeft(x - a.at.x(), y - a.at.y());
                if (!matchesAt(map, t, topLeft))
                    continue;
                if (!seen.insert({t.tile, topLeft.x(), topLeft.y()}).second)
                    continue;
                found.push_back({t.tile, a.templ, QRect(topLeft, t.size)});
            }
        }
    }
    return found;
}

} // namespace orvane
