#include "widgets/SimpleAlertViewController.h"

#include <QLabel>
#include <QVBoxLayout>

SimpleAlertViewController::SimpleAlertViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SimpleAlertViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    m_alertCtl = new QLabel(this);
    m_alertCtl->setObjectName(QStringLiteral("alertCtl"));
    m_alertCtl->setWordWrap(true);
    m_alertCtl->setAlignment(Qt::AlignCenter);
    m_alertCtl->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_alertCtl->setMinimumWidth(300);
    m_alertCtl->setMaximumWidth(420);
    layout->addWidget(m_alertCtl);
    // The popover sizes itself from the hint when it is made; a message put in later
    // (two lines for a path) must still fit.
    setFixedSize(440, 96);
}
