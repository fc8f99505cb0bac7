/*
 * Holds the cell texts of a table in one block of fixed-size rows and keeps a side hash for those
 * the block cannot give back unchanged. setCell writes both places, and cell asks the hash first
 * and falls back to the block with its padding stripped. The two must change together, or a stale
 * exact text would hide a newer slot. Nothing here sets Modified, so whoever edits a table has to
 * do that.
 */
#include "tables/table_model.h"

#include <cstring>

namespace orvane {

namespace {

/** True when the 50 bytes of a slot give text back exactly. */
bool fitsSlot(const QString& text)
{
    // A trailing blank cannot be told from padding, so "ab " would come back as "ab" from the slot
    // alone.
    if (text.size() > kCellLength || text.endsWith(u' '))
        return false;
    for (const QChar c : text) {
        if (c.unicode() > 0xFF)
            return false;
    }
    return true;
}

} // namespace

bool IsTableKind(int kind)
{
    return kind == OneColumnChart || kind == MultiColumnTable || kind == OneColumnDatabase ||
           kind == MultiColumnDatabase;
}

TableData::TableData(Uninitialized) : m_rows(new char[kAllRowBytes])
{
    m_widths.fill(kDefaultColumnWidth);
    m_widths[0] = kLabelColumnWidth;
    m_heights.fill(kDefaultRowHeight);
}

TableData::TableData() : TableData(Uninitialized{})
{
    std::memset(m_rows.get(), ' ', size_t(kAllRowBytes));
}

// The rows sit behind a unique_ptr, so a copy needs its own block; the hashes and arrays copy
// themselves.
TableData::TableData(const TableData& other)
    : Kind(other.Kind), ColumnCount(other.ColumnCount), RelativeLinks(other.RelativeLinks),
      Modified(other.Modified), m_rows(new char[kAllRowBytes]), m_exactTexts(other.m_exactTexts),
      m_names(other.m_names), m_widths(other.m_widths), m_heights(other.m_heights),
      m_pictures(other.m_pictures)
{
    std::memcpy(m_rows.get(), other.m_rows.get(), size_t(kAllRowBytes));
}

TableData& TableData::operator=(const TableData& other)
{
    // The copy is complete before it is moved in, so a failed allocation leaves this table as it
    // was.
    if (this != &other)
        *this = TableData(other);
    return *this;
}

QString TableData::cell(int row, int column) const
{
    if (!m_exactTexts.isEmpty()) {
        const auto exact = m_exactTexts.constFind(index(row, column));
        if (exact != m_exactTexts.constEnd())
            return *exact;
    }
    const char* at = slot(row, column);
    int n = kCellLength;
    while (n > 0 && at[n - 1] == ' ')
        --n;
    return QString::fromLatin1(at, n);
}

void TableData::setCell(int row, int column, const QString& text)
{
    // The slot holds what a save writes: cut to 50, blank-padded, '?' beyond Latin-1.
    char* at = slot(row, column);
    const qsizetype n = qMin<qsizetype>(text.size(), kCellLength);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text.at(i).unicode();
        at[i] = c < 0x100 ? char(c) : '?';
    }
    // Blanks out what a longer earlier text left behind in the slot.
    std::memset(at + n, ' ', size_t(kCellLength - n));
    if (fitsSlot(text))
        m_exactTexts.remove(index(row, column));
    else
        m_exactTexts.insert(index(row, column), text);
}

void TableData::setPicture(int row, int column, const QImage& image)
{
    if (image.isNull())
        m_pictures.remove(index(row, column));
    else
        m_pictures.insert(index(row, column), image);
}

bool TableData::rowHasText(int row) const
{
    static const QByteArray blanks(kMostDataColumns * kCellLength, ' ');
    // The data cells lie side by side from column 1, so one compare covers them: a ColumnCount of
    // 5 gives 4 * 50 = 200 bytes.
    const qsizetype bytes = qsizetype(ColumnCount - 1) * kCellLength;
    if (std::memcmp(slot(row, 1), blanks.constData(), size_t(bytes)) != 0)
        return true;
    // A text of blanks alone is still text.
    for (auto it = m_exactTexts.constBegin(); it != m_exactTexts.constEnd(); ++it) {
        // Undoes index(): key 65 is row 2, column 3, as 2 * 31 + 3 = 65.
        const int r = it.key() / kMostGridColumns;
        const int c = it.key() % kMostGridColumns;
        if (r == row && c >= 1 && c < ColumnCount && !it->isEmpty())
            return true;
    }
    return false;
}

void TableData::clearContents()
{
    std::memset(m_rows.get(), ' ', size_t(kAllRowBytes));
    m_exactTexts.clear();
    for (QString& n : m_names)
        n.clear();
    m_heights.fill(kDefaultRowHeight);
    m_pictures.clear();
}

} // namespace orvane
