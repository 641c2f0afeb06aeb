/*
 * Lays out a wrapped question above a Cancel and OK row and gives each button its own method: OK
 * posts to the default notification center, Cancel goes through closeEnclosingPopover().
 */
#include "widgets/AskDeleteView.h"

#include "platform/NotificationCenter.h"
#include "platform/Strings.h"
#include "widgets/PopoverClosing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AskDeleteView::AskDeleteView(const QString &question, QString notificationName, QWidget *parent)
    : QWidget(parent), m_notificationName(std::move(notificationName))
{
    auto *label = new QLabel(question, this);
    label->setWordWrap(true);
    m_okButton = new QPushButton(platform::localized("OK"), this);
    m_cancelButton = new QPushButton(platform::localized("Cancel"), this);
    connect(m_okButton, &QPushButton::clicked, this, &AskDeleteView::okButtonClick);
    connect(m_cancelButton, &QPushButton::clicked, this, &AskDeleteView::cancelButtonClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_okButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(buttons);
    // With the width fixed, a long question wraps and needs more height instead of widening the
    // view.
    setFixedWidth(280);
}

void AskDeleteView::okButtonClick()
{
    // The view stays as it is after posting, so a further click posts the same name again.
    platform::NotificationCenter::defaultCenter().post(m_notificationName);
}

void AskDeleteView::cancelButtonClick()
{
    closeEnclosingPopover(this);
}
