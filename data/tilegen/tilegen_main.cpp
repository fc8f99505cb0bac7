// Draws the shipped tile set: for item n the colour image tiles/n.png, the black-and-white image
// tiles/(n + 200).png and the mask tiles/(n + 300).png, the start-up picture tiles/9000.png, and
// the catalogue item.dat. With --sheet FILE it also draws a picture of the whole set.
//
//   orvane-tilegen DATA_FOLDER [--sheet FILE]

#include "tile_art.h"
#include "tools/item_catalogue.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <cstdio>
#include <memory>

namespace {

constexpr QRgb kBlack = 0xff000000u;
constexpr QRgb kWhite = 0xffffffffu;

bool opaque(QRgb pixel)
{
    return qAlpha(pixel) >= 128;
}

/** The provider's form of a drawn symbol: its colours where opaque, black elsewhere. */
QImage imageOf(const QImage& drawn)
{
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb p = drawn.pixel(x, y);
            out.setPixel(x, y, opaque(p) ? (p | kBlack) : kBlack);
        }
    return out;
}

/** Black where the symbol is opaque, white where it is transparent. */
QImage maskOf(const QImage& drawn)
{
    QImage out(drawn.size(), QImage::Format_RGB32);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            out.setPixel(x, y, opaque(drawn.pixel(x, y)) ? kBlack : kWhite);
    return out;
}

bool save(const QImage& image, const QString& path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "orvane-tilegen: cannot write %s\n", qPrintable(path));
    return false;
}

/** Every symbol in colour and in black and white, stamped on white map paper with its name. */
QImage sheet()
{
    const QList<tilegen::TileArt>& set = tilegen::TileSet();
    constexpr int kCell = 96;
    constexpr int kCellWidth = 120;
    constexpr int kColumns = 9;
    const int rows = int((set.size() + kColumns - 1) / kColumns);
    QImage image(kColumns * kCellWidth, rows * kCell, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < set.size(); ++i) {
        const QRect cell((i % kColumns) * kCellWidth, (i / kColumns) * kCell, kCellWidth, kCell);
        p.setPen(QColor(200, 200, 200));
        for (int x = cell.left() + 4; x < cell.right(); x += 8)
            for (int y = cell.top() + 4; y < cell.bottom() - 16; y += 8)
                p.drawPoint(x, y);
        const QImage colour = tilegen::Render(set[i], false);
        const QImage mono = tilegen::Render(set[i], true);
        const int top = cell.top() + 6 + (64 - colour.height()) / 2;
        p.drawImage(cell.center().x() - 2 - colour.width(), top, colour);
        p.drawImage(cell.center().x() + 2, top, mono);
        p.setPen(Qt::black);
        p.drawText(QRect(cell.left(), cell.bottom() - 22, kCellWidth, 18), Qt::AlignCenter,
                   QStringLiteral("%1 %2").arg(i + 1).arg(set[i].name));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && QByteArray(argv[2]) == "--sheet")) {
        std::fprintf(stderr, "usage: orvane-tilegen DATA_FOLDER [--sheet FILE]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QDir tiles(QDir(folder).filePath(QStringLiteral("tiles")));
    if (!QDir().mkpath(tiles.path())) {
        std::fprintf(stderr, "orvane-tilegen: cannot make %s\n", qPrintable(tiles.path()));
        return 1;
    }

    QList<orvane::ItemRecord> records;
    const QList<tilegen::TileArt>& set = tilegen::TileSet();
    for (int i = 0; i < set.size(); ++i) {
        const int n = i + 1;
        const QImage colour = tilegen::Render(set[i], false);
        const QImage mono = tilegen::Render(set[i], true);
        if (!save(imageOf(colour), tiles.filePath(QStringLiteral("%1.png").arg(n))) ||
            !save(imageOf(mono), tiles.filePath(QStringLiteral("%1.png").arg(n + 200))) ||
            !save(maskOf(colour), tiles.filePath(QStringLiteral("%1.png").arg(n + 300))))
            return 1;
        orvane::ItemRecord r;
        r.code = set[i].code;
        r.width = static_cast<qint16>(set[i].size.width());
        r.height = static_cast<qint16>(set[i].size.height());
        r.name = set[i].name;
        records.append(r);
    }
    if (!save(tilegen::StartupPicture(), tiles.filePath(QStringLiteral("9000.png"))))
        return 1;
    QString error;
    if (!orvane::ItemCatalogue::write(QDir(folder).filePath(QStringLiteral("item.dat")), records,
                                      &error)) {
        std::fprintf(stderr, "orvane-tilegen: cannot write item.dat: %s\n", qPrintable(error));
        return 1;
    }

    if (argc == 4) {
        // Names need fonts, and fonts need an application.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        int appArgc = 1;
        QGuiApplication app(appArgc, argv);
        if (!save(sheet(), QString::fromLocal8Bit(argv[3])))
            return 1;
    }
    return 0;
}
