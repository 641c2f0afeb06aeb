/*
 * Lays out, paints and explains one two-line row. parts() is the single source of geometry and
 * shortened text: paint() draws what it returns, and helpEvent() calls it again with the same
 * option and index to find which text lies under the mouse and whether it was cut. Nothing is
 * cached between calls, so a layout change belongs in parts(), where drawing and tooltips both
 * pick it up.
 */
#include "categories/NWTagCellView.h"

#include "categories/MasterListModel.h"
#include "platform/FittedFigure.h"
#include "widgets/ImageStateButton.h"
#include "widgets/NamedColors.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

QSize NWTagCellView::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // No width of its own: a row spans the list, however wide the list is.
    Q_UNUSED(option);
    return QSize(1, RowHeight);
}

// The amount takes the width it needs first, and the name and description share what is left. In a
// row 300 wide and 40 high at the origin, the content runs from x 10 to 289. An amount 52 wide
// reserves 60, leaving the texts 289 - 60 - 10 - 6 = 213, or 185 beside a picture.
NWTagCellView::Parts NWTagCellView::parts(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    Parts parts;
    parts.content = option.rect.adjusted(10, 3, -10, -3);
    const QRect &rect = parts.content;
    int left = rect.left();
    if (!index.data(MasterListModel::ImageRole).toString().isEmpty())
        left += 28;
    const QString amount = index.data(MasterListModel::AmountRole).toString();
    const int amountWidth = option.fontMetrics.horizontalAdvance(amount) + 8;
    parts.amount = QRect(rect.right() - amountWidth, rect.top(), amountWidth, rect.height());
    const int textWidth = rect.right() - amountWidth - left - 6;
    // The odd pixel goes to the name: a content height of 34 gives the name 18 and the description
    // 17, starting right below it.
    parts.name = QRect(left, rect.top(), textWidth, rect.height() / 2 + 1);
    parts.desc = QRect(left, rect.top() + rect.height() / 2 + 1, textWidth, rect.height() / 2);
    parts.nameFont = option.font;
    parts.nameFont.setBold(true);
    parts.descFont = option.font;
    // The floor of 7 points also covers a font sized in pixels, whose pointSizeF() is -1.
    parts.descFont.setPointSizeF(std::max(7.0, option.font.pointSizeF() - 1));
    parts.shownName = FittedFigure::elidedByCharacters(index.data(Qt::DisplayRole).toString(), parts.nameFont, textWidth);
    parts.shownDesc = FittedFigure::elidedByCharacters(index.data(MasterListModel::DescRole).toString(),
                                                       parts.descFont, textWidth);
    return parts;
}

void NWTagCellView::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const Parts drawn = parts(option, index);
    const QPalette palette = option.widget ? option.widget->palette() : QApplication::palette();
    painter->save();
    const QString image = index.data(MasterListModel::ImageRole).toString();
    // The picture is 20 wide and parts() moves the texts by 28, so an 8 pixel gap stays between
    // them. Change the two together.
    if (!image.isEmpty())
        ImageStateButton::image(image).paint(painter, QRect(drawn.content.left(), drawn.content.center().y() - 10, 20, 20));
    painter->setPen(palette.color(QPalette::Text));
    // Drawn before the first setFont, so the amount keeps the font the painter came with.
    painter->drawText(drawn.amount, Qt::AlignRight | Qt::AlignVCenter, index.data(MasterListModel::AmountRole).toString());
    painter->setFont(drawn.nameFont);
    painter->drawText(drawn.name, Qt::AlignLeft | Qt::AlignBottom, drawn.shownName);
    painter->setFont(drawn.descFont);
    painter->setPen(NamedColors::color(QStringLiteral("SecondaryText"), option.widget));
    painter->drawText(drawn.desc, Qt::AlignLeft | Qt::AlignTop, drawn.shownDesc);
    painter->restore();
}

bool NWTagCellView::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                              const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const Parts drawn = parts(option, index);
    const QString name = index.data(Qt::DisplayRole).toString();
    const QString desc = index.data(MasterListModel::DescRole).toString();
    QString whole;
    // Comparing the drawn text with the full one tells whether it was shortened; a text that fits
    // gets no tooltip of its own.
    if (drawn.name.contains(event->pos()) && drawn.shownName != name)
        whole = name;
    else if (drawn.desc.contains(event->pos()) && drawn.shownDesc != desc)
        whole = desc;
    if (whole.isEmpty()) {
        // Removes a tip still showing from another text before the base class gets its turn.
        QToolTip::hideText();
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    QToolTip::showText(event->globalPos(), whole, view);
    return true;
}
