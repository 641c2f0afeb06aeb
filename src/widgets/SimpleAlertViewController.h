#pragma once

#include <QWidget>

class QLabel;

// The content of a one-line message popover (the application's messages, the records
// table's rate warning). The opener shows the popover and puts the message into `alertCtl`.
class SimpleAlertViewController : public QWidget {
    Q_OBJECT
public:
    explicit SimpleAlertViewController(QWidget *parent = nullptr);

    QLabel *alertCtl() const { return m_alertCtl; }

private:
    QLabel *m_alertCtl = nullptr;
};
