#include "categories/NWTagCellView.h"

#include "categories/MasterListModel.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"

#include <QApplication>
#include <QPainter>

QSize NWTagCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, however wide the list is.
    Q_UNUSED(option);
    return QSize(1, RowHeight);
}

void NWTagCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect.adjusted(10, 3, -10, -3);
    const QPalette palette = option.widget ? option.widget->palette() : QApplication::palette();
    painter->save();
    int left = rect.left();
    const QString image = index.data(MasterListModel::ImageRole).toString();
    if (!image.isEmpty()) {
        ImageStateButton::image(image).paint(painter, QRect(left, rect.center().y() - 10, 20, 20));
        left += 28;
    }
    const QString amount = index.data(MasterListModel::AmountRole).toString();
    const int amountWidth = option.fontMetrics.horizontalAdvance(amount) + 8;
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(QRect(rect.right() - amountWidth, rect.top(), amountWidth, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, amount);

    const int textWidth = rect.right() - amountWidth - left - 6;
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    painter->drawText(QRect(left, rect.top(), textWidth, rect.height() / 2 + 1), Qt::AlignLeft | Qt::AlignBottom,
                      QFontMetrics(bold).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    QFont small = option.font;
    small.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
    painter->setFont(small);
    painter->setPen(NamedColors::color(QStringLiteral("SecondaryText"), option.widget));
    painter->drawText(QRect(left, rect.top() + rect.height() / 2 + 1, textWidth, rect.height() / 2),
                      Qt::AlignLeft | Qt::AlignTop,
                      QFontMetrics(small).elidedText(index.data(MasterListModel::DescRole).toString(), Qt::ElideRight,
                                                     textWidth));
    painter->restore();
}
