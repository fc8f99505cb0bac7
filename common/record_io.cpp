/*
 * Converts integers and text to and from fixed-width record fields, byte by byte, so the layout
 * does not depend on the machine's byte order.
 */
#include "common/record_io.h"

#include <cstring>

namespace orvane {

void PutInt16(char* at, qint16 value)
{
    const auto v = quint16(value);
    at[0] = char(v & 0xFF);
    at[1] = char(v >> 8);
}

qint16 GetInt16(const char* at)
{
    // Through quint8 first: where char is signed, a low byte of 0xFF would otherwise widen to
    // 0xFFFF and swamp the high byte.
    return qint16(quint16(quint8(at[0])) | quint16(quint8(at[1])) << 8);
}

void PutInt32(char* at, qint32 value)
{
    const auto v = quint32(value);
    for (int i = 0; i < 4; ++i)
        at[i] = char((v >> (8 * i)) & 0xFF);
}

qint32 GetInt32(const char* at)
{
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(quint8(at[i])) << (8 * i);
    return qint32(v);
}

void PutText(char* at, int width, const QString& text)
{
    const qsizetype n = qMin<qsizetype>(text.size(), width);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        at[i] = c < 0x100 ? char(c) : '?';
    }
    std::memset(at + n, ' ', size_t(width - n));
}

QString GetText(const char* at, int width)
{
    int n = width;
    while (n > 0 && at[n - 1] == ' ')
        --n;
    return QString::fromLatin1(at, n);
}

QString GetStoredText(const char* at, int width)
{
    return QString::fromLatin1(at, width);
}

} // namespace orvane
