/*
 * Builds a fixed-width panel with a wrapped message above a close button, whose click runs
 * closeHandler to dismiss the popover around it. The widgets are children of the panel and are
 * deleted with it.
 */
#include "records/NoCategoriesWarningViewController.h"

#include "platform/Strings.h"
#include "widgets/PopoverClosing.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NoCategoriesWarningViewController::NoCategoriesWarningViewController(QWidget *parent)
    : QWidget(parent)
{
    auto *text = new QLabel(platform::localized("Before adding a net worth record, please add at least one "
                                                "asset or liability category."),
                            this);
    text->setWordWrap(true);
    m_closeButton = new QPushButton(platform::localized("Close"), this);
    connect(m_closeButton, &QPushButton::clicked, this, &NoCategoriesWarningViewController::closeHandler);
    // The stretch comes first and takes the spare width, which pushes the button to the row's far
    // end.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setFixedWidth(300);
}

void NoCategoriesWarningViewController::closeHandler()
{
    closeEnclosingPopover(this);
}
