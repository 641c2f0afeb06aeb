/*
 * Builds a small dialog from top to bottom in one vertical layout. column() has to run first,
 * because the other functions add to its layout and reach the dialog through the layout's
 * parentWidget(). The dialog is the parent of the widgets made here and so deletes them.
 */
#include "shell/SmallDialogLayout.h"

#include "widgets/NamedColors.h"
#include "platform/Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void fillBoxWithButtonColour(QCheckBox *box)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    box->setPalette(palette);
}

// Fills the box again when the look changes, since the colour set on it stays otherwise. The
// box's own new colour is no change, so setting it ends there.
class BoxColourFollower : public QObject {
public:
    using QObject::QObject;
    // Returning false lets the box handle the event itself as well.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (NamedColors::isPaletteChange(event))
            fillBoxWithButtonColour(static_cast<QCheckBox *>(watched));
        return false;
    }
};

} // namespace

namespace SmallDialogLayout {

QVBoxLayout *column(QWidget *dialog)
{
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(8);
    return layout;
}

QLabel *addTitle(QVBoxLayout *column, const QString &text)
{
    auto *title = new QLabel(text, column->parentWidget());
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    return title;
}

QCheckBox *addCheckBox(QVBoxLayout *column, const QString &text)
{
    auto *box = new QCheckBox(text, column->parentWidget());
    fillBoxWithButtonColour(box);
    // The follower is a child of the box it watches, so both go together.
    box->installEventFilter(new BoxColourFollower(box));
    column->addWidget(box);
    return box;
}

Buttons addButtons(QVBoxLayout *column, const QString &okText)
{
    QWidget *dialog = column->parentWidget();
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // Cancel is created first, which also puts it first in the tab order.
    Buttons buttons{new QPushButton(platform::localized("Cancel"), dialog), new QPushButton(okText, dialog)};
    buttons.ok->setDefault(true);
    row->addWidget(buttons.cancel);
    row->addWidget(buttons.ok);
    // The row has no parent until the column takes it over here.
    column->addLayout(row);
    return buttons;
}

} // namespace SmallDialogLayout
