/*
 * Warns before a command that wipes the current records, and requests that command when OK is
 * clicked. One dialog serves both deleting and restoring: it is built with the delete wording, and
 * a single flag decides which command OK posts. A caller that wants the restore warning has to
 * switch it before the user clicks. Neither command is carried out here.
 */
#include "shell/AskDeleteAllData.h"

#include "platform/Dispatch.h"
#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "shell/SmallDialogLayout.h"
#include "widgets/PopoverClosing.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskDeleteAllData::AskDeleteAllData(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AskDeleteAllData"));
    QVBoxLayout *layout = SmallDialogLayout::column(this);
    m_titleCtl = SmallDialogLayout::addTitle(layout, platform::localized("Confirm deleting of all application data"));
    m_titleCtl->setObjectName(QStringLiteral("titleCtl"));
    m_titleCtl->setWordWrap(true);

    // The delete wording is the default; the restore switch replaces this text and the title in
    // place.
    m_messageCtl = new QLabel(platform::localized("This action will permanently delete all of your categories, tags, "
                                                  "types and monthly net worth records."),
                              this);
    m_messageCtl->setObjectName(QStringLiteral("messageCtl"));
    // At a fixed width of 380 the sentence needs more than one line, so it wraps.
    m_messageCtl->setWordWrap(true);
    layout->addWidget(m_messageCtl);

    const SmallDialogLayout::Buttons buttons = SmallDialogLayout::addButtons(layout, platform::localized("OK"));
    m_cancel = buttons.cancel;
    m_ok = buttons.ok;
    connect(m_ok, &QPushButton::clicked, this, &AskDeleteAllData::okActionClick);
    connect(m_cancel, &QPushButton::clicked, this, &AskDeleteAllData::cancelActionClick);
    setFixedSize(380, 150);
}

// The switch goes one way: after a call with true, a later call with false returns early and the
// restore warning stays. Flag, title and message change together, so the text the user reads
// matches the command OK will post.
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
    // The command runs a modal file dialog and saves; while it runs, the closed popover and
    // this view are deleted. So the popover closes first, and the command starts from the
    // event loop once this click has returned, holding nothing of this view.
    const QString command =
        m_showRestoreWarning ? QStringLiteral("RestoreAllQUILLData") : QStringLiteral("DeleteAllQUILLData");
    closeEnclosingPopover(this);
    platform::runOnMainThreadLater([command] { platform::NotificationCenter::defaultCenter().post(command); });
}

// Posts no command and leaves the flag alone, so the kind of warning is unchanged by a Cancel.
void AskDeleteAllData::cancelActionClick()
{
    closeEnclosingPopover(this);
}
