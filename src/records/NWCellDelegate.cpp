#include "records/NWCellDelegate.h"

#include "records/NWCellView.h"
#include "records/RecordsTableModel.h"

#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <cstdlib>

namespace {

// Rows drawn and kept: a screenful of rows several times over, so that a resize, a repaint
// under a popover or a return to the page draws from the kept pictures.
constexpr int KeptRows = 48;

bool sameFields(const RecordRowText::Fields &a, const RecordRowText::Fields &b)
{
    return a.nw == b.nw && a.nwDelta == b.nwDelta && a.assets == b.assets && a.liabilities == b.liabilities
        && a.month == b.month && a.year == b.year && a.comment == b.comment;
}

} // namespace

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

RecordRowText::Fields NWCellDelegate::fieldsOf(const QModelIndex &index)
{
    // The records model makes all of a row's texts at once; asking it role by role would
    // format the row seven times.
    if (const auto *records = qobject_cast<const RecordsTableModel *>(index.model()))
        return records->fields(index.row());
    RecordRowText::Fields fields;
    fields.nw = index.data(RecordsTableModel::NetWorthRole).toString();
    fields.nwDelta = index.data(RecordsTableModel::NetWorthDeltaRole).toString();
    fields.assets = index.data(RecordsTableModel::AssetsRole).toString();
    fields.liabilities = index.data(RecordsTableModel::LiabilitiesRole).toString();
    fields.month = index.data(RecordsTableModel::MonthRole).toString();
    fields.year = index.data(RecordsTableModel::YearRole).toString();
    fields.comment = index.data(RecordsTableModel::CommentRole).toString();
    return fields;
}

NWCellView *NWCellDelegate::fill(const RecordRowText::Fields &fields, const QSize &size) const
{
    m_cell->nwField()->setText(fields.nw);
    m_cell->nwDeltaField()->setText(fields.nwDelta);
    m_cell->asField()->setText(fields.assets);
    m_cell->lbField()->setText(fields.liabilities);
    m_cell->monthField()->setText(fields.month);
    m_cell->yearField()->setText(fields.year);
    m_cell->commentField()->setText(fields.comment);
    m_cell->resize(size);
    // The badge's month and year are laid out too: the cell is never shown, so nothing
    // else would place them before it is drawn or measured.
    for (QWidget *widget : {static_cast<QWidget *>(m_cell), static_cast<QWidget *>(m_cell->calendarImageView())})
        if (QLayout *layout = widget->layout())
            layout->activate();
    return m_cell;
}

NWCellView *NWCellDelegate::cellFor(const QModelIndex &index, const QSize &size) const
{
    return fill(fieldsOf(index), size);
}

const QPixmap &NWCellDelegate::pictureOf(int row, const RecordRowText::Fields &fields, const QSize &size,
                                         qreal ratio) const
{
    const qint64 paletteKey = m_cell->palette().cacheKey();
    const QString fontKey = m_cell->font().key();
    const auto kept = m_drawn.constFind(row);
    if (kept != m_drawn.cend() && kept->size == size && kept->ratio == ratio && kept->paletteKey == paletteKey
        && kept->fontKey == fontKey && sameFields(kept->fields, fields))
        return kept->picture;

    if (kept == m_drawn.cend() && m_drawn.size() >= KeptRows) {
        // The row furthest from this one is the least likely to be shown again soon.
        auto furthest = m_drawn.begin();
        for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
            if (std::abs(it.key() - row) > std::abs(furthest.key() - row))
                furthest = it;
        m_drawn.erase(furthest);
    }
    NWCellView *cell = fill(fields, size);
    Drawn &drawn = m_drawn[row];
    drawn = {fields, size, ratio, paletteKey, fontKey, {}};
    // The cell is drawn into a picture of its own: a widget rendered straight into the
    // painter of a view being painted lands off its row when the window paints into its
    // backing store (the painter's redirection offset is applied twice).
    drawn.picture = QPixmap(size * ratio);
    drawn.picture.setDevicePixelRatio(ratio);
    drawn.picture.fill(Qt::transparent);
    cell->render(&drawn.picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return drawn.picture;
}

void NWCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (option.rect.isEmpty())
        return;
    // The row view has drawn the background, hover and selection; the cell adds its texts,
    // which look the same in every state: a row whose texts, size and colours are as last
    // drawn is drawn from its kept picture.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(option.rect.topLeft(), pictureOf(index.row(), fieldsOf(index), option.rect.size(), ratio));
}

QSize NWCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), RowHeight);
}
