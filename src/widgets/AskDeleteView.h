#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

// A delete confirmation shown in a popover: a question with Cancel and OK. OK posts the
// given notification (no object) and leaves the popover open, for the screen that asked to
// delete and close it; Cancel closes the popover.
class AskDeleteView : public QWidget {
    Q_OBJECT
public:
    AskDeleteView(const QString &question, QString notificationName, QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void okButtonClick();
    void cancelButtonClick();

private:
    QString m_notificationName;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
