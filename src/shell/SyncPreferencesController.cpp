#include "shell/SyncPreferencesController.h"

#include "platform/Strings.h"
#include "shell/SmallDialogLayout.h"
#include "widgets/PopoverController.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

SyncPreferencesController::SyncPreferencesController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SyncPreferencesController"));
    QVBoxLayout *layout = SmallDialogLayout::column(this);
    SmallDialogLayout::addTitle(layout, platform::localized("Sync"));

    m_iCloudSyncCheck = SmallDialogLayout::addCheckBox(layout, platform::localized("Keep my data in cloud storage"));
    m_iCloudSyncCheck->setObjectName(QStringLiteral("iCloudSyncCheck"));
    auto *note = new QLabel(platform::localized("Your categories and monthly records are then the same on "
                                                "every computer you use."),
                            this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch(1);
    connect(m_iCloudSyncCheck, &QCheckBox::toggled, this, &SyncPreferencesController::iCloudSyncChanged);
    setFixedSize(360, 120);

    // A popover of the form's own, with the look of the edit forms; it lives as long as the
    // form. The form is its parent, not its content: given as a widget, the form would be
    // taken into the popover's own window, and the popover would belong to no one.
    m_cloudPopover = new PopoverController(static_cast<QObject *>(this));
    m_cloudPopover->setDefaultPropertiesItemEdit();
}

void SyncPreferencesController::iCloudSyncChanged()
{
}
