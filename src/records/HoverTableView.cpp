/*
 * Paints a table in layers: row views draw background, selection and separator on the viewport,
 * then Qt draws its items over them. Row views come from a factory on first use, are kept by row
 * number, and are dropped when the model is replaced, resets, changes its layout or gains or loses
 * rows, since a number may then mean another row. Hover comes both from moves over the viewport
 * and from Enter events of cell widgets, and ends in the row views. Selection stays in Qt's
 * selection model, which painting and the keyboard handling read back.
 */
#include "records/HoverTableView.h"

#include "widgets/NamedColors.h"
#include "records/NWTableRowView.h"
#include "records/RowSeparator.h"

#include <QApplication>
#include <QChildEvent>
#include <QEnterEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

HoverTableView::HoverTableView(QWidget *parent)
    : QTableView(parent)
{
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Without tracking, moves arrive only while a button is held, and the hover would not follow
    // the pointer.
    setMouseTracking(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    applySelectionPalette();
    // Cell widgets become children of the viewport, so watching it for added children is how each
    // cell gets its own filter.
    viewport()->installEventFilter(this);
    m_factory = [](int) { return std::make_unique<NWTableRowView>(); };
}

void HoverTableView::applySelectionPalette()
{
    // Rows draw their own selection box; the cells keep their own colours on it, the text
    // colour of the current look (taken again at every change of look).
    QPalette colours = palette();
    // Read from the parent, since this table's own palette still holds the colours set here for
    // the earlier look.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::HighlightedText, inherited.color(QPalette::Text));
    if (colours == palette())
        return;
    // setPalette() sends a palette change straight back to changeEvent(); the flag keeps that from
    // starting this method again.
    m_applyingPalette = true;
    setPalette(colours);
    m_applyingPalette = false;
}

void HoverTableView::changeEvent(QEvent *event)
{
    if (!m_applyingPalette
        && NamedColors::isPaletteChange(event))
        applySelectionPalette();
    QTableView::changeEvent(event);
}

void HoverTableView::setRowViewFactory(RowViewFactory factory)
{
    m_factory = std::move(factory);
    dropRowViews();
}

void HoverTableView::setModel(QAbstractItemModel *newModel)
{
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    QTableView::setModel(newModel);
    dropRowViews();
    if (!newModel)
        return;
    // Connected after QTableView::setModel(), whose own slots therefore run first: the layout
    // forced here works on a view that has already taken in the reset.
    connect(newModel, &QAbstractItemModel::modelReset, this, [this] {
        dropRowViews();
        // Laid out now rather than in a later turn: the next paint then has the rows' final
        // width (the scroll bar that a long history brings shown already) and draws them
        // once, not once at the old width and again at the new.
        executeDelayedItemsLayout();
    });
    connect(newModel, &QAbstractItemModel::layoutChanged, this, &HoverTableView::dropRowViews);
    connect(newModel, &QAbstractItemModel::rowsInserted, this, &HoverTableView::dropRowViews);
    connect(newModel, &QAbstractItemModel::rowsRemoved, this, &HoverTableView::dropRowViews);
}

void HoverTableView::dropRowViews()
{
    // Row views are remade for the rows as they now are; the pointer is found again by the
    // next move.
    m_rowViews.clear();
    // Were the old number kept, a pointer still on row 3 would look like no change to
    // setHoveredRow(), and the new view of row 3 would never be told.
    m_hoveredRow = -1;
    viewport()->update();
}

TableRowView *HoverTableView::rowView(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()) || !m_factory)
        return nullptr;
    // Slots up to the row are added empty: asking for row 5 first gives six slots, of which only
    // the last is filled. The table owns the views, so a returned pointer is good only until
    // dropRowViews().
    if (m_rowViews.size() <= std::size_t(row))
        m_rowViews.resize(row + 1);
    if (!m_rowViews[row]) {
        m_rowViews[row] = m_factory(row);
        if (m_rowViews[row]) {
            // The row's position is looked up when the request is made, not now, so the right
            // strip is repainted after scrolling.
            m_rowViews[row]->setUpdateRequest([this, row] {
                viewport()->update(0, rowViewportPosition(row), viewport()->width(), QTableView::rowHeight(row));
            });
        }
    }
    return m_rowViews[row].get();
}

void HoverTableView::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    // rowView() gives nullptr for -1, so coming from no row or going to none needs no case of its
    // own.
    if (TableRowView *old = rowView(m_hoveredRow))
        old->setMouseInside(false);
    m_hoveredRow = row;
    if (TableRowView *now = rowView(row))
        now->setMouseInside(true);
}

void HoverTableView::setDrawsEmptyRowSeparators(bool on)
{
    m_drawsEmptyRowSeparators = on;
    viewport()->update();
}

int HoverTableView::rowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int HoverTableView::yPositionPastLastRow() const
{
    const int rows = model() ? model()->rowCount(rootIndex()) : 0;
    if (rows == 0)
        return 0;
    // Counted from the viewport's top, so scrolling lowers it: ten rows of 20 scrolled by 50 end
    // at 130 + 20 = 150. It can exceed the viewport's height.
    return rowViewportPosition(rows - 1) + QTableView::rowHeight(rows - 1);
}

