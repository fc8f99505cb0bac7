/*
 * Draws cells whose decoration is an image unscaled from the top left corner, and leaves the rest
 * to the base delegate.
 */
#include "tables/picture_cell_delegate.h"

#include <QImage>
#include <QPainter>

namespace orvane {

void PictureCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const
{
    const QVariant picture = index.data(Qt::DecorationRole);
    if (!picture.canConvert<QImage>()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    // A picture larger than its cell would otherwise run over the neighbours.
    painter->setClipRect(option.rect);
    painter->drawImage(option.rect.topLeft(), picture.value<QImage>());
    if (option.state & QStyle::State_Selected) {
        // Translucent, so the picture stays visible under the selection.
        QColor tint = option.palette.color(QPalette::Highlight);
        tint.setAlpha(90);
        painter->fillRect(option.rect, tint);
    }
    painter->restore();
}

} // namespace orvane
