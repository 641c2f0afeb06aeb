#include "shell/AskDeleteAllData.h"

#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/PopoverClosing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskDeleteAllData::AskDeleteAllData(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AskDeleteAllData"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    m_titleCtl = new QLabel(platform::localized("Confirm deleting of all application data"), this);
    m_titleCtl->setObjectName(QStringLiteral("titleCtl"));
    QFont bold = m_titleCtl->font();
    bold.setBold(true);
    m_titleCtl->setFont(bold);
    m_titleCtl->setWordWrap(true);
    layout->addWidget(m_titleCtl);

    m_messageCtl = new QLabel(platform::localized("This action will permanently delete all of your categories, tags, "
                                                  "types and monthly net worth records."),
                              this);
    m_messageCtl->setObjectName(QStringLiteral("messageCtl"));
    m_messageCtl->setWordWrap(true);
    layout->addWidget(m_messageCtl);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(platform::localized("Cancel"), this);
    m_ok = new QPushButton(platform::localized("OK"), this);
    m_ok->setDefault(true);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &AskDeleteAllData::okActionClick);
    connect(m_cancel, &QPushButton::clicked, this, &AskDeleteAllData::cancelActionClick);
    setFixedSize(380, 150);
}

void AskDeleteAllData::changeWarningType(bool restore)
{
    if (!restore)
        return;
    m_showRestoreWarning = true;
    m_titleCtl->setText(platform::localized("Confirm restoring of all application data"));
    m_messageCtl->setText(platform::localized("This action will delete all of your current records and replace them "
                                              "with records saved in a previously saved backup file."));
}

void AskDeleteAllData::okActionClick()
{
    platform::NotificationCenter::defaultCenter().post(
        m_showRestoreWarning ? QStringLiteral("RestoreAllQUILLData") : QStringLiteral("DeleteAllQUILLData"));
    closeEnclosingPopover(this);
}

void AskDeleteAllData::cancelActionClick()
{
    closeEnclosingPopover(this);
}
