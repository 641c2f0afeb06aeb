#pragma once

#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The frame the small dialogs share: one column with the same margins, a bold title at the
// top and, where there is a choice, Cancel and the default button at the bottom right.
namespace SmallDialogLayout {

QVBoxLayout *column(QWidget *dialog);
QLabel *addTitle(QVBoxLayout *column, const QString &text);

// A check box whose box shows on the popover in both looks: the popover is filled with the
// base colour, the box usually too, so the box takes the button colour of the current look.
QCheckBox *addCheckBox(QVBoxLayout *column, const QString &text);

struct Buttons {
    QPushButton *cancel;
    QPushButton *ok;
};
// Cancel, then `okText` as the default button (Return presses it).
Buttons addButtons(QVBoxLayout *column, const QString &okText);

} // namespace SmallDialogLayout
