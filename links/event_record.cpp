/*
 * Converts events between EventRecord and their fixed 214-byte form in the link file. Writing and
 * reading go through the same offset table, field by field, so a change to the layout has to be
 * made in both directions at once. Integers take two bytes each, and the four texts lie one after
 * another in fields of 40 bytes.
 */
#include "links/event_record.h"

#include "common/record_io.h"

#include <algorithm>

namespace orvane {

namespace {

// Field offsets of the 214-byte record.
constexpr int kFreeMark = 0;
constexpr int kSlot = 2;
constexpr int kKind = 4;
constexpr int kText = 6;
// The offsets leave no gaps: four texts of 40 bytes from 6 on end at 166, each group of four
// integers adds 8, and kHeight at 212 ends the record at 214.
constexpr int kChoice = 166;
constexpr int kReserved1 = 174;
constexpr int kFlags = 182;
constexpr int kReserved2 = 190;
constexpr int kReserved3 = 198;
constexpr int kLeft = 206;
constexpr int kTop = 208;
constexpr int kWidth = 210;
constexpr int kHeight = 212;

void putInts(char* record, int offset, const std::array<qint16, 4>& values)
{
    for (int i = 0; i < 4; ++i)
        PutInt16(record + offset + 2 * i, values[i]);
}

std::array<qint16, 4> getInts(const char* record, int offset)
{
    std::array<qint16, 4> values{};
    for (int i = 0; i < 4; ++i)
        values[i] = GetInt16(record + offset + 2 * i);
    return values;
}

// Files written elsewhere may fill unused texts with NULs: neither they nor blanks are part of
// a text.
QString withoutTrailingFill(QString text)
{
    // Only the end is trimmed, so blanks and NULs inside a text stay: "A B" followed by two blanks
    // and a NUL gives "A B".
    qsizetype end = text.size();
    while (end > 0 && (text[end - 1] == QChar(u' ') || text[end - 1] == QChar(u'\0')))
        --end;
    text.truncate(end);
    return text;
}

} // namespace

QByteArray WriteEventRecord(const EventRecord& r)
{
    // Starting from zeros gives each byte a defined value before the fields are filled in.
    QByteArray bytes(EventRecord::kSize, '\0');
    char* at = bytes.data();
    PutInt16(at + kFreeMark, r.FreeMark);
    PutInt16(at + kSlot, r.Slot);
    PutInt16(at + kKind, r.Kind);
    for (int i = 0; i < 4; ++i)
        PutText(at + kText + i * EventRecord::kTextLength, EventRecord::kTextLength, r.Text[i]);
    putInts(at, kChoice, r.Choice);
    putInts(at, kReserved1, r.Reserved1);
    putInts(at, kFlags, r.Flags);
    putInts(at, kReserved2, r.Reserved2);
    putInts(at, kReserved3, r.Reserved3);
    PutInt16(at + kLeft, r.Left);
    PutInt16(at + kTop, r.Top);
    PutInt16(at + kWidth, r.Width);
    PutInt16(at + kHeight, r.Height);
    return bytes;
}

bool FitsTextField(const QString& text)
{
    // A field has one byte per character: U+00E9 fits, while U+20AC has no Latin-1 code and makes
    // the text unfit.
    return text.size() <= EventRecord::kTextLength &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

EventRecord ReadEventRecord(QByteArrayView bytes)
{
    // A short input reads as if the missing bytes were zeros.
    QByteArray whole(EventRecord::kSize, '\0');
    // The smaller size bounds the copy on both sides. With 100 bytes, the first two texts are
    // whole, the third has the 14 characters from offset 86 on, and the rest reads as empty or 0.
    // Bytes after the 214th are ignored.
    std::copy_n(bytes.data(), std::min<qsizetype>(bytes.size(), EventRecord::kSize), whole.data());
    const char* at = whole.constData();
    EventRecord r;
    r.FreeMark = GetInt16(at + kFreeMark);
    r.Slot = GetInt16(at + kSlot);
    r.Kind = GetInt16(at + kKind);
    for (int i = 0; i < 4; ++i)
        r.Text[i] = withoutTrailingFill(QString::fromLatin1(
            at + kText + i * EventRecord::kTextLength, EventRecord::kTextLength));
    r.Choice = getInts(at, kChoice);
    r.Reserved1 = getInts(at, kReserved1);
    r.Flags = getInts(at, kFlags);
    r.Reserved2 = getInts(at, kReserved2);
    r.Reserved3 = getInts(at, kReserved3);
    r.Left = GetInt16(at + kLeft);
    r.Top = GetInt16(at + kTop);
    r.Width = GetInt16(at + kWidth);
    r.Height = GetInt16(at + kHeight);
    return r;
}

} // namespace orvane
