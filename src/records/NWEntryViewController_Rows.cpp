// The record editor's category tables: their cells, and the edits that come back from the
// cells' value and rate fields.
#include "records/NWEntryViewController.h"

#include "platform/Notification.h"
#include "records/HoverEditTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "widgets/CurrencyFlag.h"
#include "widgets/NumberField.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStandardItemModel>
#include <limits>
#include <utility>

using Side = RecordEditorModel::Side;

HoverEditTableView *NWEntryViewController::tableFor(Side side) const
{
    return side == Side::Assets ? m_assetsTableView : m_liabilitiesTableView;
}

NWCategoryLogCellView *NWEntryViewController::cellAt(Side side, int row) const
{
    fillAllRows();
    const HoverEditTableView *table = tableFor(side);
    return table ? table->cellAt(row) : nullptr;
}

bool NWEntryViewController::allRowsFilled() const
{
    for (Side side : {Side::Assets, Side::Liabilities}) {
        const HoverEditTableView *table = tableFor(side);
        if (table && m_filledRows[int(side)] < table->model()->rowCount())
            return false;
    }
    return true;
}

std::optional<Side> NWEntryViewController::sideOfTable(QObject *table) const
{
    if (table && table == m_assetsTableView)
        return Side::Assets;
    if (table && table == m_liabilitiesTableView)
        return Side::Liabilities;
    return std::nullopt;
}

void NWEntryViewController::reloadCategoryTable(Side side, int rowsAtOnce)
{
    // The table's rows are reused as they are: only a change in the number of categories
    // removes rows (and their cells) or adds rows. Only the rows an opening can show are
    // filled now, and given cells where the pool has not made them yet: filling, or making,
    // some two hundred at once would hold the opening for many frames, so the rest follow
    // in the next turns, before anyone can scroll to them.
    QStandardItemModel *rows = side == Side::Assets ? m_assetRows : m_liabilityRows;
    HoverEditTableView *table = tableFor(side);
    const int count = int(m_model->categories(side).size());
    if (rows->rowCount() != count)
        rows->setRowCount(count);
    const int now = std::min(count, rowsAtOnce);
    for (int row = 0; row < now; ++row)
        fillCell(side, row, madeCell(table, row));
    m_filledRows[int(side)] = now;
    table->updateGeometry();
}

NWCategoryLogCellView *NWEntryViewController::madeCell(HoverEditTableView *table, int row) const
{
    if (NWCategoryLogCellView *cell = table->cellAt(row))
        return cell;
    auto *cell = new NWCategoryLogCellView(table->viewport());
    table->setCell(row, cell);
    // Its value field joins the window's focus chain at the end: put in order once every
    // row has its cell.
    m_cellsOutOfChainOrder = true;
    return cell;
}

bool NWEntryViewController::fillMoreRows(int rows, qint64 budgetNs) const
{
    QElapsedTimer spent;
    spent.start();
    bool filledAny = false;
    for (Side side : {Side::Assets, Side::Liabilities}) {
        HoverEditTableView *table = tableFor(side);
        if (!table)
            continue;
        int &filled = m_filledRows[int(side)];
        const int count = table->model()->rowCount();
        if (filled >= count)
            continue;
        // Up to `rows` rows, and, where their cells are still to be made, until the budget is
        // spent (one row at least).
        const int until = filled + std::min(rows, count - filled);
        for (const int first = filled; filled < until && (filled == first || spent.nsecsElapsed() < budgetNs);
             ++filled)
            fillCell(side, filled, madeCell(table, filled));
        filledAny = true;
        break;
    }
    if (allRowsFilled() && std::exchange(m_cellsOutOfChainOrder, false))
        orderTabChain();
    return filledAny;
}

void NWEntryViewController::fillRowsInSight()
{
    for (Side side : {Side::Assets, Side::Liabilities}) {
        HoverEditTableView *table = tableFor(side);
        if (!table)
            continue;
        // Cells made before the table was laid out were shown for the viewport's size then.
        table->parkCellsOutOfSight();
        const int count = table->model()->rowCount();
        // The row at the viewport's last pixel is the last in sight; none there, all are.
        // The first row is made in any case: the keyboard starts there.
        const int height = table->viewport()->height();
        const int last = height > 0 ? table->rowAt(height - 1) : -1;
        const int inSight = height <= 0 ? 1 : last < 0 ? count : last + 1;
        int &filled = m_filledRows[int(side)];
        for (; filled < std::min(count, inSight); ++filled)
            fillCell(side, filled, madeCell(table, filled));
    }
    // The popover walks the chain for a first control as it shows.
    if (std::exchange(m_cellsOutOfChainOrder, false))
        orderTabChain();
}

void NWEntryViewController::fillAllRows() const
{
    while (fillMoreRows(std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max())) {
    }
}

void NWEntryViewController::fillCell(Side side, int row, NWCategoryLogCellView *cell) const
{
    fillCellFrom(*m_model, side, row, cell);
}

