/*
 * Turns a map image into the bytes of a Universal VTT document in two steps. LineUpWithGrid pads
 * the picture so that its top left corner falls on a grid line, and UniversalVttBytes writes that
 * TabletopMap as JSON with the PNG embedded. A null picture from the first step means the padded
 * map was too large or could not be allocated, so test for it before the second.
 */
#include "design/universal_vtt.h"

#include "design/canvas.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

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
    // With cells of 50, offset 20 gives first 20 and margin 30; offset -10 gives first 40 and
    // margin 10, the added cell undoing the negative remainder.
    const int margin = first == 0 ? 0 : pixelsPerGrid - first;
    out.shift = QPoint(margin, margin);
    if (margin == 0) {
        out.picture = map;
        return out;
    }
    // 64 bits, so neither the sums nor the product can overflow before the limits are checked.
    const qint64 width = qint64(map.width()) + margin;
    const qint64 height = qint64(map.height()) + margin;
    if (width > Canvas::kMaxSide || height > Canvas::kMaxSide ||
        width * height > Canvas::kMaxPixels)
        return out;
    out.picture = QImage(int(width), int(height), map.format());
    if (out.picture.isNull())
        return out;
    out.picture.fill(Qt::white);
    QPainter painter(&out.picture);
    painter.drawImage(out.shift, map);
    return out;
}

QByteArray UniversalVttBytes(const TabletopMap& map)
{
    // A double, so part cells survive: 1025 pixels at 50 a cell are 20.5 cells.
    const double cell = map.pixelsPerGrid;
    const QJsonObject resolution{
        {QStringLiteral("map_origin"), point(0, 0)},
        {QStringLiteral("map_size"),
         point(map.picture.width() / cell, map.picture.height() / cell)},
        {QStringLiteral("pixels_per_grid"), map.pixelsPerGrid},
    };
    const QJsonObject environment{
        {QStringLiteral("baked_lighting"), false},
        {QStringLiteral("ambient_light"), QStringLiteral("ffffffff")},
    };
    // The members in the order the format lists them, the picture last.
    QByteArray out = "{\"format\":0.3,\"resolution\":" + compact(resolution);
    // QJsonObject sorts its keys, so the outer object is joined as text to keep this order.
    out += ",\"line_of_sight\":[],\"objects_line_of_sight\":[],\"portals\":[]";
    out += ",\"environment\":" + compact(environment);
    out += ",\"lights\":[],\"image\":\"" + PngBytes(map.picture).toBase64() + "\"}";
    return out;
}

} // namespace orvane
