/*
 * Makes the button checkable and paints its pressed image centred while checked; unchecked or
 * without that image, the base class paints.
 */
#include "shell/ToggleImageButton.h"

#include <QPainter>

ToggleImageButton::ToggleImageButton(QWidget *parent)
    : ImageStateButton(parent)
{
    setCheckable(true);
}

void ToggleImageButton::paintEvent(QPaintEvent *event)
{
    if (!isChecked() || pressedImage().isNull()) {
        ImageStateButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    pressedImage().paint(&painter, rect(), Qt::AlignCenter, QIcon::Normal, QIcon::Off);
}