void NWEntryViewController::fillCellFrom(RecordEditorModel &model, Side side, int row, NWCategoryLogCellView *cell)
{
    const RecordEditorModel::CellContent content = model.cellContent(side, row);
    cell->setAsAsset(side == Side::Assets);
    cell->setCategoryID(model.records(side).value(row).categoryID);
    cell->categoryLabel()->setText(content.categoryName);
    cell->setPrepulated(content.prePopulated);
    // A field given its own text again still lays it out anew; most rows of a refill
    // show what they showed at the last opening.
    NumberField::show(cell->valueLabel(), content.valueText);
    cell->valueLabel()->setShorterForms(model.valueShorterForms(side, row));
    NumberField::show(cell->exchangeRateField(), content.rateText);
    cell->exchangeRateField()->setEnabled(content.rateEnabled);
    cell->setValueUnread(content.valueUnread, content.valueProblem);
    cell->setRateUnread(content.rateUnread, content.rateProblem);
    cell->setUncounted(content.uncounted);
    CurrencyFlag::show(cell->currencyFlag(), content.flagCurrency, NWCategoryLogCellView::FlagSize);
}

std::optional<NWEntryViewController::EditedRow>
NWEntryViewController::editedRow(const platform::Notification &notification) const
{
    const std::optional<Side> side = sideOfTable(notification.objectPointer());
    if (!side)
        return std::nullopt;
    HoverEditTableView *table = tableFor(*side);
    // The row is the one whose field ended editing; a poster that names no field falls back
    // to the table's selected row.
    QObject *field = notification.userInfo.value(QStringLiteral("OBJ")).value<QObject *>();
    NWCategoryLogCellView *cell = nullptr;
    for (QObject *object = field; object && !cell; object = object->parent())
        cell = qobject_cast<NWCategoryLogCellView *>(object);
    if (!field) {
        const int selected = table->selectedRow();
        cell = table->cellAt(selected < 0 ? 0 : selected);
    }
    if (!cell)
        return std::nullopt;
    const int row = m_model->rowForCategoryID(*side, cell->categoryID());
    if (row < 0 || table->cellAt(row) != cell)
        return std::nullopt;
    return EditedRow{*side, row, table, cell};
}

void NWEntryViewController::showEditedRow(const EditedRow &edited, const RecordEditorModel::RateField &rate)
{
    NumberField::show(edited.cell->valueLabel(), m_model->valueText(edited.side, edited.row));
    edited.cell->valueLabel()->setShorterForms(m_model->valueShorterForms(edited.side, edited.row));
    edited.cell->exchangeRateField()->setEnabled(rate.enabled);
    if (rate.text)
        NumberField::show(edited.cell->exchangeRateField(), *rate.text);
    const EntryCategoryValue &row = m_model->records(edited.side)[edited.row];
    // A row passed through without an edit still shows that it was copied from the last month.
    edited.cell->setPrepulated(row.prePopulated);
    edited.cell->setValueUnread(row.unreadValueText.has_value(), row.unreadValueProblem);
    edited.cell->setRateUnread(row.unreadRateText.has_value(), row.unreadRateProblem);
    edited.cell->setUncounted(m_model->isUncounted(row));
    updateTotalsLabels();
}

std::optional<NWEntryViewController::EditedRow>
NWEntryViewController::finishedEditRow(const platform::Notification &notification)
{
    std::optional<EditedRow> edited = editedRow(notification);
    if (!edited) {
        m_model->updateTotals();
        updateTotalsLabels();
        return std::nullopt;
    }
    edited->cell->exchangeRateField()->setEnabled(false);
    return edited;
}

void NWEntryViewController::categoryValueEditFinished(const platform::Notification &notification)
{
    const std::optional<EditedRow> edited = finishedEditRow(notification);
    if (!edited)
        return;
    showEditedRow(*edited, m_model->applyValueEdit(edited->side, edited->row, edited->cell->valueLabel()->text()));

    RecordEditorModel::Movement movement = RecordEditorModel::Movement::None;
    if (notification.userInfo.contains(QStringLiteral("TAB")))
        movement = RecordEditorModel::Movement::Tab;
    else if (notification.userInfo.contains(QStringLiteral("SHIFTTAB")))
        movement = RecordEditorModel::Movement::ShiftTab;
    if (movement == RecordEditorModel::Movement::None)
        return;
    const int next = m_model->nextEditRow(edited->side, edited->row, movement);
    if (next >= 0) {
        edited->table->startEditModeForRow(next);
        edited->table->scrollTo(edited->table->model()->index(next, 0));
    } else {
        // Past the table's last row (or before its first) the keyboard goes on to the next
        // control: the liabilities after the assets, then the note.
        moveFocusFrom(edited->cell->valueLabel(), movement == RecordEditorModel::Movement::Tab);
    }
}

void NWEntryViewController::tableTextFieldEditFinished(const platform::Notification &notification)
{
    const std::optional<EditedRow> edited = finishedEditRow(notification);
    if (!edited)
        return;
    // The rate field never moves the keyboard to another row.
    NWNonTabTableTextField *rate = edited->cell->exchangeRateField();
    showEditedRow(*edited, m_model->applyRateEdit(edited->side, edited->row, edited->cell->valueLabel()->text(),
                                                  rate->text(), NumberField::shownText(rate)));
}
