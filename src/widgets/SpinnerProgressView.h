#pragma once

#include <QProgressBar>

// The standard progress bar drawn over white with a soft-light blend, for use on dark
// backgrounds.
class SpinnerProgressView : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent *event) override;
};
