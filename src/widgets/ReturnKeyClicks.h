#pragma once

#include <QObject>

class QAbstractButton;

// Return and Enter press a button that has the keyboard focus, as Space does: outside a
// dialog Qt gives them to no button. A tool button with a menu opens its menu.
class ReturnKeyClicks : public QObject {
    Q_OBJECT
public:
    // The filter lives as long as `button`.
    static void install(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
