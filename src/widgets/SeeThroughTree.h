#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

// While a widget tree is drawn see-through (under an opacity effect), none of its widgets
// may count as opaque. Qt skips repainting what lies under an opaque widget, and it takes
// the opaque descendants of a widget with an opacity effect at their word: the window
// behind a fading popover was then never repainted under its item views and scroll areas,
// so a fade-out left them standing at full strength and a fade-in blended each step onto
// the last. While on, widgets that fill their own background have it filled here instead,
// and widgets that promise to paint every pixel no longer promise it; both are given back
// as they were when it goes off.
class SeeThroughTree : public QObject {
public:
    explicit SeeThroughTree(QWidget *root);
    ~SeeThroughTree() override;

    void setSeeThrough(bool on);
    bool isSeeThrough() const { return m_on; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_root;
    bool m_on = false;
    QList<QPointer<QWidget>> m_filled;
    QList<QPointer<QWidget>> m_opaquePainters;
};
