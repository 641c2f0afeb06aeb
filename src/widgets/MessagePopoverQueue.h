#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class PopoverController;
class QWidget;

// Shows a window's messages in its one message popover, one after the other: a message that
// comes while another is shown waits until that one is dismissed, and none is ever joined to
// another or cut. Each popover takes the size its text needs, up to the window's, and then
// scrolls. What should wait for the messages (the welcome form at start) asks whenIdle.
class MessagePopoverQueue : public QObject {
    Q_OBJECT
public:
    // Places the shown popover at its anchor (below a title-bar button, say).
    using Placement = std::function<void(PopoverController *, QWidget *anchor)>;

    // `popover` has a SimpleAlertViewController as its content; the queue shows through it.
    MessagePopoverQueue(PopoverController *popover, Placement place, QObject *parent = nullptr);

    // The queue of `window`'s messages, once one was made for it.
    static MessagePopoverQueue *of(const QWidget *window);
    void attachToWindow(QWidget *window);

    // Shows `text` at `anchor` now, or after the messages before it.
    void show(const QString &text, QWidget *anchor);
    // A message shown or waiting.
    bool isBusy() const;
    int waitingCount() const { return int(m_waiting.size()); }
    // Runs `then` (while `context` lives) once no message is shown or waiting: at once
    // when there is none.
    void whenIdle(QObject *context, std::function<void()> then);

    // The room a message popover has in `window`: its size less a margin around.
    static QSize roomIn(const QWidget *window);
    // Puts `text` into the popover's content and sizes the popover to it for `window`.
    static void fill(PopoverController *popover, const QString &text, const QWidget *window);

private:
    struct Entry {
        QString text;
        QPointer<QWidget> anchor;
    };
    void present(const Entry &entry);
    void popoverClosed();
    void showNext();
    void runIdleCallbacks();

    QPointer<PopoverController> m_popover;
    Placement m_place;
    QList<Entry> m_waiting;
    bool m_presenting = false;
    QList<std::pair<QPointer<QObject>, std::function<void()>>> m_idle;
};
