#pragma once

#include <QWidget>

// The welcome shown on a first start: what Quillmere does and the first two steps to take.
// It only informs; the popover that holds it closes with Escape.
class FirstStartViewController : public QWidget {
    Q_OBJECT
public:
    explicit FirstStartViewController(QWidget *parent = nullptr);
};
