/*
 * Turns a drawn map and the features found on it into the bytes of a Universal VTT file.
 * ExportTabletop first pads the picture so that a grid line falls on its top left corner, then
 * hands the padded map to UniversalVttBytes, which writes the JSON with the PNG inside. The
 * features stay in pixels of the unpadded map; the shift kept in TabletopMap is what ties them to
 * the padded picture, so picture, shift and cell size must come from the same LineUpWithGrid call.
 */
#include "vtt/universal_vtt.h"

#include "design/canvas.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace orvane {

namespace {

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject point(double x, double y)
{
    return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}};
}

QByteArray compact(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

/** Map pixels as grid cells from the picture's top left, to a ten-thousandth of a cell. */
class GridUnits
{
public:
    explicit GridUnits(const TabletopMap& map) : m_cell(map.pixelsPerGrid), m_shift(map.shift) {}
    // The shift is added while still in pixels, before the division: with a cell of 50 and a shift
    // of 40, x = 75 becomes 115 / 50 = 2.3 cells.
    QJsonObject operator()(QPointF p) const
    {
        return point(cells(p.x() + m_shift.x()), cells(p.y() + m_shift.y()));
    }

private:
    // Scaling by 1e4 around the rounding keeps four decimals: 100 pixels in cells of 70 give
    // 1.4286.
    double cells(double pixels) const { return std::round(pixels / m_cell * 1e4) / 1e4; }
    double m_cell;
    QPoint m_shift;
};

QJsonArray walls(const TabletopFeatures& f, const GridUnits& at)
{
    QJsonArray out;
    for (const QPolygonF& wall : f.walls) {
        QJsonArray line;
        for (const QPointF& p : wall)
            line.append(at(p));
        out.append(line);
    }
    return out;
}

QJsonArray portals(const TabletopFeatures& f, const GridUnits& at)
{
    QJsonArray out;
    // Centre and both bounds go through the same conversion and so stay in line with the walls;
    // the rotation is an angle, which neither shift nor cell size changes, and is only rounded to
    // six decimals.
    for (const TabletopPortal& p : f.portals)
        out.append(QJsonObject{
            {QStringLiteral("position"), at(p.centre)},
            {QStringLiteral("bounds"), QJsonArray{at(p.bounds[0]), at(p.bounds[1])}},
            {QStringLiteral("rotation"), std::round(p.rotation * 1e6) / 1e6},
            {QStringLiteral("closed"), p.closed},
            {QStringLiteral("freestanding"), false},
        });
    return out;
}

QJsonArray lights(const TabletopFeatures& f, const GridUnits& at)
{
    QJsonArray out;
    // Only the centre is converted; the range goes out as stored, so it must already be in the
    // file's unit.
    for (const TabletopLight& l : f.lights)
        out.append(QJsonObject{
            {QStringLiteral("position"), at(l.centre)},
            {QStringLiteral("range"), l.range},
            {QStringLiteral("intensity"), 1},
            {QStringLiteral("color"), l.colour},
            {QStringLiteral("shadows"), true},
        });
    return out;
}

} // namespace

QByteArray PngBytes(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TabletopMap LineUpWithGrid(const QImage& map, int pixelsPerGrid, int offset)
{
    TabletopMap out;
    out.pixelsPerGrid = pixelsPerGrid;
    // The margin reaches back from the first grid line at or after 0 to the one before it.
    const int first = ((offset % pixelsPerGrid) + pixelsPerGrid) % pixelsPerGrid;
    // With cells of 50, an offset of 10 gives first = 10 and a margin of 40, so the line at 10
    // lands on 50; an offset of -10 gives first = 40 and a margin of 10.
    const int margin = first == 0 ? 0 : pixelsPerGrid - first;
    out.shift = QPoint(margin, margin);
    if (margin == 0) {
        out.picture = map;
        return out;
    }
    // Widened before adding, so that neither the sum nor the area below can overflow an int.
    const qint64 width = qint64(map.width()) + margin;
    const qint64 height = qint64(map.height()) + margin;
    // Returning here leaves the picture null, which ExportTabletop reads as failure.
    if (width > Canvas::kMaxSide || height > Canvas::kMaxSide ||
        width * height > Canvas::kMaxPixels)
        return out;
    out.picture = QImage(int(width), int(height), map.format());
    if (out.picture.isNull())
        return out;
    // A new QImage holds uninitialised pixels, so the margin needs painting before the map is
    // drawn over the rest.
    out.picture.fill(Qt::white);
    QPainter painter(&out.picture);
    painter.drawImage(out.shift, map);
    return out;
}

QByteArray UniversalVttBytes(const TabletopMap& map, const TabletopFeatures& features)
{
    // A double, so that a partly filled last cell counts: 2040 pixels in cells of 50 are 40.8
    // cells.
    const double cell = map.pixelsPerGrid;
    const QJsonObject resolution{
        {QStringLiteral("map_origin"), point(0, 0)},
        {QStringLiteral("map_size"),
         point(map.picture.width() / cell, map.picture.height() / cell)},
        {QStringLiteral("pixels_per_grid"), map.pixelsPerGrid},
    };
    // The picture is the map as drawn: the tabletop lights it, no shading is painted in.
    const QJsonObject environment{
        {QStringLiteral("baked_lighting"), false},
        {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")},
    };
    const GridUnits at(map);
    // The members in the order the format lists them, the picture last.
    QByteArray out = "{\"format\":0.3,\"resolution\":" + compact(resolution);
    // Joined as text because QJsonObject would sort its keys; each piece brings its own leading
    // comma.
    out += ",\"line_of_sight\":" + compact(walls(features, at));
    out += ",\"objects_line_of_sight\":[],\"portals\":" + compact(portals(features, at));
    out += ",\"environment\":" + compact(environment);
    out += ",\"lights\":" + compact(lights(features, at));
    // Base64 has no character that JSON must escape, so it can stand between plain quotes.
    out += ",\"image\":\"" + PngBytes(map.picture).toBase64() + "\"}";
    return out;
}

std::optional<int> TabletopGridCell(float ste)
{
    // NaN fails the comparisons, and the range is checked before the cast to int.
    if (ste >= 1 && ste <= Canvas::kMaxSide && ste == std::floor(ste))
        return int(ste);
    return std::nullopt;
}

int TabletopGridOffset(float off)
{
    // Clamping keeps the cast within int; NaN would pass through the clamp, hence the test before
    // it.
    return std::isfinite(off) ? int(std::nearbyint(std::clamp(off, -1e6f, 1e6f))) : 0;
}

bool ExportTabletop(const QImage& map, const TabletopFeatures& features, int grid, int offset,
                    QByteArray* bytes, QString* error)
{
    // Needs a grid above 0, as TabletopGridCell gives. On failure only error is written, on
    // success only bytes.
    const TabletopMap lined = LineUpWithGrid(map, grid, offset);
    if (lined.picture.isNull()) {
        *error = QStringLiteral("the map lined up with a grid of %1 pixels at the offset %2 "
                                "would be larger than the largest canvas")
                     .arg(grid)
                     .arg(offset);
        return false;
    }
    *bytes = UniversalVttBytes(lined, features);
    return true;
}

} // namespace orvane
