/*
 * Paints one history row directly from the model's roles, without child widgets. The row is
 * divided from the outside in: a fixed date column on the left, then the optional foreign amount
 * and flag taken off the right edge, and the value with its change in what remains. The painter is
 * saved and restored around this, because the view uses it for other rows too.
 */
#include "categories/CatNWLogCellVW.h"

#include "categories/CategoryLogListModel.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"

#include <QApplication>
#include <QPainter>

QSize CatNWLogCellVW::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, however wide the list is.
    Q_UNUSED(option);
    return QSize(1, RowHeight);
}

void CatNWLogCellVW::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // A row of 44 pixels leaves 36 inside these margins, so the upper and lower text lines get 18
    // each.
    const QRect rect = option.rect.adjusted(10, 4, -10, -4);
    const QPalette palette = option.widget ? option.widget->palette() : QApplication::palette();
    const QColor secondary = NamedColors::color(QStringLiteral("SecondaryText"), option.widget);
    painter->save();

    QFont bold = option.font;
    bold.setBold(true);
    QFont small = option.font;
    // Never below 7 points. A font sized in pixels reports a point size of -1 and so ends up at 7
    // as well.
    small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));

    // Month over year, in a column of their own.
    const QRect dateColumn(rect.left(), rect.top(), 48, rect.height());
    painter->setFont(bold);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(dateColumn.adjusted(0, 0, 0, -rect.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(CategoryLogListModel::MonthRole).toString());
    painter->setFont(small);
    painter->setPen(secondary);
    painter->drawText(dateColumn.adjusted(0, rect.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(CategoryLogListModel::YearRole).toString());

    // The foreign amount and its flag on the right.
    const QString foreign = index.data(CategoryLogListModel::ForeignRole).toString();
    // The right edge still free, moved left by each thing drawn there. From 300, an amount 60 wide
    // moves it to 236, the flag takes 214 to 235, and the values end before 210. Without a foreign
    // amount it stays at the row's edge and no flag is drawn.
    int right = rect.right();
    if (!foreign.isEmpty()) {
        const int width = QFontMetrics(option.font).horizontalAdvance(foreign) + 6;
        painter->setFont(option.font);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(QRect(right - width, rect.top(), width, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                          foreign);
        right -= width + 4;
        const QString currency = index.data(CategoryLogListModel::FlagRole).toString();
        const QRect flag(right - 22, rect.center().y() - 9, 22, 18);
        CurrencyFlag::paint(painter, flag.adjusted(2, 1, -2, -1), currency);
        right -= 26;
    }

    const QRect values(dateColumn.right() + 12, rect.top(), right - dateColumn.right() - 12, rect.height());
    QFont amountFont = option.font;
    // An uncounted value is set apart by both italics and its own colour.
    const bool uncounted = index.data(CategoryLogListModel::UncountedRole).toBool();
    amountFont.setItalic(uncounted);
    painter->setFont(amountFont);
    painter->setPen(uncounted ? NamedColors::color(QStringLiteral("UncountedText"), option.widget)
                              : palette.color(QPalette::Text));
    painter->drawText(values.adjusted(0, 0, 0, -rect.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(CategoryLogListModel::AmountRole).toString());
    const QString change = index.data(CategoryLogListModel::ChangeRole).toString();
    // With no change to show, the lower half stays blank and the amount keeps its place in the
    // upper half.
    if (!change.isEmpty()) {
        painter->setFont(small);
        painter->setPen(secondary);
        painter->drawText(values.adjusted(0, rect.height() / 2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, change);
    }
    painter->restore();
}
