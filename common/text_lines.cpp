/*
 * Reads a bounded file whole, then decodes it and gives its lines uniform ends.
 */
#include "common/text_lines.h"

#include <QCoreApplication>
#include <QTextStream>

namespace orvane {

const QString kFileNotFound = QStringLiteral("FILE NOT FOUND");

FileRead ReadTextLines(const QString& path, QString* text)
{
    QByteArray bytes;
    const FileRead read = ReadBoundedFile(path, kMaxTextFileBytes, &bytes);
    if (read != FileRead::Ok)
        return read;
    QTextStream in(bytes);
    in.setEncoding(QStringConverter::Latin1);
    // Joined aside, so events handled in the loop never see a half-built text through the caller's
    // pointer.
    QString joined;
    QString line;
    while (in.readLineInto(&line)) {
        joined += line + QStringLiteral("\r\n");
        QCoreApplication::processEvents();
    }
    *text = joined;
    return FileRead::Ok;
}

} // namespace orvane
