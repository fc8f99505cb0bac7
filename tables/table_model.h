#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>
#include <memory>

namespace orvane {

/** What kind of table a table is; a database kind is the plain kind plus 10. */
enum TableKind : qint16
{
    OneColumnChart = 1,
    MultiColumnTable = 2,
    OneColumnDatabase = 11,
    MultiColumnDatabase = 12,
};

constexpr int kTableRows = 499;      ///< rows 1 to 499 hold data; row 0 the names
constexpr int kMostGridColumns = 31; ///< the label column 0 and 30 data columns
constexpr int kMostDataColumns = 30;
constexpr int kCellLength = 50;           ///< characters of a cell and of a column name
constexpr int kDefaultColumnWidth = 1800; ///< twips
constexpr int kDefaultRowHeight = 240;    ///< twips
constexpr int kLabelColumnWidth = 600;    ///< twips of column 0
constexpr int kTwipsPerCharacter = 120;

/** True for the four kinds a table file may hold. */
bool IsTableKind(int kind);

/** The first character that makes a cell a link, or 0 for plain text. */
enum LinkPrefix : char
{
    BitmapLink = '\'',
    SoundLink = '@',
    TextLink = '~',
    FormulaLink = '+',
};

/**
 * One table as the table maker holds it: kind, grid column count (data columns + 1), names and
 * widths of the columns, heights of the rows, the cell texts and the pictures of bitmap cells.
 * Rows and columns are numbered as on the grid: rows 1..499, data columns 1..30.
 *
 * Cells are kept as the file keeps them, 50 blank-padded Latin-1 bytes each in rows shaped
 * like the file's records, so that a table is read and written with little more than a copy. A
 * text the file cannot hold exactly (longer, trailing blanks, beyond Latin-1) is kept whole
 * beside it until it is saved.
 */
class TableData
{
public:
    TableData();
    TableData(const TableData& other);
    TableData(TableData&& other) noexcept = default;
    TableData& operator=(const TableData& other);
    TableData& operator=(TableData&& other) noexcept = default;
    ~TableData() = default;

    qint16 Kind = MultiColumnTable;
    int ColumnCount = 5;
    bool RelativeLinks = false;

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    QString name(int column) const { return m_names[column]; }
    void setName(int column, const QString& text) { m_names[column] = text; }

    /** Width in twips of grid column 0..30. */
    qint16 width(int column) const { return m_widths[column]; }
    void setWidth(int column, qint16 twips) { m_widths[column] = twips; }

    /** Height in twips of grid row 0..499. */
    qint16 height(int row) const { return m_heights[row]; }
    void setHeight(int row, qint16 twips) { m_heights[row] = twips; }

    QImage picture(int row, int column) const { return m_pictures.value(index(row, column)); }
    void setPicture(int row, int column, const QImage& image);

    /** True when some data cell of row holds text. */
    bool rowHasText(int row) const;

    /** Empties cells, pictures, names and row heights; widths, kind and count stay. */
    void clearContents();

    /** Changed since it was made, loaded or saved. */
    bool Modified = false;

    /** Bytes of a row: shaped like a file record, cells at 4 + column * 50. */
    static constexpr int kRowBytes = 1554;
    static constexpr int kCellsOffset = 4;

private:
    friend class TableFileAccess;
    struct Uninitialized
    {
    };
    /** Cells left undefined, for a reader that writes every one of them. */
    explicit TableData(Uninitialized);

    static int index(int row, int column) { return row * kMostGridColumns + column; }
    char* slot(int row, int column)
    {
        return m_rows.get() + qsizetype(row - 1) * kRowBytes + kCellsOffset + column * kCellLength;
    }
    const char* slot(int row, int column) const
    {
        return m_rows.get() + qsizetype(row - 1) * kRowBytes + kCellsOffset + column * kCellLength;
    }

    static constexpr qsizetype kAllRowBytes = qsizetype(kTableRows) * kRowBytes;

    std::unique_ptr<char[]> m_rows;   ///< rows 1..499
    QHash<int, QString> m_exactTexts; ///< texts the 50 bytes cannot hold exactly
    std::array<QString, kMostGridColumns> m_names;
    std::array<qint16, kMostGridColumns> m_widths;
    std::array<qint16, kTableRows + 1> m_heights;
    QHash<int, QImage> m_pictures;
};

} // namespace orvane
