#include "records/HoverEditTableView.h"

#include "records/NWCategoryLogCellView.h"
#include "records/NWTableTextField.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

HoverEditTableView::HoverEditTableView(QWidget *parent)
    : HoverTableView(parent)
{
}

NWCategoryLogCellView *HoverEditTableView::cellAt(int row) const
{
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex()))
        return nullptr;
    return qobject_cast<NWCategoryLogCellView *>(indexWidget(model()->index(row, 0, rootIndex())));
}

int HoverEditTableView::cellsMade() const
{
    int row = 0;
    while (cellAt(row))
        ++row;
    return row;
}

void HoverEditTableView::setCell(int row, NWCategoryLogCellView *cell)
{
    // Whether the row lies in sight, read from the rows' heights as they are: visualRect()
    // would first lay out the whole table, every cell placed again, at each cell placed (the
    // square of the rows at an opening that places them all). The layout due places the cells.
    const int top = rowViewportPosition(row);
    const int height = QTableView::rowHeight(row);
    const bool outOfSight = isRowHidden(row) || top + height <= 0 || top >= viewport()->height();
    // At its row already when the table shows it: a cell given to a table on view, out of
    // sight, then asks for no paint of the rows in sight as it shows and hides again.
    cell->setGeometry(0, top, viewport()->width(), height);
    setIndexWidget(model()->index(row, 0, rootIndex()), cell);
    if (outOfSight)
        cell->hide();
}

void HoverEditTableView::parkCellsOutOfSight()
{
    const QRect sight = viewport()->rect();
    for (int row = 0; model() && row < model()->rowCount(rootIndex()); ++row) {
        NWCategoryLogCellView *cell = cellAt(row);
        if (cell && !cell->isHidden() && !cell->isAncestorOf(QApplication::focusWidget()) &&
            !visualRect(model()->index(row, 0, rootIndex())).intersects(sight))
            cell->hide();
    }
}

void HoverEditTableView::updateEditorGeometries()
{
    // In place of Qt's own, which shows every row's cell wherever the row is: the cells of
    // the rows in sight are shown, and every shown cell follows its row.
    const QRect sight = viewport()->rect();
    for (int row = 0; model() && row < model()->rowCount(rootIndex()); ++row) {
        NWCategoryLogCellView *cell = cellAt(row);
        if (!cell)
            continue;
        const QRect place = visualRect(model()->index(row, 0, rootIndex()));
        if (!cell->isHidden()) {
            cell->setGeometry(place);
        } else if (place.intersects(sight)) {
            cell->setGeometry(place);
            cell->show();
        }
    }
}

void HoverEditTableView::scrollContentsBy(int dx, int dy)
{
    HoverTableView::scrollContentsBy(dx, dy);
    updateEditorGeometries();
}

bool HoverEditTableView::focusValueField(int row)
{
    NWCategoryLogCellView *cell = cellAt(row);
    if (!cell)
        return false;
    // The keyboard goes to a row in sight, its cell shown.
    if (cell->isHidden())
        scrollTo(model()->index(row, 0, rootIndex()));
    NWTableTextField *field = cell->valueLabel();
    if (field->isReadOnly() || !field->isEnabled())
        return false;
    field->takeKeyboardSelectingAll(Qt::OtherFocusReason);
    return true;
}

void HoverEditTableView::startEditModeForRow(int row)
{
    if (!model() || row >= model()->rowCount(rootIndex()))
        return;
    if (focusValueField(row))
        setRowSelected(row);
}

QSize HoverEditTableView::sizeHint() const
{
    const int rows = model() ? std::max(1, model()->rowCount(rootIndex())) : 1;
    return QSize(HoverTableView::sizeHint().width(), rows * rowHeight() + 2 * frameWidth());
}

QSize HoverEditTableView::minimumSizeHint() const
{
    const int rows = model() ? std::clamp(model()->rowCount(rootIndex()), 1, 2) : 1;
    return QSize(HoverTableView::minimumSizeHint().width(), rows * rowHeight() + 2 * frameWidth());
}

void HoverEditTableView::mousePressEvent(QMouseEvent *event)
{
    HoverTableView::mousePressEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        focusValueField(row);
}

HoverEditTableView2::HoverEditTableView2(QWidget *parent)
    : HoverEditTableView(parent)
{
    setDrawsEmptyRowSeparators(false);
}
