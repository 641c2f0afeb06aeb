#include "shell/SyncPreferencesController.h"

#include "platform/Strings.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

SyncPreferencesController::SyncPreferencesController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SyncPreferencesController"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);

    auto *title = new QLabel(platform::localized("Sync"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);

    m_iCloudSyncCheck = new QCheckBox(platform::localized("Keep my data in cloud storage"), this);
    m_iCloudSyncCheck->setObjectName(QStringLiteral("iCloudSyncCheck"));
    layout->addWidget(m_iCloudSyncCheck);
    auto *note = new QLabel(platform::localized("Your categories and monthly records are then the same on "
                                                "every computer you use."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_iCloudSyncCheck, &QCheckBox::toggled, this, &SyncPreferencesController::iCloudSyncChanged);
    setFixedSize(360, 120);

    // A popover of the form's own, with the look of the edit forms; it lives as long as the
    // form.
    m_cloudPopover = new PopoverController(this);
    m_cloudPopover->setDefaultPropertiesItemEdit();
}

void SyncPreferencesController::iCloudSyncChanged()
{
}
