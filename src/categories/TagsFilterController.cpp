/*
 * Shows the store's tags as checkable rows and writes each change straight back to the store. A
 * box's toggle travels from its cell through tagRowCheckHandler() to the selected IDs, then to the
 * preferences, and then to listeners. Cells know their tag only by row number, so the rows must be
 * rebuilt with reloadData() when the tag list changes.
 */
#include "categories/TagsFilterController.h"

#include "categories/NWTagSelectionCellView.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "widgets/GenericTableRowDecorator.h"

#include <QCheckBox>
#include <QListWidget>
#include <QVBoxLayout>

TagsFilterController::TagsFilterController(QWidget *parent)
    : QWidget(parent)
{
    m_switch = new QCheckBox(platform::localized("Filter by tags"), this);
    m_switch->setChecked(false);
    m_list = new QListWidget(this);
    m_list->setUniformItemSizes(true);
    GenericTableRowDecorator::install(m_list);
    connect(m_switch, &QCheckBox::toggled, this, &TagsFilterController::filterAllChanged);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->addWidget(m_switch);
    layout->addWidget(m_list, 1);
    setFixedSize(260, 300);
    reloadData();
    // The switch has not been toggled yet, so the selection mode must be set once by hand.
    updateSelectability();
}

void TagsFilterController::reloadData()
{
    m_list->clear();
    NWData &store = NWData::shared();
    const QLX_ModelPtr &model = store.appData();
    if (!model)
        return;
    for (int row = 0; row < model->tags().size(); ++row) {
        const QLX_TagsPtr &tag = model->tags().at(row);
        auto *item = new QListWidgetItem(m_list);
        // An item widget does not size its row, so the height is given here.
        item->setSizeHint(QSize(0, 28));
        auto *cell = new NWTagSelectionCellView;
        // A tag without an ID cannot be in the selection: its box starts off, and the handler
        // ignores clicks on it.
        cell->setTag(tag, tag->ID() && store.selectedTagIDs().contains(*tag->ID()), row);
        connect(cell, &NWTagSelectionCellView::checkChanged, this, &TagsFilterController::tagRowCheckHandler);
        // The list takes ownership of the cell and deletes it when the row goes.
        m_list->setItemWidget(item, cell);
    }
}

void TagsFilterController::tagRowCheckHandler(int row, bool checked)
{
    NWData &store = NWData::shared();
    const QLX_ModelPtr &model = store.appData();
    if (!model || row < 0 || row >= model->tags().size() || !model->tags().at(row)->ID())
        return;
    const QString id = *model->tags().at(row)->ID();
    // A reference to the store's own list, so the edits below take effect there directly.
    QStringList &selected = store.selectedTagIDs();
    if (checked) {
        // Keeps each ID in the list once.
        if (!selected.contains(id))
            selected.append(id);
    } else {
        selected.removeAll(id);
    }
    // Kept even while the switch is off, so the choice is ready when the filter is turned on.
    store.preferences().setValue(QStringLiteral("NWFilterIDArrayKey"), selected);
    if (m_switch->isChecked())
        platform::NotificationCenter::defaultCenter().post(QStringLiteral("TagFilterChanged"));
}

void TagsFilterController::filterAllChanged()
{
    // Written before the notification, so a listener that reads the preference finds the new
    // state.
    NWData::shared().preferences().setValue(QStringLiteral("TagFilterOnKey"), m_switch->isChecked());
    updateSelectability();
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("TagFilterChanged"));
}

void TagsFilterController::updateSelectability()
{
    const bool on = m_switch->isChecked();
    // Changing the mode alone would leave a selected row highlighted.
    if (!on)
        m_list->clearSelection();
    m_list->setSelectionMode(on ? QAbstractItemView::SingleSelection : QAbstractItemView::NoSelection);
}
