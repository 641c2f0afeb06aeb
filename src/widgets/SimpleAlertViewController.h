#pragma once

#include "widgets/MessageText.h"

#include <QWidget>

// The content of a message popover (the application's messages, the records table's rate
// warning). The opener puts the message into `alertCtl` and lets the content take the size
// its text needs (fitText) before showing the popover.
class SimpleAlertViewController : public QWidget {
    Q_OBJECT
public:
    static constexpr int MaximumWidth = 440;
    static constexpr int MinimumHeight = 64;

    explicit SimpleAlertViewController(QWidget *parent = nullptr);

    MessageText *alertCtl() const { return m_alertCtl; }

    // Takes the size the whole text needs at the message width, no larger than `room`
    // (the space the window has for it); a text taller than that scrolls.
    QSize fitText(const QSize &room);

private:
    MessageText *m_alertCtl = nullptr;
};
