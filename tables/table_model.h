#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <QtGlobal>

#include <array>
#include <vector>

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
 */
class TableData
{
public:
    TableData();

    qint16 Kind = MultiColumnTable;
    int ColumnCount = 5;
    bool RelativeLinks = false;

    QString cell(int row, int column) const { return m_cells[index(row, column)]; }
    void setCell(int row, int column, const QString& text) { m_cells[index(row, column)] = text; }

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

private:
    static int index(int row, int column) { return row * kMostGridColumns + column; }

    std::vector<QString> m_cells;
    std::array<QString, kMostGridColumns> m_names;
    std::array<qint16, kMostGridColumns> m_widths;
    std::array<qint16, kTableRows + 1> m_heights;
    QHash<int, QImage> m_pictures;
};

} // namespace orvane
