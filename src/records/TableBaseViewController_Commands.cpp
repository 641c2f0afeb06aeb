// The records table's commands: add and edit through the record editor, delete with its
// confirmation, and the rate warning's message.
#include "records/TableBaseViewController.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "records/HoverTableView.h"
#include "records/KeptRecordEditor.h"
#include "records/NWEntryViewController.h"
#include "records/NoCategoriesWarningViewController.h"
#include "widgets/MessagePopoverQueue.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/SaveProgress.h"
#include "widgets/SimpleAlertViewController.h"

#include <QLabel>

namespace {

constexpr int EditorArrowInset = 6;

bool storeHasCategories()
{
    const QLX_ModelPtr &model = NWData::shared().appData();
    return model && (!model->assetscat().isEmpty() || !model->liabilitycat().isEmpty());
}

} // namespace

void TableBaseViewController::addNewRecordClickHandler()
{
    if (!storeHasCategories()) {
        if (PopoverController::closeIfShown(m_categoryWarningPopover))
            return;
        if (m_categoryWarningPopover)
            m_categoryWarningPopover->forceClosePopover();
        m_categoryWarningPopover = PopoverController::createItemWarning(new NoCategoriesWarningViewController, this);
        m_categoryWarningPopover->showRelativeToRect(m_addButton->rect(), m_addButton, 1);
        return;
    }
    openEditor(nullptr, m_addButton->rect(), m_addButton);
}

void TableBaseViewController::rowEditClickHandler()
{
    editTheNWLogRecord(getSelectedNWLogItem());
}

void TableBaseViewController::editTheNWLogRecord(const QLX_NWLogPtr &record)
{
    int row = -1;
    if (!record || !getSelectedNWLogItem(&row))
        return;
    const QModelIndex index = m_tableView->model()->index(row, 0);
    // The row chosen with the keyboard may lie out of sight; the editor points at it.
    m_tableView->scrollTo(index);
    // The arrow's tip lands a little inside the row, above, below or beside it.
    const QRect rowRect =
        m_tableView->visualRect(index).adjusted(0, EditorArrowInset / 3, -EditorArrowInset, -EditorArrowInset / 3);
    openEditor(record, rowRect, m_tableView->viewport());
}

void TableBaseViewController::openEditor(const QLX_NWLogPtr &record, const QRect &anchor, QWidget *anchorView)
{
    // One slot for Add and Edit: a second press of either closes the editor that is open.
    if (m_editor->closeIfShown())
        return;
    m_editor->open(record, anchor, anchorView, 1);
}

void TableBaseViewController::nwrecordSave()
{
    PopoverController *popover = m_editor->shownPopover();
    if (!popover || !popover->shown())
        return;
    // A new record's row is chosen for the user, and the keyboard goes to it, so that the
    // record just entered can be checked, edited or deleted from the keys straight away.
    NWEntryViewController *editor = m_editor->shownEditor();
    if (editor && editor->savedNewRecord()) {
        const int row = rowOfRecord(editor->nwLogRecord());
        if (row >= 0) {
            m_tableView->setRowSelected(row);
            m_tableView->scrollTo(m_tableView->model()->index(row, 0));
            popover->setFocusAfterClose(m_tableView);
        }
    }
    popover->close();
}

void TableBaseViewController::deleteNewRecordClickHandler()
{
    if (!getSelectedNWLogItem() || !m_askDeletePopover)
        return;
    if (m_askDeletePopover->shown()) {
        m_askDeletePopover->close();
        return;
    }
    m_askDeletePopover->showRelativeToRect(m_deleteButton->rect(), m_deleteButton, 1);
}

void TableBaseViewController::nwrecordDelete()
{
    const QLX_NWLogPtr record = getSelectedNWLogItem();
    if (!record)
        return;
    closeEditorOf(record);
    // Exactly this record object leaves both record lists; others with equal values stay.
    NWData::shared().deleteNWLog(record);
    if (m_askDeletePopover && m_askDeletePopover->shown())
        m_askDeletePopover->close();
    // Reloads every view through "dataReFetched"; a failed write is shown over the table.
    SaveProgress::saveWithProgress(this, QString());
}

void TableBaseViewController::closeEditorOf(const QLX_NWLogPtr &record)
{
    // An editor left open on the deleted record would save into a record the store no longer
    // holds; it closes first, its edits dropped as its Cancel drops them.
    NWEntryViewController *editor = m_editor->shownEditor();
    if (editor && editor->nwLogRecord() == record)
        editor->cancelButtonHandler();
}

void TableBaseViewController::warningClickHandler()
{
    if (!m_simpleAlert) {
        m_simpleAlert = new PopoverController(new SimpleAlertViewController, this);
        m_simpleAlert->setDefaultPropertiesItemWarning();
    }
    if (m_simpleAlert->shown()) {
        m_simpleAlert->close();
        return;
    }
    MessagePopoverQueue::fill(m_simpleAlert, m_warningMessage, window());
    // Above the button: the command bar lies at the bottom of the window.
    m_simpleAlert->showRelativeToRect(m_warningButton->rect(), m_warningButton, 1);
    // A warning is shown once.
    m_showWarning = false;
    m_warningButton->setVisible(false);
}
