#pragma once

#include <QObject>

class QLabel;

// Makes a label's text selectable by the mouse once the pointer first comes over it (or
// presses on it), for labels shown many at a time. A selectable label carries a text
// document of its own, which it lays out again at every text and paints through: a page of
// a few dozen amounts, all selectable from the start, spends a good part of its first
// showing on them, while the pointer can only ever reach one.
class SelectableOnPointer : public QObject {
    Q_OBJECT
public:
    // The filter lives as long as `label`, or until the label is made selectable.
    static void install(QLabel *label);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
