/*
 * Builds the import panel and runs its two lengthy steps: reading a chosen file into a model, then
 * handing that model to the store to save. m_importedModel links the steps: a successful read
 * fills it, an import takes it out, and a failed save puts it back. Both completions reach the
 * panel through a QPointer, because it may be destroyed while they are pending. Success and
 * cancelling go out as notifications on the given centre, while errors stay in the panel's message
 * label.
 */
#include "reports/CSVImportPanelVC.h"

#include "model/CSVImporter.h"
#include "model/NWData.h"
#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/WorkerPool.h"
#include "widgets/FileChooser.h"
#include "widgets/SaveProgress.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

CSVImportPanelVC::CSVImportPanelVC(NWData &store, platform::NotificationCenter &center, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_center(center)
{
    setObjectName(QStringLiteral("CSVImportPanelVC"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(8);
    auto *title = new QLabel(QStringLiteral("Import data from a CSV file"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    auto *fileRow = new QHBoxLayout;
    m_csvFileLabel = new QLabel(QStringLiteral("No file chosen"), this);
    m_csvFileLabel->setObjectName(QStringLiteral("csvFileLabel"));
    m_csvFileLabel->setMinimumWidth(260);
    m_csvFileLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_chooseButton = new QPushButton(QStringLiteral("Choose File..."), this);
    m_chooseButton->setObjectName(QStringLiteral("chooseButton"));
    fileRow->addWidget(m_csvFileLabel, 1);
    fileRow->addWidget(m_chooseButton);
    layout->addLayout(fileRow);

    auto *warning = new QLabel(notCarriedText(), this);
    warning->setObjectName(QStringLiteral("notCarriedLabel"));
    warning->setWordWrap(true);
    // The limit makes a long text wrap and the panel grow in height, not in width.
    warning->setMaximumWidth(380);
    layout->addWidget(warning);

    m_messageLabel = new QLabel(this);
    m_messageLabel->setObjectName(QStringLiteral("messageLabel"));
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setMaximumWidth(380);
    m_messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Without this the label would not paint its Window colour, and the red that showError() sets
    // would not be seen.
    m_messageLabel->setAutoFillBackground(true);
    m_messageLabel->setContentsMargins(6, 4, 6, 4);
    m_messageLabel->hide();
    layout->addWidget(m_messageLabel);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_importButton = new QPushButton(QStringLiteral("Import"), this);
    m_importButton->setObjectName(QStringLiteral("importButton"));
    m_importButton->setDefault(true);
    // Nothing to import until a file has been read.
    m_importButton->setEnabled(false);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_importButton);
    layout->addLayout(buttons);

    connect(m_chooseButton, &QPushButton::clicked, this, &CSVImportPanelVC::selectImportCSVFileBtnClick);
    connect(m_importButton, &QPushButton::clicked, this, &CSVImportPanelVC::importClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &CSVImportPanelVC::cancelClick);
}

QString CSVImportPanelVC::notCarriedText()
{
    return QStringLiteral("Importing replaces all of your current data (a dated copy of the data file is kept). "
                          "A CSV file does not carry tag colours, category types, depreciation, order and "
                          "hidden flags, foreign-currency values and rates, the base currency or the goal.");
}

void CSVImportPanelVC::selectImportCSVFileBtnClick()
{
    const QString path = FileChooser::chooseFileToOpenIn(window(), QStringLiteral("Import inventory items from a CSV file"),
                                                         FileChooser::filtersFor(QStringLiteral("CSV files"), QStringLiteral("*.csv")));
    // An empty path leaves the current label and model as they are, because nothing has been reset
    // yet.
    if (path.isEmpty())
        return;
    m_csvFileLabel->setText(path);
    // A failed choice leaves nothing to import: Import must not install an earlier file the
    // label no longer names, nor one still being read.
    m_importedModel.reset();
    // Each choice takes a new number, and isReading() holds while m_read differs from it. If a
    // second file is chosen while the first is still being read, m_reading is 2, so the answer
    // numbered 1 fails the comparison below and is dropped.
    const int reading = ++m_reading;
    // The file is read and parsed on a worker; only the answer to the latest choice counts.
    QPointer<CSVImportPanelVC> self(this);
    // The worker only carries self along. It is tested and used on the main thread, where widgets
    // live and are destroyed.
    platform::WorkerPool::run([self, reading, path] {
        // Held by a shared pointer, so that copying the callback copies a pointer and not the
        // parsed result.
        auto result = std::make_shared<CSVImporter::Result>(CSVImporter::readFile(path));
        platform::runOnMainThreadLater([self, reading, result] {
            if (self && reading == self->m_reading) {
                // Recorded before fileRead(), so that isReading() is already false for whoever
                // reacts to the panel's change of size.
                self->m_read = reading;
                self->fileRead(*result);
            }
        });
    });
}

void CSVImportPanelVC::fileRead(const CSVImporter::Result &result)
{
    m_importedModel = result.model;
    // A file can be chosen and read while an earlier import is still saving. Its model is stored,
    // but the button stays off until that save ends.
    m_importButton->setEnabled(m_importedModel != nullptr && !m_saving);
    if (!m_importedModel) {
        showError(QStringLiteral("CSV import failed: %1")
                      .arg(result.error.isEmpty() ? QStringLiteral("the file could not be read.") : result.error));
        return;
    }
    clearError();
}

void CSVImportPanelVC::importClick()
{
    // The button is off without a file; the reason of a failed one stays as it is.
    if (!m_importedModel)
        return;
    if (m_saving)
        return;
    // Kept aside while it saves: a failed save leaves it ready for another try.
    const QLX_ModelPtr imported = std::exchange(m_importedModel, nullptr);
    m_saving = true;
    m_importButton->setEnabled(false);
    // The store posts "dataReFetched" once the file holds the imported data; the panel then
    // posts "CSVImporterImport".
    NWData *store = &m_store;
    QPointer<CSVImportPanelVC> self(this);
    // The first callback starts the import and passes the completion on to the store. The second
    // receives the error text, where an empty string means success.
    SaveProgress::saveQuietly(
        this, [store, imported](std::function<void(const QString &)> completion) {
            store->importArchive(imported, std::move(completion));
        },
        [self, imported](const QString &saveError) {
            if (!self)
                return;
            self->m_saving = false;
            if (!saveError.isEmpty()) {
                self->m_importedModel = imported;
                self->m_importButton->setEnabled(true);
                self->showError(QStringLiteral("Import failed: %1").arg(saveError));
                return;
            }
            // The model is not null here when another file was chosen and read during the save,
            // and that one can be imported next.
            self->m_importButton->setEnabled(self->m_importedModel != nullptr);
            // Last: the application delegate closes the popover that holds this panel.
            self->m_center.post(QStringLiteral("CSVImporterImport"));
        });
}

void CSVImportPanelVC::cancelClick()
{
    // Only asks for the panel to be closed. A read or a save already under way is not stopped.
    m_center.post(QStringLiteral("CSVImporterClose"));
}

void CSVImportPanelVC::showError(const QString &text)
{
    m_messageLabel->setText(text);
    QPalette palette = m_messageLabel->palette();
    palette.setColor(QPalette::Window, Qt::red);
    palette.setColor(QPalette::WindowText, Qt::white);
    m_messageLabel->setPalette(palette);
    m_messageLabel->show();
    fitToContent();
}

void CSVImportPanelVC::clearError()
{
    m_messageLabel->clear();
    // A default palette sets no colours of its own, so the label returns to the ones it inherits.
    m_messageLabel->setPalette(QPalette());
    m_messageLabel->hide();
    fitToContent();
}

void CSVImportPanelVC::fitToContent()
{
    // The whole reason shows: the panel grows to it, and so does the popover around it.
    QLayout *column = layout();
    // The message has just changed, and the layout would otherwise be worked out again only at a
    // later event. The sizes read below would then still be those of the old content.
    column->invalidate();
    column->activate();
    const int width = qMax(sizeHint().width(), minimumSizeHint().width());
    // The wrapped labels make the height depend on the width, so it is asked for at the width
    // chosen above. The larger of this and the plain hint is used.
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : sizeHint().height();
    const QSize size(width, qMax(height, sizeHint().height()));
    resize(size);
    emit contentSizeChanged(size);
}
