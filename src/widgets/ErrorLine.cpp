/*
 * Shows an error text on demand, has the enclosing popover fitted to it, and renews its colour
 * when the palette changes.
 */
#include "widgets/ErrorLine.h"

#include "widgets/NamedColors.h"
#include "widgets/PopoverClosing.h"

#include <QEvent>

ErrorLine::ErrorLine(QWidget *parent)
    : QLabel(parent)
{
    setWordWrap(true);
    applyColor();
    hide();
}

void ErrorLine::showMessage(const QString &text)
{
    setText(text);
    show();
    if (QWidget *editor = parentWidget())
        fitEnclosingPopover(editor);
}

void ErrorLine::applyColor()
{
    const QString sheet = QStringLiteral("color: %1;").arg(NamedColors::color(QStringLiteral("ErrorText"), this).name());
    // Setting a sheet can itself raise change events that lead back here; the comparison ends that
    // round.
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}

void ErrorLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (NamedColors::isPaletteChange(event))
        applyColor();
}
