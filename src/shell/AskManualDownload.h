#pragma once

#include <QUrl>
#include <QWidget>

class QPushButton;

// The question whether to open the user manual. Yes opens the manual's document in the
// browser; either button closes the popover.
class AskManualDownload : public QWidget {
    Q_OBJECT
public:
    explicit AskManualDownload(QWidget *parent = nullptr);

    // Where the user manual lies.
    static QUrl manualUrl();

    QPushButton *yesButton() const { return m_yes; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void yesClick();
    void cancelClick();

private:
    QPushButton *m_yes = nullptr;
    QPushButton *m_cancel = nullptr;
};
