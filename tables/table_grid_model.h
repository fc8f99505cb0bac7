#pragma once

#include "tables/table_model.h"

#include <QAbstractTableModel>

namespace orvane {

/**
 * The table maker's grid over a TableData: model rows 0..498 are grid rows 1..499 and model
 * columns are the data columns; the grid's row 0 (names) and column 0 (row numbers) are the
 * headers. Texts are set through the table maker's editor, not by editing in the view.
 */
class TableGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TableGridModel(QObject* parent = nullptr);

    const TableData& table() const { return m_table; }
    /** Replaces the whole table and tells the views. */
    void setTable(TableData table);

    void setCell(int row, int column, const QString& text);
    void setPicture(int row, int column, const QImage& image);
    void setName(int column, const QString& name);
    /** tellViews false: the view itself was resized and only the model follows. */
    void setWidth(int column, qint16 twips, bool tellViews = true);
    void setHeight(int row, qint16 twips, bool tellViews = true);
    void setModified(bool modified) { m_table.Modified = modified; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    /** A width or height changed (twips), or the whole table did. */
    void geometryChanged();

private:
    TableData m_table;
};

} // namespace orvane
