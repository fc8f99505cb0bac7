#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace orvane {

/**
 * Fields of fixed-layout records: little-endian integers and Latin-1 texts padded with blanks
 * on the right. Each call works on width bytes at `at`, which the caller has checked to lie
 * inside its record.
 */
void PutInt16(char* at, qint16 value);
qint16 GetInt16(const char* at);
void PutInt32(char* at, qint32 value);
qint32 GetInt32(const char* at);

/** Writes text into width bytes: Latin-1, cut when longer, blank-padded when shorter. */
void PutText(char* at, int width, const QString& text);
/** Reads width bytes as Latin-1 without their trailing blanks. */
QString GetText(const char* at, int width);
/** Reads width bytes as Latin-1 exactly as stored, trailing blanks included. */
QString GetStoredText(const char* at, int width);

} // namespace orvane
