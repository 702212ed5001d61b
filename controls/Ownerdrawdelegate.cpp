#include "controls/Ownerdrawdelegate.h"

#include <QPainter>

TOwnerDrawDelegate::TOwnerDrawDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void TOwnerDrawDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    if (!FDraw) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    FDraw(painter, index.row(), option.rect, option.state);
    painter->restore();
}

QSize TOwnerDrawDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (FMeasure)
        size.setHeight(FMeasure(index.row()));
    else if (FItemHeight > 0)
        size.setHeight(FItemHeight);
    return size;
}
