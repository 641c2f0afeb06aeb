#pragma once

#include <QWidget>

class PopoverController;
class QCheckBox;

// The sync preference: one check box for keeping the data in cloud storage, and a popover
// of the form's own.
class SyncPreferencesController : public QWidget {
    Q_OBJECT
public:
    explicit SyncPreferencesController(QWidget *parent = nullptr);

    QCheckBox *iCloudSyncCheck() const { return m_iCloudSyncCheck; }
    PopoverController *CloudPopover() const { return m_cloudPopover; }

public slots:
    // No storage but the local data file exists here, so the check box only shows the
    // choice; nothing follows a change of it.
    void iCloudSyncChanged();

private:
    QCheckBox *m_iCloudSyncCheck = nullptr;
    PopoverController *m_cloudPopover = nullptr;
};
