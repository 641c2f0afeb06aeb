#pragma once

#include <QStyledItemDelegate>

// Draws a master row of the tags or types screen: the tag's colour picture (tags only),
// the name over the description, and the value on the right.
class NWTagCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int RowHeight = 40;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A name or description drawn shortened shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The texts of a row as drawn, with where they go.
    struct Parts {
        QRect content, amount, name, desc;
        QFont nameFont, descFont;
        QString shownName, shownDesc;
    };
    static Parts parts(const QStyleOptionViewItem &option, const QModelIndex &index);
};
