// The record editor's category tables: their cells, and the edits that come back from the
// cells' value and rate fields.
#include "records/NWEntryViewController.h"

#include "exchange/Flags.h"
#include "platform/Notification.h"
#include "records/HoverEditTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWNonTabTableTextField.h"
#include "records/NWTableTextField.h"
#include "widgets/ImageStateButton.h"

#include <QLabel>
#include <QStandardItemModel>

using Side = RecordEditorModel::Side;

HoverEditTableView *NWEntryViewController::tableFor(Side side) const
{
    return side == Side::Assets ? m_assetsTableView : m_liabilitiesTableView;
}

NWCategoryLogCellView *NWEntryViewController::cellAt(Side side, int row) const
{
    return tableFor(side)->cellAt(row);
}

std::optional<Side> NWEntryViewController::sideOfTable(QObject *table) const
{
    if (table && table == m_assetsTableView)
        return Side::Assets;
    if (table && table == m_liabilitiesTableView)
        return Side::Liabilities;
    return std::nullopt;
}

void NWEntryViewController::reloadCategoryTable(Side side)
{
    QStandardItemModel *rows = side == Side::Assets ? m_assetRows : m_liabilityRows;
    HoverEditTableView *table = tableFor(side);
    rows->clear();
    rows->setColumnCount(1);
    const int count = int(m_model->categories(side).size());
    for (int row = 0; row < count; ++row) {
        rows->appendRow(new QStandardItem);
        auto *cell = new NWCategoryLogCellView;
        fillCell(side, row, cell);
        table->setIndexWidget(rows->index(row, 0), cell);
    }
}

void NWEntryViewController::fillCell(Side side, int row, NWCategoryLogCellView *cell)
{
    const RecordEditorModel::CellContent content = m_model->cellContent(side, row);
    cell->setAsAsset(side == Side::Assets);
    cell->setCategoryID(m_model->records(side).value(row).categoryID);
    cell->categoryLabel()->setText(content.categoryName);
    cell->setPrepulated(content.prePopulated);
    cell->valueLabel()->setText(content.valueText);
    cell->exchangeRateField()->setText(content.rateText);
    cell->exchangeRateField()->setEnabled(content.rateEnabled);
    if (content.flagCurrency.isEmpty()) {
        cell->currencyFlag()->clear();
    } else if (ImageStateButton::hasImage(content.flagCurrency)) {
        cell->currencyFlag()->setPixmap(ImageStateButton::image(content.flagCurrency).pixmap(18, 18));
    } else {
        // A currency's flag is the flag of the region its code starts with.
        cell->currencyFlag()->setText(Flags().flagEmoji(content.flagCurrency.left(2)).value_or(QString()));
    }
    cell->currencyFlag()->setToolTip(content.flagCurrency);
}

int NWEntryViewController::rowOfEditedField(Side side, HoverEditTableView *table, QObject *field) const
{
    // The row is the one whose field ended editing; a poster that names no field falls back
    // to the table's selected row.
    NWCategoryLogCellView *cell = nullptr;
    for (QObject *object = field; object && !cell; object = object->parent())
        cell = qobject_cast<NWCategoryLogCellView *>(object);
    if (!field) {
        const int selected = table->selectedRow();
        cell = table->cellAt(selected < 0 ? 0 : selected);
    }
    if (!cell)
        return -1;
    return m_model->rowForCategoryID(side, cell->categoryID());
}

void NWEntryViewController::categoryValueEditFinished(const platform::Notification &notification)
{
    const std::optional<Side> side = sideOfTable(notification.objectPointer());
    if (!side) {
        m_model->updateTotals();
        updateTotalsLabels();
        return;
    }
    HoverEditTableView *table = tableFor(*side);
    const int row = rowOfEditedField(*side, table, notification.userInfo.value(QStringLiteral("OBJ")).value<QObject *>());
    NWCategoryLogCellView *cell = table->cellAt(row);
    if (row < 0 || !cell) {
        m_model->updateTotals();
        updateTotalsLabels();
        return;
    }

    cell->exchangeRateField()->setEnabled(false);
    const RecordEditorModel::RateField rate = m_model->applyValueEdit(*side, row, cell->valueLabel()->text());
    cell->valueLabel()->setText(m_model->valueText(*side, row));
    cell->exchangeRateField()->setEnabled(rate.enabled);
    if (rate.text)
        cell->exchangeRateField()->setText(*rate.text);
    cell->setPrepulated(false);

    RecordEditorModel::Movement movement = RecordEditorModel::Movement::None;
    if (notification.userInfo.contains(QStringLiteral("TAB")))
        movement = RecordEditorModel::Movement::Tab;
    else if (notification.userInfo.contains(QStringLiteral("SHIFTTAB")))
        movement = RecordEditorModel::Movement::ShiftTab;
    const int next = m_model->nextEditRow(*side, row, movement);
    if (next >= 0) {
        table->startEditModeForRow(next);
        table->scrollTo(table->model()->index(next, 0));
    }
    updateTotalsLabels();
}

void NWEntryViewController::tableTextFieldEditFinished(const platform::Notification &notification)
{
    const std::optional<Side> side = sideOfTable(notification.objectPointer());
    HoverEditTableView *table = side ? tableFor(*side) : nullptr;
    const int row = table ? rowOfEditedField(*side, table,
                                             notification.userInfo.value(QStringLiteral("OBJ")).value<QObject *>())
                          : -1;
    NWCategoryLogCellView *cell = table ? table->cellAt(row) : nullptr;
    if (row < 0 || !cell) {
        m_model->updateTotals();
        updateTotalsLabels();
        return;
    }
    cell->exchangeRateField()->setEnabled(false);
    const RecordEditorModel::RateField rate = m_model->applyRateEdit(
        *side, row, cell->valueLabel()->text(), cell->exchangeRateField()->text());
    cell->valueLabel()->setText(m_model->valueText(*side, row));
    cell->exchangeRateField()->setEnabled(rate.enabled);
    if (rate.text)
        cell->exchangeRateField()->setText(*rate.text);
    cell->setPrepulated(false);
    updateTotalsLabels();
}
