// The document button's menu and the requests other parts of the application send to
// AppDelegate: restore and delete-all with their confirmation, the popover slots that
// other commands close, and the print request.
#include "shell/AppDelegate.h"

#include "model/NWData.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "shell/AskDeleteAllData.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QMenu>
#include <exception>

void AppDelegate::buildBackupMenu()
{
    m_backupMenu = new QMenu(m_window);
    m_backupMenu->setObjectName(QStringLiteral("backupMenu"));
    // Backup and the CSV commands belong to the data-file commands, which are not part of
    // the application yet; their items are there, disabled, so the menu keeps its shape.
    QAction *backup = m_backupMenu->addAction(platform::localized("Backup all data to a file..."));
    backup->setEnabled(false);
    QAction *restore = m_backupMenu->addAction(platform::localized("Restore all data from a file..."));
    connect(restore, &QAction::triggered, this, [this, restore] { restoreClick(restore); });
    m_backupMenu->addSeparator();
    QAction *exportCsv = m_backupMenu->addAction(platform::localized("Export all data to a CSV file..."));
    exportCsv->setEnabled(false);
    QAction *importCsv = m_backupMenu->addAction(platform::localized("Import data from a CSV file..."));
    importCsv->setEnabled(false);
    m_backupMenu->addSeparator();
    QAction *deleteAll = m_backupMenu->addAction(platform::localized("Delete all data..."));
    connect(deleteAll, &QAction::triggered, this, [this, deleteAll] { deleteAllDataClick(deleteAll); });
}

void AppDelegate::exportButtonHandler()
{
    QAbstractButton *button = titleBarButton(TitleBarButton::Export);
    if (!button || !m_backupMenu)
        return;
    m_backupMenu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

namespace {
// Restore and delete-all share one confirmation slot: a second command while one
// confirmation is shown only closes it.
void toggleConfirmation(QPointer<PopoverController> &slot, bool restore, QWidget *anchor, AppDelegate *owner)
{
    if (PopoverController::closeIfShown(slot))
        return;
    if (!anchor)
        return;
    auto *dialog = new AskDeleteAllData;
    slot = PopoverController::createItemWarning(dialog, owner);
    slot->setWillShowBlock([restore](PopoverController *popover) {
        if (auto *confirmation = qobject_cast<AskDeleteAllData *>(popover->contentView()))
            confirmation->changeWarningType(restore);
    });
    owner->showBelowTitleBarButton(slot, anchor);
}
} // namespace

void AppDelegate::restoreClick(QObject *)
{
    // The application has no second restore item (in a menu bar) that would anchor the
    // confirmation at the lock button.
    toggleConfirmation(m_deleteAllPopover, true, titleBarButton(TitleBarButton::Export), this);
}

void AppDelegate::deleteAllDataClick(QObject *)
{
    toggleConfirmation(m_deleteAllPopover, false, titleBarButton(TitleBarButton::Export), this);
}

void AppDelegate::nwDeleteAllData()
{
    // A save that failed must not be reported as a success: the file on disk still holds
    // the old data, which the user would otherwise believe gone.
    const QString error = NWData::shared().deleteAllRecords();
    if (error.isEmpty())
        exportImportErrorMessage(platform::localized("All net worth data successfully deleted."));
    else
        exportImportErrorMessage(platform::localized("Delete failed: %1").arg(error));
}

void AppDelegate::nwRestoreAllData()
{
    const QString title = platform::localized("Restore all records from a file");
    const QString path = m_openFileChooser ? m_openFileChooser(m_window, title)
                                           : QFileDialog::getOpenFileName(m_window, title);
    if (path.isEmpty())
        return;
    QString error;
    try {
        error = NWData::shared().restoreFromFilePath(path);
    } catch (const std::exception &exception) {
        error = QString::fromUtf8(exception.what());
    }
    if (error.isEmpty())
        exportImportErrorMessage(NWData::shared().restoreSuccessMessage());
    else
        exportImportErrorMessage(platform::localized("Restore failed: %1").arg(error));
}

void AppDelegate::csvImporterClose()
{
    if (m_importCSVPopover && m_importCSVPopover->shown()) {
        m_importCSVPopover->close();
        m_importCSVPopover.clear();
    }
}

void AppDelegate::csvImporterImport()
{
    csvImporterClose();
    // The import panel installed new data; every view reloads, shown popover or not.
    m_center.post(QStringLiteral("dataReFetched"));
}

void AppDelegate::settingsClose()
{
    if (m_settingsPopover && m_settingsPopover->shown()) {
        m_settingsPopover->close();
        m_settingsPopover.clear();
    }
}

void AppDelegate::nwPrintPopupClosed()
{
    if (m_printPopover)
        m_printPopover->closePopover();
    m_printPopover.clear();
}

void AppDelegate::printNotificationHandler(const platform::Notification &notification)
{
    bool ok = false;
    const int kind = notification.object.isValid() ? notification.object.toInt(&ok) : 0;
    // Queued, so that the poster returns before printing starts.
    platform::runOnMainThreadLater([self = QPointer<AppDelegate>(this), kind = ok ? kind : 0] {
        if (self)
            self->printTheSelectedReport(kind);
    });
}

void AppDelegate::printTheSelectedReport(int kind)
{
    // The printed reports are not part of the application yet; they plug in here.
    (void)kind;
}
