#pragma once

#include <QWidget>

class QPushButton;

// Shown instead of the record editor while there is no category to log a value for.
class NoCategoriesWarningViewController : public QWidget {
    Q_OBJECT
public:
    explicit NoCategoriesWarningViewController(QWidget *parent = nullptr);

    QPushButton *closeButton() const { return m_closeButton; }
    void closeHandler();

private:
    QPushButton *m_closeButton = nullptr;
};
