/*
 * Builds a fixed-size welcome panel entirely in its constructor: one column holding an enlarged
 * title, wrapped paragraphs and the space left over.
 */
#include "shell/FirstStartViewController.h"

#include "platform/Strings.h"
#include "shell/SmallDialogLayout.h"

#include <QLabel>
#include <QVBoxLayout>

FirstStartViewController::FirstStartViewController(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FirstStartViewController"));
    QVBoxLayout *layout = SmallDialogLayout::column(this);
    layout->setSpacing(10);
    QLabel *title = SmallDialogLayout::addTitle(layout, platform::localized("Welcome to Quillmere"));
    // Scaling the label's own font keeps the title in proportion to it: 10 points become 13.
    QFont large = title->font();
    large.setPointSizeF(large.pointSizeF() * 1.3);
    title->setFont(large);

    const char *const paragraphs[] = {
        "Quillmere follows your net worth month by month: what you own, what you owe, and how "
        "the difference grows.",
        "1. Add the categories of your assets and liabilities, such as a bank account, a house "
        "or a mortgage.",
        "2. Add a monthly record with the value of each category. Next month, the new record "
        "starts from this one.",
    };
    for (const char *text : paragraphs) {
        auto *label = new QLabel(platform::localized(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    // The stretch takes up the spare height, so the paragraphs stay together under the title.
    layout->addStretch(1);
    // The size doesn't follow the text, so longer paragraphs need a larger height here.
    setFixedSize(420, 190);
}
