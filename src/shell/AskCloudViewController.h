#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

// The confirmation before the data switch between this computer and cloud storage, with
// the choice of taking the current data along. OK answers "StoreSwitchConfirmed" with 1
// when the data are to be moved, else 0; either button closes the popover.
class AskCloudViewController : public QWidget {
    Q_OBJECT
public:
    explicit AskCloudViewController(QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QCheckBox *migrateDataCheckBox() const { return m_migrateData; }
    QLabel *iCloudLabel() const { return m_iCloudLabel; }
    QLabel *localLabel() const { return m_localLabel; }
    // Whether the last button pressed was OK; false until then.
    bool actionConfirmed() const { return m_actionConfirmed; }

public slots:
    void okClick();
    void cancelClick();

private:
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QCheckBox *m_migrateData = nullptr;
    QLabel *m_iCloudLabel = nullptr;
    QLabel *m_localLabel = nullptr;
    bool m_actionConfirmed = false;
};
