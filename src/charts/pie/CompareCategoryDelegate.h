#pragma once

#include "platform/FittedFigure.h"

#include <QList>
#include <QStyledItemDelegate>

// Paints a row of the detailed comparison's category tables (CompareCategoryRows): the
// category's name, then the two months' amounts and their difference in columns of a fixed
// width at the right, the first amount green for an asset and red for a liability. It lays
// the row out as the table's header and totals line are laid out, so the columns line up.
class CompareCategoryDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int AmountWidth = 120;
    // Left of the name: the place of the (empty) flag of a record editor row.
    static constexpr int NameIndent = 32;
    static constexpr int Spacing = 6;
    static constexpr int RightMargin = 4;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A name or an amount drawn shortened shows whole in a tooltip.
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // A text of a row as drawn: where, in what font, and the whole text it stands for.
    struct Part {
        QRect rect;
        QString whole;
        FittedFigure::Shown shown;
    };
    // The name, then the first amount, the second and their difference: a name ends in "…"
    // between whole characters, an amount steps down in size, then takes its shorter form.
    static QList<Part> parts(const QStyleOptionViewItem &option, const QModelIndex &index);
};
