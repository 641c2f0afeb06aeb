#include "records/NWCellDelegate.h"

#include "records/NWCellView.h"
#include "records/RecordsTableModel.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPixmap>

NWCellDelegate::NWCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cell(new NWCellView)
{
    m_cell->setAttribute(Qt::WA_DontShowOnScreen);
}

NWCellDelegate::~NWCellDelegate()
{
    delete m_cell;
}

NWCellView *NWCellDelegate::cellFor(const QModelIndex &index, const QSize &size) const
{
    m_cell->nwField()->setText(index.data(RecordsTableModel::NetWorthRole).toString());
    m_cell->nwDeltaField()->setText(index.data(RecordsTableModel::NetWorthDeltaRole).toString());
    m_cell->asField()->setText(index.data(RecordsTableModel::AssetsRole).toString());
    m_cell->lbField()->setText(index.data(RecordsTableModel::LiabilitiesRole).toString());
    m_cell->monthField()->setText(index.data(RecordsTableModel::MonthRole).toString());
    m_cell->yearField()->setText(index.data(RecordsTableModel::YearRole).toString());
    m_cell->commentField()->setText(index.data(RecordsTableModel::CommentRole).toString());
    m_cell->resize(size);
    // The badge's month and year are laid out too: the cell is never shown, so nothing
    // else would place them before it is drawn or measured.
    for (QWidget *widget : {static_cast<QWidget *>(m_cell), static_cast<QWidget *>(m_cell->calendarImageView())})
        if (QLayout *layout = widget->layout())
            layout->activate();
    return m_cell;
}

void NWCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (option.rect.isEmpty())
        return;
    NWCellView *cell = cellFor(index, option.rect.size());
    // The row view has drawn the background, hover and selection; the cell adds its texts.
    // The cell is drawn into a picture of its own first: a widget rendered straight into the
    // painter of a view being painted lands off its row when the window paints into its
    // backing store (the painter's redirection offset is applied twice).
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture(option.rect.size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->drawPixmap(option.rect.topLeft(), picture);
}

QSize NWCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), RowHeight);
}
