#include "shell/AskCloudViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/PopoverClosing.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskCloudViewController::AskCloudViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AskCloudViewController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    auto *title = new QLabel(platform::localized("Change where your data are kept?"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    // The two places side by side, the switch going either way between them.
    auto *places = new QHBoxLayout;
    m_localLabel = new QLabel(platform::localized("On this computer"), this);
    m_localLabel->setObjectName(QStringLiteral("localLabel"));
    m_localLabel->setAlignment(Qt::AlignCenter);
    auto *between = new QLabel(QStringLiteral("\u21C4"), this);
    between->setAlignment(Qt::AlignCenter);
    m_iCloudLabel = new QLabel(platform::localized("In cloud storage"), this);
    m_iCloudLabel->setObjectName(QStringLiteral("iCloudLabel"));
    m_iCloudLabel->setAlignment(Qt::AlignCenter);
    places->addWidget(m_localLabel, 1);
    places->addWidget(between);
    places->addWidget(m_iCloudLabel, 1);
    layout->addLayout(places);

    m_migrateData = new QCheckBox(platform::localized("Move my current data to the new place"), this);
    m_migrateData->setObjectName(QStringLiteral("migrateDataCheckBox"));
    layout->addWidget(m_migrateData);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(platform::localized("Cancel"), this);
    m_ok = new QPushButton(platform::localized("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &AskCloudViewController::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &AskCloudViewController::cancelClick);
    setFixedSize(380, 160);
}

void AskCloudViewController::okClick()
{
    m_actionConfirmed = true;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("StoreSwitchConfirmed"),
                                                       QVariant(m_migrateData->isChecked() ? 1 : 0));
    closeEnclosingPopover(this);
}

void AskCloudViewController::cancelClick()
{
    m_actionConfirmed = false;
    closeEnclosingPopover(this);
}
