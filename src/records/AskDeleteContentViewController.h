#pragma once

#include <QWidget>

class QPushButton;

// The records table's delete confirmation. OK posts "nwRecordDelete", on which the records
// table deletes the selected record and closes this popover; Cancel closes it.
class AskDeleteContentViewController : public QWidget {
    Q_OBJECT
public:
    explicit AskDeleteContentViewController(QWidget *parent = nullptr);

    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

    void okButtonClick();
    void cancelButtonClick();

private:
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
