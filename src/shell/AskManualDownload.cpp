/*
 * Builds a small fixed-size question with a title, a wrapped message and two buttons, and acts on
 * the answer. The constructor takes its column and buttons from SmallDialogLayout, keeps both
 * button pointers and connects them to the two slots. Both slots end by closing the popover around
 * the widget; the Yes slot first hands the manual's address to the desktop.
 */
#include "shell/AskManualDownload.h"

#include "platform/Strings.h"
#include "shell/MakerInfo.h"
#include "shell/SmallDialogLayout.h"
#include "widgets/PopoverClosing.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskManualDownload::AskManualDownload(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AskManualDownload"));
    QVBoxLayout *layout = SmallDialogLayout::column(this);
    SmallDialogLayout::addTitle(layout, platform::localized("Quillmere's user manual"));
    auto *message = new QLabel(platform::localized("The user manual is a document on our web site. "
                                                   "Do you want to open it in your browser now?"),
                               this);
    // The dialog is fixed at 360 pixels wide below, so the text has to break into lines.
    message->setWordWrap(true);
    layout->addWidget(message);

    const SmallDialogLayout::Buttons buttons = SmallDialogLayout::addButtons(layout, platform::localized("Yes"));
    m_cancel = buttons.cancel;
    m_yes = buttons.ok;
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
