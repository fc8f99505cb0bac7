/*
 * Puts a TableData behind Qt's model interface, shifting by one between the table's rows and
 * columns, counted from 1, and Qt's indexes, counted from 0. Each setter changes the table first
 * and signals afterwards, so a slot that reads back gets the new value. Sizes travel apart from
 * the texts, by geometryChanged, and the listener fetches them through table().
 */
#include "tables/table_grid_model.h"

namespace orvane {

TableGridModel::TableGridModel(QObject* parent) : QAbstractTableModel(parent) {}

void TableGridModel::setTable(TableData table)
{
    beginResetModel();
    m_table = std::move(table);
    endResetModel();
    // Sent after the reset has ended, since a listener that resizes columns needs the views to
    // know the new column count.
    emit geometryChanged();
}

void TableGridModel::setCell(int row, int column, const QString& text)
{
    m_table.setCell(row, column, text);
    m_table.Modified = true;
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at);
}

void TableGridModel::setPicture(int row, int column, const QImage& image)
{
    m_table.setPicture(row, column, image);
    const QModelIndex at = index(row - 1, column - 1);
    emit dataChanged(at, at);
}

void TableGridModel::setName(int column, const QString& name)
{
    m_table.setName(column, name);
    m_table.Modified = true;
    emit headerDataChanged(Qt::Horizontal, column - 1, column - 1);
}

void TableGridModel::setWidth(int column, qint16 twips, bool tellViews)
{
    m_table.setWidth(column, twips);
    if (tellViews)
        emit geometryChanged();
}

void TableGridModel::setHeight(int row, qint16 twips, bool tellViews)
{
    m_table.setHeight(row, twips);
    if (tellViews)
        emit geometryChanged();
}

int TableGridModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : kTableRows;
}

int TableGridModel::columnCount(const QModelIndex& parent) const
{
    // ColumnCount includes the row number column: 5 means 4 data columns.
    return parent.isValid() ? 0 : m_table.ColumnCount - 1;
}

QVariant TableGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int column = index.column() + 1;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table.cell(row, column);
    case Qt::DecorationRole: {
        const QImage picture = m_table.picture(row, column);
        // An invalid variant tells the delegate there is no decoration.
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default:
        return {};
    }
}

QVariant TableGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_table.name(section + 1);
    return QString::number(section + 1);
}

} // namespace orvane
