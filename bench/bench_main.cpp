// One QApplication for every benchmark, as the programs have one, on the offscreen platform with
// a screen of a big monitor's size (2560 x 1440), unless QT_QPA_PLATFORM names another.

#include "design/canvas.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QTemporaryDir dir;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        const QString config = dir.filePath(QStringLiteral("screen.json"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly) &&
            file.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 2560,
                          "height": 1440, "logicalDpi": 96, "logicalBaseDpi": 96,
                          "dpr": 1}]})") > 0) {
            file.close();
            qputenv("QT_QPA_PLATFORM",
                    QByteArray("offscreen:configfile=") + QFile::encodeName(config));
        } else {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
    }
    QApplication app(argc, argv);
    orvane::AllowCanvasSizedPictures();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
