#pragma once

#include <QStyledItemDelegate>

// Draws a category row (the roles of CategoryRoles): the name in bold and the description
// under it on the left, the tag tokens under those, and the currency flag and the value on
// the right. Rows without a value or flag (the tag and type screens' lists) leave that
// side empty. The row's hover and selection look is GenericTableRowView's, drawn beneath.
class NWCategoryCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 58;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A name, description or tag drawn shortened shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // Where the parts go in a row of `rect`.
    static QRect nameRect(const QRect &rect, int valueWidth);
    static QRect descRect(const QRect &rect, int valueWidth);
    static QRect tokenRect(const QRect &rect);

    // The texts of a row as drawn, with where they go.
    struct Parts {
        QFont nameFont, descFont;
        QRect name, desc;
        QString shownName, shownDesc;
    };
    static Parts parts(const QStyleOptionViewItem &option, const QModelIndex &index);
};
