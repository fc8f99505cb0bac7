#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace orvane::cli {

/** The link file of a dungeon path, or the path itself when it names a link file (.LNK) or
 * standard input ("-"). */
QString LinkFileOf(const QString& path);
/** The bytes of a link file (of standard input for "-"); false with error when it cannot be
 * read or is damaged. */
bool ReadLinkBytes(const QString& linkFile, QByteArray* bytes, QString* error);
/** Outlines and numbers the event areas of a link file's records on picture. */
void OutlineEvents(QImage& picture, const QByteArray& linkBytes);

} // namespace orvane::cli
