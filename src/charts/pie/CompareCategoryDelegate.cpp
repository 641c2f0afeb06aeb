#include "charts/pie/CompareCategoryDelegate.h"

#include "charts/pie/CompareCategoryRows.h"
#include "records/NWCategoryLogCellView.h"

#include <QPainter>

namespace {
// The first amount was shown in a frameless field, whose text sits this far inside it.
constexpr int FieldTextInset = 2;
} // namespace

void CompareCategoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QRect row = option.rect;
    const int top = row.top() + 1, height = row.height() - 2;
    QRect diff(row.right() - RightMargin - AmountWidth + 1, top, AmountWidth, height);
    QRect value2 = diff.translated(-(AmountWidth + Spacing), 0);
    QRect value1 = value2.translated(-(AmountWidth + Spacing), 0);
    QRect name(row.left() + NameIndent, top, value1.left() - Spacing - (row.left() + NameIndent), height);

    painter->save();
    painter->setFont(option.font);
    const QColor text = option.palette.color(QPalette::WindowText);
    painter->setPen(text);
    if (name.width() > 0) {
        painter->setClipRect(name);
        painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter, index.data(Qt::DisplayRole).toString());
        painter->setClipping(false);
    }
    painter->setPen(NWCategoryLogCellView::valueColorFor(index.data(CompareCategoryRows::IsAssetRole).toBool(), false));
    painter->drawText(value1.adjusted(FieldTextInset, 0, -FieldTextInset, 0), Qt::AlignRight | Qt::AlignVCenter,
                      index.data(CompareCategoryRows::Value1Role).toString());
    painter->setPen(text);
    painter->drawText(value2, Qt::AlignRight | Qt::AlignVCenter, index.data(CompareCategoryRows::Value2Role).toString());
    painter->drawText(diff, Qt::AlignRight | Qt::AlignVCenter, index.data(CompareCategoryRows::DiffRole).toString());
    painter->restore();
}

QSize CompareCategoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {NameIndent + 3 * (AmountWidth + Spacing) + RightMargin, option.fontMetrics.height() + 2};
}
