#pragma once

#include "model/CSVImporter.h"
#include "model/QLX_Model.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>


namespace platform {
class NotificationCenter;
}
class NWData;

// The CSV import panel: the user chooses a file in the export's layout, the panel reads it
// into a new archive (nothing installed yet), and Import replaces all data with it. The
// panel says before Import that everything is replaced and what a CSV file does not carry.
class CSVImportPanelVC : public QWidget {
    Q_OBJECT
public:
    CSVImportPanelVC(NWData &store, platform::NotificationCenter &center, QWidget *parent = nullptr);

    // The archive read from the chosen file, or null.
    const QLX_ModelPtr &importedModel() const { return m_importedModel; }
    QLabel *csvFileLabel() const { return m_csvFileLabel; }
    QLabel *messageLabel() const { return m_messageLabel; }
    QPushButton *chooseButton() const { return m_chooseButton; }
    QPushButton *importButton() const { return m_importButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    // Asks for a file and reads it in the background; importedModel() is set (or the error
    // shown) once it has been read.
    void selectImportCSVFileBtnClick();
    // Whether a chosen file is still being read.
    bool isReading() const { return m_reading != m_read; }
    // Installs the chosen file's data and saves it behind the progress overlay; a failed
    // save puts the previous data back and says "Import failed: …" in the panel.
    void importClick();
    void cancelClick();

    // What a CSV file leaves out, as the panel shows it.
    static QString notCarriedText();

signals:
    // The panel took another size (a reason shown or cleared); its popover follows.
    void contentSizeChanged(QSize size);

private:
    void showError(const QString &text);
    void fileRead(const CSVImporter::Result &result);
    void clearError();
    void fitToContent();

    NWData &m_store;
    platform::NotificationCenter &m_center;
    QLX_ModelPtr m_importedModel;
    bool m_saving = false;
    int m_reading = 0;
    int m_read = 0;
    QPointer<QLabel> m_csvFileLabel;
    QPointer<QLabel> m_messageLabel;
    QPointer<QPushButton> m_chooseButton;
    QPointer<QPushButton> m_importButton;
    QPointer<QPushButton> m_cancelButton;
};
