#pragma once

#include <QStyledItemDelegate>

// Draws a row of a category's history: the month over the year on the left, the value, the
// change against the older row under it, and the foreign amount with its flag on the right.
class CatNWLogCellVW : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 44;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
