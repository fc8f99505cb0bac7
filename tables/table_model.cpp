#include "tables/table_model.h"

namespace orvane {

bool IsTableKind(int kind)
{
    return kind == OneColumnChart || kind == MultiColumnTable || kind == OneColumnDatabase ||
           kind == MultiColumnDatabase;
}

TableData::TableData() : m_cells(size_t(kTableRows + 1) * kMostGridColumns)
{
    m_widths.fill(kDefaultColumnWidth);
    m_widths[0] = kLabelColumnWidth;
    m_heights.fill(kDefaultRowHeight);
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
    for (int c = 1; c < ColumnCount; ++c) {
        if (!cell(row, c).isEmpty())
            return true;
    }
    return false;
}

void TableData::clearContents()
{
    for (QString& c : m_cells)
        c.clear();
    for (QString& n : m_names)
        n.clear();
    m_heights.fill(kDefaultRowHeight);
    m_pictures.clear();
}

} // namespace orvane
