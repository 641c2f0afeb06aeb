#include "records/HoverEditTableView.h"

#include "records/NWCategoryLogCellView.h"
#include "records/NWTableTextField.h"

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

bool HoverEditTableView::focusValueField(int row)
{
    NWCategoryLogCellView *cell = cellAt(row);
    if (!cell)
        return false;
    NWTableTextField *field = cell->valueLabel();
    if (field->isReadOnly() || !field->isEnabled())
        return false;
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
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
