/*
 * Paints one category row and supplies its tooltips. paint() puts the value at the right, the flag
 * to its left, the name and description in the width that remains, and a line of tokens beneath.
 * parts() works out the areas, fonts and shortened texts for both paint() and helpEvent(), so a
 * tooltip is decided from the same texts that are drawn. No row state is kept between calls; the
 * content comes from the index's roles.
 */
#include "categories/NWCategoryCellView.h"

#include "categories/CategoryRoles.h"
#include "model/QLX_Tags.h"
#include "platform/FittedFigure.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"
#include "widgets/TokenAttachmentCell.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int kMargin = 10;
constexpr int kFlagWidth = 22;

// The room the value and the flag take at the right of a row.
int valueSideWidth(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Has to cover the room paint() uses, or the name would run under the value or the flag. A
    // value 50 pixels wide takes 58 and a flag another 26, so 84 in all; with neither it is 0.
    const QString value = index.data(CategoryRoles::ValueText).toString();
    int width = value.isEmpty() ? 0 : QFontMetrics(option.font).horizontalAdvance(value) + 8;
    if (!index.data(CategoryRoles::FlagCurrency).toString().isEmpty())
        width += kFlagWidth + 4;
    return width;
}
} // namespace

// In a row 400 wide with 84 taken at the right, the name gets 400 - 20 - 84 = 296 pixels, from 10
// to 306; paint() then puts the flag at 309 and the value at 331.
QRect NWCategoryCellView::nameRect(const QRect &rect, int valueWidth)
{
    return QRect(rect.left() + kMargin, rect.top() + 5, rect.width() - 2 * kMargin - valueWidth, 17);
}

QRect NWCategoryCellView::descRect(const QRect &rect, int valueWidth)
{
    return QRect(rect.left() + kMargin, rect.top() + 22, rect.width() - 2 * kMargin - valueWidth, 15);
}

// Takes the full width, since the value and flag end above it: the flag's area stops 23 pixels
// below the row's top and this line starts at 38.
QRect NWCategoryCellView::tokenRect(const QRect &rect)
{
    return QRect(rect.left() + kMargin, rect.top() + 38, rect.width() - 2 * kMargin, 16);
}

QSize NWCategoryCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, however wide the list is.
    Q_UNUSED(option);
    // The token line ends 54 pixels below the row's top, so RowHeight needs at least that.
    return QSize(1, RowHeight);
}

void NWCategoryCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const QWidget *widget = option.widget;
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    // The view paints row after row with the same painter, so the font and pen set here must not
    // leak into the next.
    painter->save();

    // Right side: the value, and the flag left of it.
    QFont valueFont = option.font;
    const QString value = index.data(CategoryRoles::ValueText).toString();
    const QString currency = index.data(CategoryRoles::FlagCurrency).toString();
    const QFontMetrics valueMetrics(valueFont);
    const int valueWidth = value.isEmpty() ? 0 : valueMetrics.horizontalAdvance(value) + 8;
    const int rightWidth = valueWidth;
    if (!value.isEmpty()) {
        painter->setFont(valueFont);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(QRect(rect.right() - kMargin - valueWidth, rect.top() + 5, valueWidth, 17),
                          Qt::AlignRight | Qt::AlignVCenter, value);
    }
    if (!currency.isEmpty()) {
        // Without a value rightWidth is 0, and the flag moves right to the margin.
        const QRect flagRect(rect.right() - kMargin - rightWidth - kFlagWidth, rect.top() + 4, kFlagWidth, 19);
        CurrencyFlag::paint(painter, flagRect.adjusted(2, 1, -2, -1), currency);
    }

    const Parts drawn = parts(option, index);
    painter->setFont(drawn.nameFont);
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(drawn.name, Qt::AlignLeft | Qt::AlignVCenter, drawn.shownName);
    painter->setFont(drawn.descFont);
    painter->setPen(NamedColors::color(QStringLiteral("SecondaryText"), widget));
    painter->drawText(drawn.desc, Qt::AlignLeft | Qt::AlignVCenter, drawn.shownDesc);

    const QStringList tokens = index.data(CategoryRoles::Tokens).toStringList();
    if (!tokens.isEmpty()) {
        TokenAttachmentCell::paintTokens(*painter, tokenRect(rect), tokens,
                                         index.data(CategoryRoles::Tags).value<QList<QLX_TagsPtr>>(),
                                         NamedColors::color(QStringLiteral("SecondaryText"), widget));
    }
    painter->restore();
}

NWCategoryCellView::Parts NWCategoryCellView::parts(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Parts parts;
    const int rightWidth = valueSideWidth(option, index);
    parts.nameFont = option.font;
    parts.nameFont.setBold(true);
    parts.descFont = option.font;
    // One point smaller than the row's font but never below 7: 9 gives 8, 7.5 gives 7.
    parts.descFont.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
    parts.name = nameRect(option.rect, rightWidth);
    parts.desc = descRect(option.rect, rightWidth);
    parts.shownName = FittedFigure::elidedByCharacters(index.data(CategoryRoles::Name).toString(), parts.nameFont,
                                                       parts.name.width());
    parts.shownDesc = FittedFigure::elidedByCharacters(index.data(CategoryRoles::Desc).toString(), parts.descFont,
                                                       parts.desc.width());
    return parts;
}

bool NWCategoryCellView::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Parts drawn = parts(option, index);
    const QString name = index.data(CategoryRoles::Name).toString();
    const QString desc = index.data(CategoryRoles::Desc).toString();
    QString whole;
    // The name and description get a tooltip only when the shown text differs from the whole one,
    // that is, when it was shortened.
    if (drawn.name.contains(event->pos()) && drawn.shownName != name)
        whole = name;
    else if (drawn.desc.contains(event->pos()) && drawn.shownDesc != desc)
        whole = desc;
    else if (tokenRect(option.rect).contains(event->pos()))
        whole = TokenAttachmentCell::shortenedTokenAt(tokenRect(option.rect),
                                                      index.data(CategoryRoles::Tokens).toStringList(), event->pos());
    if (whole.isEmpty()) {
        // Takes down a tooltip still showing for another spot before the base class gets its turn.
        QToolTip::hideText();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), whole, view);
    return true;
}
