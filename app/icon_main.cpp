// Writes the program icon as the icon theme's files: OUTDIR/hicolor/NxN/apps/orvane.png.
#include "app/app_icon.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Draws the icon separately for each of eight sizes and saves it in that size's folder, stopping
// with status 1 at the first failure. The offscreen platform is set before QGuiApplication is
// constructed, which reads it, so no display is needed.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvane-icons OUTDIR\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = QFile::decodeName(argv[1]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(dir) || !orvane::AppIconImage(size).save(dir + "/orvane.png")) {
            std::fprintf(stderr, "orvane-icons: cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
