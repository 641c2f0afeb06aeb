#include "categories/NWCategoryCellView.h"

#include "categories/CategoryRoles.h"
#include "model/QLX_Tags.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"
#include "widgets/TokenAttachmentCell.h"

#include <QApplication>
#include <QPainter>

namespace {
constexpr int kMargin = 10;
constexpr int kFlagWidth = 22;
} // namespace

QRect NWCategoryCellView::nameRect(const QRect &rect, int valueWidth)
{
    return QRect(rect.left() + kMargin, rect.top() + 5, rect.width() - 2 * kMargin - valueWidth, 17);
}

QRect NWCategoryCellView::descRect(const QRect &rect, int valueWidth)
{
    return QRect(rect.left() + kMargin, rect.top() + 22, rect.width() - 2 * kMargin - valueWidth, 15);
}

QRect NWCategoryCellView::tokenRect(const QRect &rect)
{
    return QRect(rect.left() + kMargin, rect.top() + 38, rect.width() - 2 * kMargin, 16);
}

QSize NWCategoryCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, however wide the list is.
    Q_UNUSED(option);
    return QSize(1, RowHeight);
}

void NWCategoryCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const QWidget *widget = option.widget;
    const QPalette palette = widget ? widget->palette() : QApplication::palette();
    painter->save();

    // Right side: the value, and the flag left of it.
    QFont valueFont = option.font;
    const QString value = index.data(CategoryRoles::ValueText).toString();
    const QString currency = index.data(CategoryRoles::FlagCurrency).toString();
    const QFontMetrics valueMetrics(valueFont);
    const int valueWidth = value.isEmpty() ? 0 : valueMetrics.horizontalAdvance(value) + 8;
    int rightWidth = valueWidth;
    if (!value.isEmpty()) {
        painter->setFont(valueFont);
        painter->setPen(palette.color(QPalette::Text));
        painter->drawText(QRect(rect.right() - kMargin - valueWidth, rect.top() + 5, valueWidth, 17),
                          Qt::AlignRight | Qt::AlignVCenter, value);
    }
    if (!currency.isEmpty()) {
        const QRect flagRect(rect.right() - kMargin - rightWidth - kFlagWidth, rect.top() + 4, kFlagWidth, 19);
        CurrencyFlag::paint(painter, flagRect.adjusted(2, 1, -2, -1), currency);
        rightWidth += kFlagWidth + 4;
    }

    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(palette.color(QPalette::Text));
    const QRect name = nameRect(rect, rightWidth);
    painter->drawText(name, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(index.data(CategoryRoles::Name).toString(), Qt::ElideRight,
                                                        name.width()));
    QFont descFont = option.font;
    descFont.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
    painter->setFont(descFont);
    painter->setPen(NamedColors::color(QStringLiteral("SecondaryText"), widget));
    const QRect desc = descRect(rect, rightWidth);
    painter->drawText(desc, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(descFont).elidedText(index.data(CategoryRoles::Desc).toString(), Qt::ElideRight,
                                                        desc.width()));

    const QStringList tokens = index.data(CategoryRoles::Tokens).toStringList();
    if (!tokens.isEmpty()) {
        TokenAttachmentCell::paintTokens(*painter, tokenRect(rect), tokens,
                                         index.data(CategoryRoles::Tags).value<QList<QLX_TagsPtr>>(),
                                         NamedColors::color(QStringLiteral("SecondaryText"), widget));
    }
    painter->restore();
}
