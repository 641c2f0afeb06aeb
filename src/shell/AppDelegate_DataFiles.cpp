// The document button's menu and the requests other parts of the application send to
// AppDelegate: restore and delete-all with their confirmation, the popover slots that
// other commands close, and the print request.
#include "shell/AppDelegate.h"

#include "model/BackupReader.h"
#include "model/NWData.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/SafeFileWriter.h"
#include "platform/WorkerPool.h"
#include "platform/Strings.h"
#include "reports/CSVImportPanelVC.h"
#include "reports/ModelExport.h"
#include "widgets/FileChooser.h"
#include "reports/PrintSettings.h"
#include "reports/ReportChoiceController.h"
#include "reports/ReportPrinter.h"
#include "reports/TextMeasure.h"
#include "shell/AskDeleteAllData.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FreePopover.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"
#include "widgets/SaveProgress.h"

#include <QAbstractButton>
#include <QToolButton>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QMenu>

void AppDelegate::buildBackupMenu()
{
    m_backupMenu = new QMenu(m_window);
    m_backupMenu->setObjectName(QStringLiteral("backupMenu"));
    QAction *backup = m_backupMenu->addAction(platform::localized("Backup all data to a file..."));
    connect(backup, &QAction::triggered, this, [this] { backupClick(); });
    QAction *restore = m_backupMenu->addAction(platform::localized("Restore all data from a file..."));
    connect(restore, &QAction::triggered, this, [this, restore] { restoreClick(restore); });
    m_backupMenu->addSeparator();
    QAction *exportCsv = m_backupMenu->addAction(platform::localized("Export all data to a CSV file..."));
    connect(exportCsv, &QAction::triggered, this, [this] { exportToCSV(); });
    QAction *importCsv = m_backupMenu->addAction(platform::localized("Import data from a CSV file..."));
    connect(importCsv, &QAction::triggered, this, [this] { importFromCSV(); });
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
// Backups are JSON files; the restore still takes a file named otherwise.
QString backupFilters()
{
    return FileChooser::filtersFor(platform::localized("JSON backups"), QStringLiteral("*.json"));
}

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

QWidget *AppDelegate::confirmationAnchor(QObject *sender, QObject *secondItem)
{
    // The application menu's second restore and delete-all items hang their confirmation
    // from the lock button, the document menu's from the document button.
    QWidget *document = titleBarButton(TitleBarButton::Export);
    QWidget *lock = titleBarButton(TitleBarButton::Lock);
    QWidget *anchor = sender && sender == secondItem ? lock : document;
    if (!anchor || !anchor->isVisible())
        anchor = document && document->isVisible() ? document : static_cast<QWidget *>(m_mainMenuButton.data());
    return anchor;
}

void AppDelegate::restoreClick(QObject *sender)
{
    toggleConfirmation(m_deleteAllPopover, true, confirmationAnchor(sender, m_restoreMenu2), this);
}

void AppDelegate::deleteAllDataClick(QObject *sender)
{
    toggleConfirmation(m_deleteAllPopover, false, confirmationAnchor(sender, m_deleteAllMenu2), this);
}

void AppDelegate::nwDeleteAllData()
{
    // A save that failed must not be reported as a success: the file on disk still holds
    // the old data, which the user would otherwise believe gone.
    // The copy aside and the save run in the background under the progress overlay; the
    // store announces the emptied archive once it is in the file.
    QPointer<AppDelegate> self(this);
    NWData *store = &NWData::shared();
    SaveProgress::saveQuietly(
        m_mainView, [store](std::function<void(const QString &)> completion) { store->deleteAllRecords(std::move(completion)); },
        [self, store](const QString &error) {
            if (!self || self->m_tearingDown)
                return;
            if (error.isEmpty())
                self->dataFileMessage(platform::localized("All net worth data successfully deleted."),
                                      store->lastCopyAsidePath());
            else
                self->dataFileFailure(platform::localized("Delete failed: %1").arg(error));
        });
}

void AppDelegate::nwRestoreAllData()
{
    if (m_restoring)
        return;
    const QString title = platform::localized("Restore all records from a file");
    const QString path =
        m_openFileChooser ? m_openFileChooser(m_window, title)
                          : FileChooser::chooseFileToOpenIn(m_window, title, ModelExport::suggestedFolder(m_preferences),
                                                            backupFilters());
    if (path.isEmpty())
        return;
    // A file far beyond any backup is refused at once, before a byte of it is read.
    if (const QString refusal = BackupReader::checkFile(path); !refusal.isEmpty()) {
        dataFileFailure(platform::localized("Restore failed: %1").arg(refusal));
        return;
    }
    m_restoring = true;
    // The backup is read, checked and serialised on a worker, then installed and written by
    // the store, all under the progress overlay; the window stays live throughout.
    QPointer<AppDelegate> self(this);
    NWData *store = &NWData::shared();
    // The store announces the restored archive itself.
    SaveProgress::saveQuietly(
        m_mainView,
        [path, store](std::function<void(const QString &)> completion) {
            store->restoreFromFilePath(path, std::move(completion));
        },
        [self, store](const QString &error) {
            if (!self || self->m_tearingDown)
                return;
            self->m_restoring = false;
            if (error.isEmpty())
                self->dataFileMessage(store->restoreSuccessMessage(), store->lastCopyAsidePath());
            else
                self->dataFileFailure(platform::localized("Restore failed: %1").arg(error));
        });
}

void AppDelegate::dataFileFailure(const QString &message)
{
    // Shown whole: it says what went wrong and that the data are as they were.
    showAlertMessage(message, exportAnchor());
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
    // The import's save has announced the new data already ("dataReFetched" comes before
    // this), so every view has reloaded once; only the panel and the message are left.
    csvImporterClose();
    const QString copy = NWData::shared().lastCopyAsidePath();
    if (!copy.isEmpty())
        dataFileMessage(platform::localized("Net worth data successfully imported."), copy);
}

void AppDelegate::dataFileMessage(const QString &message, const QString &copyPath)
{
    if (copyPath.isEmpty()) {
        exportImportErrorMessage(message);
        return;
    }
    // The path goes on a line of its own: it is where the user's old data is.
    showAlertMessage(message + QLatin1Char('\n') + platform::localized("Previous data kept in %1").arg(copyPath),
                     exportAnchor());
}

void AppDelegate::rememberWriteFolder(const QString &path)
{
    // Before the write: one killed part way leaves its temporary there, and nothing else
    // may ever write into that folder again.
    QStringList folders = m_preferences.stringListValue(WriteFoldersKey).value_or(QStringList());
    const QString folder = QFileInfo(path).absolutePath();
    folders.removeAll(folder);
    folders.prepend(folder);
    m_preferences.setValue(WriteFoldersKey, QStringList(folders.mid(0, KeptWriteFolders)));
}

void AppDelegate::removeUnfinishedWrites()
{
    const QStringList folders = m_preferences.stringListValue(WriteFoldersKey).value_or(QStringList());
    if (folders.isEmpty())
        return;
    // Off the main thread: a folder on a network mount or a stick may be slow to list.
    platform::WorkerPool::run([folders] {
        for (const QString &folder : folders)
            if (QFileInfo(folder).isDir())
                platform::SafeFileWriter::removeStaleTemporaries(QDir(folder).filePath(QStringLiteral("quill")));
    });
}

void AppDelegate::backupClick()
{
    const QDate today = platform::Clock::current().now().date();
    const QString name = QStringLiteral("quillBackup_%1_%2_%3.json").arg(today.day()).arg(today.month()).arg(today.year());
    const QString path =
        FileChooser::chooseFileToSaveIn(m_window, platform::localized("Backup all records to a file"),
                                        ModelExport::suggestedFolder(m_preferences), name, backupFilters());
    if (path.isEmpty())
        return;
    rememberWriteFolder(path);
    // Serialised and written on the store's writer; the window stays live meanwhile.
    QPointer<AppDelegate> self(this);
    NWData::shared().backupToFilePath(path, [self, path](const QString &error) {
        if (!self || self->m_tearingDown)
            return;
        if (!error.isEmpty()) {
            self->exportImportErrorMessage(platform::localized("Backup failed: %1").arg(error));
            return;
        }
        // Where the last backup went, for the next one's suggestion.
        self->m_preferences.setValue(QStringLiteral("exportPath"), QUrl::fromLocalFile(path).toString());
        self->exportImportErrorMessage(platform::localized("Net worth data successfully exported to a file."));
    });
}

void AppDelegate::exportToCSV()
{
    const QString path =
        FileChooser::chooseFileToSave(m_window, platform::localized("Export all records to a CSV file"),
                                      QStringLiteral("quillExport.csv"));
    if (path.isEmpty())
        return;
    rememberWriteFolder(path);
    // A file that was not written is reported, never announced as exported.
    QPointer<AppDelegate> self(this);
    NWData::shared().exportToCSV(path, [self](const QString &error) {
        if (!self || self->m_tearingDown)
            return;
        if (!error.isEmpty())
            self->exportImportErrorMessage(platform::localized("Export failed: %1").arg(error));
        else
            self->exportImportErrorMessage(
                platform::localized("Net worth data successfully exported to selected CSV file."));
    });
}

void AppDelegate::importFromCSV()
{
    if (PopoverController::closeIfShown(m_importCSVPopover))
        return;
    QWidget *anchor = exportAnchor();
    if (!anchor)
        return;
    auto *panel = new CSVImportPanelVC(NWData::shared(), m_center);
    m_importCSVPopover = PopoverController::createItemEdit(panel, this);
    connect(panel, &CSVImportPanelVC::contentSizeChanged, m_importCSVPopover,
            [popover = m_importCSVPopover.data()](QSize size) { popover->setContentSize(QSizeF(size)); });
    showBelowTitleBarButton(m_importCSVPopover, anchor);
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
    // The report panel steps aside: the print dialog comes up where it stood.
    PopoverController::closeIfShown(m_reportSelection);
    // The shared print settings keep what this job sets for the next one (the chart prints
    // included); the printer reads the panel's choices back from the preferences.
    const ReportPrinter printer(NWData::shared(), m_preferences, PrintSettings::shared(), TextMeasure::device());
    printer.print(kind);
}

PopoverController *AppDelegate::importCSVPopover() const
{
    return m_importCSVPopover;
}

void AppDelegate::printAction()
{
    if (PopoverController::closeIfShown(m_reportSelection))
        return;
    QAbstractButton *button = titleBarButton(TitleBarButton::Print);
    if (!button)
        return;
    // A fresh panel each time: it starts from today and the stored choices.
    auto *panel = new ReportChoiceController(NWData::shared(), m_preferences, m_center, platform::Clock::current());
    m_reportSelection = PopoverController::createItemEdit(panel, this);
    // Escape closes it as it closes every popover; another popover opening closes it too.
    m_reportSelection->setTransient(true);
    panel->setCloseRequest([popover = QPointer<PopoverController>(m_reportSelection)] {
        if (popover)
            popover->close();
    });
    showBelowTitleBarButton(m_reportSelection, button);
}

PopoverController *AppDelegate::reportSelection() const
{
    return m_reportSelection;
}
