#pragma once

#include <QStyledItemDelegate>

namespace orvane {

/** Paints a bitmap cell's picture at its own size from the cell's corner, as the grid shows it;
 * other cells as usual. */
class PictureCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

} // namespace orvane
