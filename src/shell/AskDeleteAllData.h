#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The confirmation before all data are deleted, or, switched by `changeWarningType`,
// before they are replaced by a backup. OK asks the application delegate to carry the
// command out; either button closes the popover.
class AskDeleteAllData : public QWidget {
    Q_OBJECT
public:
    explicit AskDeleteAllData(QWidget *parent = nullptr);

    QLabel *titleCtl() const { return m_titleCtl; }
    QLabel *messageCtl() const { return m_messageCtl; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    bool showRestoreWarning() const { return m_showRestoreWarning; }

    // True turns the dialog into the restore warning; false leaves it as it is.
    void changeWarningType(bool restore);

public slots:
    // Closes, then posts "RestoreAllQUILLData" for the restore warning, else
    // "DeleteAllQUILLData", from the event loop once the click has returned.
    void okActionClick();
    void cancelActionClick();

private:
    QLabel *m_titleCtl = nullptr;
    QLabel *m_messageCtl = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_showRestoreWarning = false;
};
