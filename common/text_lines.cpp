#include "common/text_lines.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace orvane {

const QString kFileNotFound = QStringLiteral("FILE NOT FOUND");

bool ReadTextLines(const QString& path, QString* text)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Latin1);
    QString joined;
    QString line;
    while (in.readLineInto(&line)) {
        joined += line + QStringLiteral("\r\n");
        QCoreApplication::processEvents();
    }
    *text = joined;
    return true;
}

} // namespace orvane
