#include "shell/AskManualDownload.h"

#include "platform/Strings.h"
#include "shell/MakerInfo.h"
#include "widgets/PopoverClosing.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskManualDownload::AskManualDownload(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AskManualDownload"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
    auto *title = new QLabel(platform::localized("Quillmere's user manual"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    auto *message = new QLabel(platform::localized("The user manual is a document on our web site. "
                                                   "Do you want to open it in your browser now?"),
                               this);
    message->setWordWrap(true);
    layout->addWidget(message);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(platform::localized("Cancel"), this);
    m_yes = new QPushButton(platform::localized("Yes"), this);
    m_yes->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_yes);
    layout->addLayout(buttons);
    connect(m_yes, &QPushButton::clicked, this, &AskManualDownload::yesClick);
    connect(m_cancel, &QPushButton::clicked, this, &AskManualDownload::cancelClick);
    setFixedSize(360, 130);
}

QUrl AskManualDownload::manualUrl()
{
    return QUrl(MakerInfo::manualUrl());
}

void AskManualDownload::yesClick()
{
    QDesktopServices::openUrl(manualUrl());
    closeEnclosingPopover(this);
}

void AskManualDownload::cancelClick()
{
    closeEnclosingPopover(this);
}
