#pragma once

#include "widgets/ImageStateButton.h"

// An image button that stays on: while it is checked it shows its pressed image, as a
// toggle button shows its alternate image in the on state. The sidebar's buttons are these.
class ToggleImageButton : public ImageStateButton {
    Q_OBJECT
public:
    explicit ToggleImageButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
