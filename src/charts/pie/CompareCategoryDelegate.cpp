/*
 * Lays out and draws one row of a category table as four parts: the name and three amounts.
 * parts() is the single source of the geometry and the shortened texts; paint() draws what it
 * returns, and helpEvent() calls it again with the same option, so the tooltip areas match the
 * drawn ones. The texts come from the index's roles, and nothing is kept between calls.
 */
#include "charts/pie/CompareCategoryDelegate.h"

#include "charts/pie/CompareCategoryRows.h"
#include "records/NWCategoryLogCellView.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
// The first amount was shown in a frameless field, whose text sits this far inside it.
constexpr int FieldTextInset = 2;
} // namespace

QList<CompareCategoryDelegate::Part> CompareCategoryDelegate::parts(const QStyleOptionViewItem &option,
                                                                    const QModelIndex &index)
{
    const QRect row = option.rect;
    const int top = row.top() + 1, height = row.height() - 2;
    // QRect::right() is left + width - 1, hence the + 1. In a row 600 wide starting at 0, the
    // difference starts at 476, the second amount at 350 and the first at 224, leaving the name
    // 186 from x = 32.
    const QRect diff(row.right() - RightMargin - AmountWidth + 1, top, AmountWidth, height);
    const QRect value2 = diff.translated(-(AmountWidth + Spacing), 0);
    const QRect value1 = value2.translated(-(AmountWidth + Spacing), 0);
    const QRect name(row.left() + NameIndent, top, value1.left() - Spacing - (row.left() + NameIndent), height);

    QList<Part> parts;
    const QString wholeName = index.data(Qt::DisplayRole).toString();
    parts.append({name, wholeName,
                  {FittedFigure::elidedByCharacters(wholeName, option.font, std::max(0, name.width())), option.font,
                   false}});
    // The elider returns just a text, so shortening is found by comparing it with the whole name;
    // helpEvent() relies on this flag.
    parts.last().shown.shortened = parts.last().shown.text != wholeName;
    const std::pair<QRect, int> amounts[] = {{value1.adjusted(FieldTextInset, 0, -FieldTextInset, 0),
                                              CompareCategoryRows::Value1FormsRole},
                                             {value2, CompareCategoryRows::Value2FormsRole},
                                             {diff, CompareCategoryRows::DiffFormsRole}};
    for (const auto &[rect, role] : amounts) {
        const QStringList forms = index.data(role).toStringList();
        // value(0) gives an empty text when the role yields no forms, where at(0) would need a
        // non-empty list.
        parts.append({rect, forms.value(0), FittedFigure::fit(forms, option.font, rect.width())});
    }
    return parts;
}

void CompareCategoryDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    const QList<Part> drawn = parts(option, index);
    painter->save();
    const QColor text = option.palette.color(QPalette::WindowText);
    for (qsizetype i = 0; i < drawn.size(); ++i) {
        const Part &part = drawn.at(i);
        // In a row narrower than 414 the name's width is negative, so it is left out while the
        // amounts are still drawn.
        if (part.rect.width() <= 0)
            continue;
        painter->setFont(part.shown.font);
        painter->setPen(i == 1 ? NWCategoryLogCellView::valueColorFor(
                                     index.data(CompareCategoryRows::IsAssetRole).toBool(), false)
                               : text);
        painter->drawText(part.rect, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, part.shown.text);
    }
    painter->restore();
}

bool CompareCategoryDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.isValid()) {
        for (const Part &part : parts(option, index)) {
            if (part.rect.contains(event->pos()) && part.shown.shortened) {
                QToolTip::showText(event->globalPos(), part.whole, view);
                return true;
            }
        }
        // Reached when the pointer is over no shortened text; a tip left from another part is
        // taken down.
        QToolTip::hideText();
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QSize CompareCategoryDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The hint reserves the indent, three amount columns with their gaps and the right margin, 414
    // in all, which leaves no width for the name itself.
    return {NameIndent + 3 * (AmountWidth + Spacing) + RightMargin, option.fontMetrics.height() + 2};
}
