#include "vtt/wall_tracer.h"

#include "tools/fill_pattern.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace orvane {

namespace {

int latticeMod(int v)
{
    const int m = v % kHatchSpacing;
    return m < 0 ? m + kHatchSpacing : m;
}

/** One direction of hatch lines: along d, on the pattern's lines, the next line v away. */
struct HatchDirection
{
    int dx, dy;
    int vx, vy;
    bool (*onLine)(int x, int y);
};

const HatchDirection kHatchDirections[] = {
    {1, 0, 0, kHatchSpacing, [](int, int y) { return latticeMod(y) == 0; }},
    {0, 1, kHatchSpacing, 0, [](int x, int) { return latticeMod(x) == 0; }},
    {1, 1, kHatchSpacing, 0, [](int x, int y) { return latticeMod(x - y) == 0; }},
    {1, -1, kHatchSpacing, 0, [](int x, int y) { return latticeMod(x + y) == 0; }},
};

bool lineThrough(const WallMask& m, int x, int y, const HatchDirection& d)
{
    return m.at(x, y) && m.at(x - d.dx, y - d.dy) && m.at(x + d.dx, y + d.dy);
}

/** Nothing dark beside (x, y) across a line of direction d. */
bool thinAcross(const WallMask& m, int x, int y, const HatchDirection& d)
{
    if (d.dy == 0)
        return !m.at(x, y - 1) && !m.at(x, y + 1);
    if (d.dx == 0)
        return !m.at(x - 1, y) && !m.at(x + 1, y);
    return !m.at(x - 1, y) && !m.at(x + 1, y) && !m.at(x, y - 1) && !m.at(x, y + 1);
}

/** Toward side (1 or -1) of a line at (x, y): the next line of the pattern, or something dark
 * before it (the wall the fill stopped at). */
bool boundedToward(const WallMask& m, int x, int y, const HatchDirection& d, int side)
{
    const int sx = side * d.vx / kHatchSpacing;
    const int sy = side * d.vy / kHatchSpacing;
    for (int i = 1; i < kHatchSpacing; ++i)
        if (m.at(x + i * sx, y + i * sy))
            return true;
    return lineThrough(m, x + side * d.vx, y + side * d.vy, d);
}

bool isHatching(const WallMask& m, int x, int y)
{
    for (const HatchDirection& d : kHatchDirections) {
        if (!d.onLine(x, y) || !lineThrough(m, x, y, d) || !thinAcross(m, x, y, d))
            continue;
        // A line of the pattern has another beside it at least one way, and is closed in both
        // ways; a wall on the pattern's line has open paper outside.
        const bool next = lineThrough(m, x + d.vx, y + d.vy, d) ||
                          lineThrough(m, x - d.vx, y - d.vy, d);
        if (next && boundedToward(m, x, y, d, 1) && boundedToward(m, x, y, d, -1))
            return true;
    }
    return false;
}

} // namespace

WallMask DarkPixels(const QImage& picture)
{
    const QImage map = picture.format() == QImage::Format_RGB32 ||
                               picture.format() == QImage::Format_ARGB32
                           ? picture
                           : picture.convertToFormat(QImage::Format_RGB32);
    WallMask mask;
    mask.width = map.width();
    mask.height = map.height();
    mask.bits.assign(size_t(mask.width) * size_t(mask.height), 0);
    // Luminance in thousandths, so that no pixel needs a division.
    constexpr int kLimit = kWallDarkness * 1000;
    for (int y = 0; y < mask.height; ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(map.constScanLine(y));
        uint8_t* out = mask.bits.data() + size_t(y) * mask.width;
        for (int x = 0; x < mask.width; ++x)
            out[x] = qRed(p[x]) * 299 + qGreen(p[x]) * 587 + qBlue(p[x]) * 114 < kLimit;
    }
    return mask;
}

void ClearHatching(WallMask& mask)
{
    std::vector<size_t> hatching;
    for (int y = 0; y < mask.height; ++y) {
        const uint8_t* row = mask.bits.data() + size_t(y) * mask.width;
        for (int x = 0; x < mask.width; ++x)
            if (row[x] && isHatching(mask, x, y))
                hatching.push_back(size_t(y) * mask.width + x);
    }
    // Cleared only once all are known: each pixel is judged on the map as drawn.
    for (const size_t i : hatching)
        mask.bits[i] = 0;
}

void BridgeAcross(WallMask& mask, const QRect& area)
{
    const QRect r = area & QRect(0, 0, mask.width, mask.height);
    if (r.isEmpty())
        return;
    // Both ways are judged on the mask as the tile left it.
    std::vector<int> rows, columns;
    for (int y = r.top(); y <= r.bottom(); ++y)
        if (mask.at(r.left() - 1, y) && mask.at(r.right() + 1, y))
            rows.push_back(y);
    for (int x = r.left(); x <= r.right(); ++x)
        if (mask.at(x, r.top() - 1) && mask.at(x, r.bottom() + 1))
            columns.push_back(x);
    for (const int y : rows)
        for (int x = r.left(); x <= r.right(); ++x)
            mask.set(x, y, true);
    for (const int x : columns)
        for (int y = r.top(); y <= r.bottom(); ++y)
            mask.set(x, y, true);
}

QList<QPolygonF> TraceWalls(const WallMask& mask)
{
    QList<QPolygonF> walls;
    if (mask.width == 0 || mask.height == 0)
        return walls;
    // OpenCV reads the mask in place; findContours leaves its source as it was.
    const cv::Mat image(mask.height, mask.width, CV_8UC1,
                        const_cast<uint8_t*>(mask.bits.data()));
    std::vector<std::vector<cv::Point>> contours;
    std::vector<cv::Vec4i> hierarchy;
    cv::findContours(image, contours, hierarchy, cv::RETR_CCOMP, cv::CHAIN_APPROX_NONE);

    std::vector<bool> kept(contours.size());
    for (size_t i = 0; i < contours.size(); ++i) {
        const cv::Rect box = cv::boundingRect(contours[i]);
        kept[i] = std::max(box.width, box.height) >= kMinWallExtent;
    }
    for (size_t i = 0; i < contours.size(); ++i) {
        // A hole's outline is a wall only when the shape around it is one.
        const int parent = hierarchy[i][3];
        if (!kept[i] || (parent >= 0 && !kept[size_t(parent)]))
            continue;
        std::vector<cv::Point> simple;
        cv::approxPolyDP(contours[i], simple, kWallTolerance, true);
        if (simple.size() < 2)
            continue;
        QPolygonF wall;
        for (const cv::Point& p : simple)
            wall << QPointF(p.x + 0.5, p.y + 0.5);
        if (simple.size() > 2)
            wall << wall.first();
        walls.append(wall);
    }
    return walls;
}

} // namespace orvane
