/*
 * Turns numbers into text with a leading blank or minus sign, and text back into numbers. Parsing
 * copies the accepted prefix into a plain string and leaves the conversion to strtod, so trailing
 * text does no harm. Narrowing to 16 bits is a separate step, which can refuse a value where the
 * parser would give 0.
 */
#include "common/number_text.h"

#include <cmath>
#include <cstdio>

namespace orvane {

QString NumberText(float value)
{
    // Negative zero compares equal too, so it gives " 0" and no minus sign.
    if (value == 0.0f)
        return QStringLiteral(" 0");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(value));
    QString text = QString::fromLatin1(buffer);
    // The platform writes no zero before the decimal point.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return value < 0 ? text : QLatin1Char(' ') + text;
}

QString NumberText(qint16 value)
{
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

double parseHex(const QString& text, qsizetype pos)
{
    // Leading zeros count as digits and so choose the width: &H8000 is -32768, but &H08000 is
    // 32768.
    quint32 value = 0;
    int digits = 0;
    for (; pos < text.size() && digits < 8; ++pos, ++digits) {
        const char c = text.at(pos).toUpper().toLatin1();
        const int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
        if (d < 0)
            break;
        value = value * 16 + static_cast<quint32>(d);
    }
    // Up to four digits are a 16-bit integer, more a 32-bit one: &HFFFF is -1.
    if (digits <= 4)
        return static_cast<qint16>(static_cast<quint16>(value));
    return static_cast<qint32>(value);
}

} // namespace

double ParseNumber(const QString& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && isBlank(text.at(pos)))
        ++pos;
    if (text.mid(pos, 2).compare(QLatin1String("&H"), Qt::CaseInsensitive) == 0)
        return parseHex(text, pos + 2);

    // Collect the longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
    std::string number;
    // Past the end this gives a null character, which fails every test below, so the scan needs no
    // bounds checks.
    auto at = [&](qsizetype i) {
        return i < text.size() ? text.at(i).unicode() : u'\0';
    };
    auto digitsFrom = [&](qsizetype& i) {
        qsizetype start = i;
        while (at(i) >= u'0' && at(i) <= u'9')
            number.push_back(static_cast<char>(at(i++)));
        return i - start;
    };
    if (at(pos) == u'+' || at(pos) == u'-')
        number.push_back(static_cast<char>(at(pos++)));
    qsizetype mantissa = digitsFrom(pos);
    if (at(pos) == u'.') {
        number.push_back('.');
        ++pos;
        mantissa += digitsFrom(pos);
    }
    // Digits on either side of the point are enough: ".5" and "5." are numbers, "-" and "." are
    // not.
    if (mantissa == 0)
        return 0.0;
    const char16_t e = at(pos);
    if (e == u'E' || e == u'e' || e == u'D' || e == u'd') {
        const std::size_t keep = number.size();
        qsizetype i = pos + 1;
        // A D exponent is written as E, the form strtod knows. Without digits after it the mark is
        // dropped again, so "5E+" reads as 5.
        number.push_back('E');
        if (at(i) == u'+' || at(i) == u'-')
            number.push_back(static_cast<char>(at(i++)));
        if (digitsFrom(i) == 0)
            number.resize(keep);
    }
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

std::optional<qint16> ToInteger(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double rounded = std::nearbyint(value); // the default mode rounds halves to even
    // Tested after rounding: 32767.4 passes as 32767, while 32767.5 rounds to 32768 and is
    // refused.
    if (rounded < -32768.0 || rounded > 32767.0)
        return std::nullopt;
    return static_cast<qint16>(rounded);
}

} // namespace orvane
