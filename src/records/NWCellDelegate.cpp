#include "records/NWCellDelegate.h"

#include "records/NWCellView.h"
#include "records/RecordsTableModel.h"
#include "widgets/FigureLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <cstdlib>
#include <utility>

namespace {

// Rows drawn and kept: a screenful of rows several times over, so that a resize, a repaint
// under a popover or a return to the page draws from the kept pictures.
constexpr int KeptRows = 48;

// `cell` showing `fields`, laid out at `size`.
void fillRowCell(NWCellView *cell, const RecordRowText::Fields &fields, const QSize &size)
{
    cell->nwField()->setFigure(fields.nw, fields.nwShorter);
    cell->nwDeltaField()->setFigure(fields.nwDelta, fields.nwDeltaShorter);
    cell->asField()->setFigure(fields.assets, fields.assetsShorter);
    cell->lbField()->setFigure(fields.liabilities, fields.liabilitiesShorter);
    cell->monthField()->setText(fields.month);
    cell->yearField()->setText(fields.year);
    cell->commentField()->setText(fields.comment);
    cell->resize(size);
    // The badge's month and year are laid out too: the cell is never shown, so nothing
    // else would place them before it is drawn or measured.
    for (QWidget *widget : {static_cast<QWidget *>(cell), static_cast<QWidget *>(cell->calendarImageView())})
        if (QLayout *layout = widget->layout())
            layout->activate();
}

// The cell drawn into a picture of its own: a widget rendered straight into the painter of a
// view being painted lands off its row when the window paints into its backing store (the
// painter's redirection offset is applied twice).
QPixmap drawnRowCell(NWCellView *cell, const QSize &size, qreal ratio)
{
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    cell->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    return picture;
}


// The cell made ahead for the next delegate, and how far it got.
struct PreparedCell {
    enum Stage { None, FontsLoaded, Made, Drawn, Taken };
    Stage stage = None;
    NWCellView *cell = nullptr;
};

PreparedCell &preparedCell()
{
    static PreparedCell prepared;
    return prepared;
}

NWCellView *makeCell()
{
    auto *cell = new NWCellView;
    cell->setAttribute(Qt::WA_DontShowOnScreen);
    return cell;
}

} // namespace

bool NWCellDelegate::prepareCellStep()
{
    PreparedCell &prepared = preparedCell();
    switch (prepared.stage) {
    case PreparedCell::None:
        // The faces of the cell's labels a turn each, then the header's.
        if (NWCellView::prepareFontStep())
            return true;
        // The table's header measures this font as it is made.
        QFontMetrics(QApplication::font("QHeaderView")).height();
        prepared.stage = PreparedCell::FontsLoaded;
        return true;
    case PreparedCell::FontsLoaded:
        prepared.cell = makeCell();
        prepared.stage = PreparedCell::Made;
        return true;
    case PreparedCell::Made: {
        // Texts of a record's kind, drawn as a row is: the table's first paint then finds
        // the font engines loaded and the digits' glyphs cached.
        RecordRowText::Fields sample;
        sample.nw = QStringLiteral("$1,234,567.89");
        sample.nwDelta = QStringLiteral("+$12,345.67 (+1.0%)");
        sample.assets = QStringLiteral("$2,345,678.90");
        sample.liabilities = QStringLiteral("-$1,111,111.01");
        sample.month = QStringLiteral("JAN");
        sample.year = QStringLiteral("2024");
        sample.comment = QStringLiteral("Comment");
        const QSize size(320, RowHeight);
        fillRowCell(prepared.cell, sample, size);
        drawnRowCell(prepared.cell, size, qApp->devicePixelRatio());
        prepared.stage = PreparedCell::Drawn;
        return true;
    }
    case PreparedCell::Drawn:
    case PreparedCell::Taken:
        return false;
    }
    return false;
}

void NWCellDelegate::dropPreparedCell()
{
    PreparedCell &prepared = preparedCell();
    delete std::exchange(prepared.cell, nullptr);
    if (prepared.stage != PreparedCell::Taken)
        prepared.stage = PreparedCell::None;
}

NWCellDelegate::NWCellDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    PreparedCell &prepared = preparedCell();
    m_cell = std::exchange(prepared.cell, nullptr);
    if (prepared.stage != PreparedCell::None)
        prepared.stage = PreparedCell::Taken;
    if (!m_cell)
        m_cell = makeCell();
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
    fillRowCell(m_cell, fields, size);
    return m_cell;
}

NWCellView *NWCellDelegate::cellFor(const QModelIndex &index, const QSize &size) const
{
    return fill(fieldsOf(index), size);
}

const NWCellDelegate::Drawn *NWCellDelegate::kept(int row, const RecordRowText::Fields &fields, const QSize &size,
                                                  qreal ratio) const
{
    const auto found = m_drawn.constFind(row);
    if (found != m_drawn.cend() && found->size == size && found->ratio == ratio
        && found->paletteKey == m_cell->palette().cacheKey() && found->fontKey == m_cell->font().key()
        && found->fields == fields)
        return &*found;
    return nullptr;
}

bool NWCellDelegate::keepsPicture(const QModelIndex &index, const QSize &size, qreal ratio) const
{
    return kept(index.row(), fieldsOf(index), size, ratio) != nullptr;
}

void NWCellDelegate::drawAhead(const QModelIndex &index, const QSize &size, qreal ratio) const
{
    if (!size.isEmpty())
        pictureOf(index.row(), fieldsOf(index), size, ratio);
}

const QPixmap &NWCellDelegate::pictureOf(int row, const RecordRowText::Fields &fields, const QSize &size,
                                         qreal ratio) const
{
    if (const Drawn *drawn = kept(row, fields, size, ratio))
        return drawn->picture;

    if (!m_drawn.contains(row) && m_drawn.size() >= KeptRows) {
        // The row furthest from this one is the least likely to be shown again soon.
        auto furthest = m_drawn.begin();
        for (auto it = m_drawn.begin(); it != m_drawn.end(); ++it)
            if (std::abs(it.key() - row) > std::abs(furthest.key() - row))
                furthest = it;
        m_drawn.erase(furthest);
    }
    Drawn &drawn = m_drawn[row];
    drawn = {fields, size, ratio, m_cell->palette().cacheKey(), m_cell->font().key(),
             drawnRowCell(fill(fields, size), size, ratio)};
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
    if (m_textsHeld)
        return;
    painter->drawPixmap(option.rect.topLeft(), pictureOf(index.row(), fieldsOf(index), option.rect.size(), ratio));
}

QSize NWCellDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), RowHeight);
}
