/*
 * Asks the user to confirm switching the place where data are kept, and turns the click into an
 * answer. The constructor builds the whole dialog and connects its two buttons to the slots below.
 * No data are moved here: OK only posts a notification carrying the state of the check box, and
 * Cancel posts nothing.
 */
#include "shell/AskCloudViewController.h"

#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "shell/SmallDialogLayout.h"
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
    QVBoxLayout *layout = SmallDialogLayout::column(this);
    SmallDialogLayout::addTitle(layout, platform::localized("Change where your data are kept?"));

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
    // Equal stretch on the two labels and none on the arrow, so spare width is shared by the
    // places and the arrow stays between them.
    places->addWidget(m_localLabel, 1);
    places->addWidget(between);
    places->addWidget(m_iCloudLabel, 1);
    layout->addLayout(places);

    m_migrateData = SmallDialogLayout::addCheckBox(layout, platform::localized("Move my current data to the new place"));
    m_migrateData->setObjectName(QStringLiteral("migrateDataCheckBox"));

    const SmallDialogLayout::Buttons buttons = SmallDialogLayout::addButtons(layout, platform::localized("OK"));
    m_cancel = buttons.cancel;
    m_ok = buttons.ok;
    m_ok->setObjectName(QStringLiteral("okButton"));
    connect(m_ok, &QPushButton::clicked, this, &AskCloudViewController::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &AskCloudViewController::cancelClick);
    // The size is fixed, so a longer translation has to fit in 380 by 160; the dialog does not
    // grow for it.
    setFixedSize(380, 160);
}

// The flag is set and the check box read before the popover closes, while this view still stands.
void AskCloudViewController::okClick()
{
    m_actionConfirmed = true;
    platform::NotificationCenter::defaultCenter().post(QStringLiteral("StoreSwitchConfirmed"),
                                                       QVariant(m_migrateData->isChecked() ? 1 : 0));
    closeEnclosingPopover(this);
}

// Clears the flag as well, so a Cancel after an earlier OK on the same view does not read as
// confirmed.
void AskCloudViewController::cancelClick()
{
    m_actionConfirmed = false;
    closeEnclosingPopover(this);
}