QList<int> HoverTableView::emptyRowSeparatorPositions(int height) const
{
    QList<int> positions;
    // A step of at least 1 keeps the loop below from running forever if the row height is 0.
    const int step = qMax(1, rowHeight());
    // With the last row ending at 60, rows of 20 and a height of 130, the positions are 80, 100
    // and 120.
    for (int y = yPositionPastLastRow() + step; y < height; y += step)
        positions.append(y);
    return positions;
}

void HoverTableView::setRowSelected(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return;
    selectionModel()->select(model()->index(row, 0, rootIndex()),
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the keyboard's cursor along, so that the next arrow key goes on from this row;
    // NoUpdate leaves the selection just made as it is.
    selectionModel()->setCurrentIndex(model()->index(row, 0, rootIndex()), QItemSelectionModel::NoUpdate);
}

int HoverTableView::selectedRow() const
{
    if (!selectionModel())
        return -1;
    const QModelIndexList rows = selectionModel()->selectedRows();
    int first = -1;
    // The selected rows come in no promised order, so the smallest is sought: 4 and then 2 gives
    // 2.
    for (const QModelIndex &index : rows)
        first = first < 0 ? index.row() : qMin(first, index.row());
    return first;
}

bool HoverTableView::showsFocusMark() const
{
    return hasFocus() && selectedRow() < 0;
}

void HoverTableView::keyPressEvent(QKeyEvent *event)
{
    // Arrow keys can carry the keypad modifier, on macOS as a matter of course, so it does not
    // count; with Shift or Control held the key goes to Qt.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const int key = event->key();
    const bool vertical = key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown
                       || key == Qt::Key_PageUp || key == Qt::Key_Home;
    if (plain && vertical && model() && selectedRow() < 0) {
        const int rows = model()->rowCount(rootIndex());
        int first = 0;
        // With rows 0 and 1 hidden this stops at 2; with every row hidden it reaches the row count
        // and the key is left to Qt.
        while (first < rows && isRowHidden(first))
            ++first;
        if (first < rows) {
            setRowSelected(first);
            scrollTo(model()->index(first, 0, rootIndex()));
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void HoverTableView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    viewport()->update();
}

void HoverTableView::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
}

void HoverTableView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // The focus mark comes or goes around the whole table, not only the rows that changed.
    viewport()->update();
}

void HoverTableView::drawFocusMark()
{
    // The accent of the look around the rows; the table's own highlight is see-through, as
    // its rows draw their selection themselves.
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(inherited.color(QPalette::Active, QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole stroke inside
    // the viewport.
    painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 3, 3);
}

void HoverTableView::paintEvent(QPaintEvent *event)
{
    {
        // This painter must end with its block, as QTableView::paintEvent() opens its own on the
        // same viewport.
        QPainter painter(viewport());
        const int width = viewport()->width();
        const int rows = model() ? model()->rowCount(rootIndex()) : 0;
        // rowAt() gives -1 when no row lies at the top edge; otherwise the rows scrolled off above
        // are skipped.
        const int first = qMax(0, rowAt(0));
        for (int row = first; row < rows; ++row) {
            const int y = rowViewportPosition(row);
            if (y > viewport()->height())
                break;
            TableRowView *view = rowView(row);
            if (!view || isRowHidden(row))
                continue;
            const QRectF bounds(0, y, width, QTableView::rowHeight(row));
            view->drawBackgroundInRect(painter, bounds);
            if (selectionModel() && selectionModel()->isRowSelected(row, rootIndex()))
                view->drawSelectionInRect(painter, bounds, m_highlightsSelection);
            view->drawSeparatorInRect(painter, bounds);
        }
        if (m_drawsEmptyRowSeparators) {
            for (int y : emptyRowSeparatorPositions(viewport()->height()))
                drawRowSeparator(painter, QRectF(0, y, width, 1));
        }
    }
    QTableView::paintEvent(event);
    // Drawn last, so that the table's items do not paint over the mark.
    if (showsFocusMark())
        drawFocusMark();
}

void HoverTableView::mouseMoveEvent(QMouseEvent *event)
{
    setHoveredRow(rowAt(event->position().toPoint().y()));
    QTableView::mouseMoveEvent(event);
}

bool HoverTableView::viewportEvent(QEvent *event)
{
    // No further move tells that the pointer has gone, so the highlight is cleared here.
    if (event->type() == QEvent::Leave)
        setHoveredRow(-1);
    return QTableView::viewportEvent(event);
}

void HoverTableView::watchChild(QObject *child)
{
    // A child can be announced while still being constructed, so nothing more than its being a
    // widget is asked. Installing the filter again on the same child does not double it.
    if (child->isWidgetType())
        child->installEventFilter(this);
}

bool HoverTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        if (event->type() == QEvent::ChildAdded)
            watchChild(static_cast<QChildEvent *>(event)->child());
    } else if (event->type() == QEvent::Enter && watched->isWidgetType()) {
        // The pointer came onto a cell widget, which keeps the moves from the viewport.
        const auto *cell = static_cast<QWidget *>(watched);
        // The cell's geometry is in viewport coordinates, as rowAt() expects. With rows of 20, a
        // cell from 40 to 59 has its centre at 49, which is row 2.
        setHoveredRow(rowAt(cell->geometry().center().y()));
    }
    return QTableView::eventFilter(watched, event);
}

void HoverTableView::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // The area under the last row shows more or fewer separators.
    viewport()->update(0, yPositionPastLastRow(), viewport()->width(), viewport()->height());
}
