#include "records/AskDeleteContentViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/PopoverClosing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskDeleteContentViewController::AskDeleteContentViewController(QWidget *parent)
    : QWidget(parent)
{
    auto *question = new QLabel(platform::localized("Delete the selected net worth record?"), this);
    question->setWordWrap(true);
    m_okButton = new QPushButton(platform::localized("OK"), this);
    m_cancelButton = new QPushButton(platform::localized("Cancel"), this);
    connect(m_okButton, &QPushButton::clicked, this, &AskDeleteContentViewController::okButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &AskDeleteContentViewController::cancelButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(question);
    layout->addLayout(buttons);
    setFixedWidth(280);
}

void AskDeleteContentViewController::okButtonClick()
{
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("nwRecordDelete"));
}

void AskDeleteContentViewController::cancelButtonClick()
{
    closeEnclosingPopover(this);
}
