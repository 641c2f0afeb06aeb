/*
 * Keeps messages in a first-in, first-out list and feeds them to one reused popover. show()
 * appends and, when nothing is on screen or scheduled, starts a zero timer that leads to
 * showNext(); the popover's close block starts the same kind of timer, so each message follows the
 * last through the event loop. m_presenting marks the gap while such a timer is pending. When the
 * list runs dry, the callbacks collected by whenIdle() run.
 */
#include "widgets/MessagePopoverQueue.h"

#include "widgets/MessageText.h"
#include "widgets/SimpleAlertViewController.h"
// PopoverController.h needs the complete popover window type.
#include "widgets/PopoverWindow.h"
#include "widgets/PopoverController.h"

#include <QTimer>
#include <QWidget>

namespace {
const char *const QueueProperty = "messagePopoverQueue";
// Around a message popover: its arrow and a little of the window on every side.
constexpr int WindowMargin = 40;
} // namespace

MessagePopoverQueue::MessagePopoverQueue(PopoverController *popover, Placement place, QObject *parent)
    : QObject(parent), m_popover(popover), m_place(std::move(place))
{
    // The popover may outlive the queue, so the block holds a guarded pointer instead of a bare
    // this.
    popover->setDidCloseBlock([self = QPointer<MessagePopoverQueue>(this)](PopoverController *) {
        if (self)
            self->popoverClosed();
    });
}

MessagePopoverQueue *MessagePopoverQueue::of(const QWidget *window)
{
    if (!window)
        return nullptr;
    // Looks on the top-level window, so attachToWindow() has to be given that window and not a
    // widget inside it.
    return qobject_cast<MessagePopoverQueue *>(window->window()->property(QueueProperty).value<QObject *>());
}

void MessagePopoverQueue::attachToWindow(QWidget *window)
{
    if (window)
        window->setProperty(QueueProperty, QVariant::fromValue<QObject *>(this));
}

QSize MessagePopoverQueue::roomIn(const QWidget *window)
{
    if (!window)
        return {SimpleAlertViewController::MaximumWidth, 400};
    return window->size() - QSize(2 * WindowMargin, 2 * WindowMargin);
}

bool MessagePopoverQueue::isBusy() const
{
    return m_presenting || !m_waiting.isEmpty() || (m_popover && m_popover->shown());
}

void MessagePopoverQueue::show(const QString &text, QWidget *anchor)
{
    if (!anchor || text.isEmpty())
        return;
    m_waiting << Entry{text, anchor};
    // With a message on screen or a timer pending, the new entry just waits: popoverClosed() or
    // that timer reaches it.
    if (m_waiting.size() == 1 && !m_presenting && !(m_popover && m_popover->shown())) {
        // On the next turn of the event loop: a message said during start-up finds its
        // button laid out and shown by then.
        m_presenting = true;
        QTimer::singleShot(0, this, [this] {
            m_presenting = false;
            showNext();
        });
    }
}

void MessagePopoverQueue::whenIdle(QObject *context, std::function<void()> then)
{
    if (!isBusy()) {
        then();
        return;
    }
    m_idle.append({QPointer<QObject>(context), std::move(then)});
}

void MessagePopoverQueue::showNext()
{
    if (!m_popover || m_popover->shown())
        return;
    // An entry whose anchor was destroyed or is hidden by now is dropped unshown, and the next one
    // gets its turn.
    while (!m_waiting.isEmpty()) {
        const Entry entry = m_waiting.takeFirst();
        if (entry.anchor && entry.anchor->isVisible()) {
            present(entry);
            return;
        }
    }
    runIdleCallbacks();
}

void MessagePopoverQueue::fill(PopoverController *popover, const QString &text, const QWidget *window)
{
    if (auto *content = qobject_cast<SimpleAlertViewController *>(popover->contentView())) {
        content->alertCtl()->setText(text);
        popover->setContentSize(QSizeF(content->fitText(roomIn(window))));
    }
}

void MessagePopoverQueue::present(const Entry &entry)
{
    fill(m_popover, entry.text, entry.anchor->window());
    m_place(m_popover, entry.anchor);
}

// Setting m_presenting keeps isBusy() true between two messages and stops a show() in that gap
// from starting a second timer.
void MessagePopoverQueue::popoverClosed()
{
    // After the close has finished: the next one opens on a popover at rest.
    m_presenting = true;
    QTimer::singleShot(0, this, [this] {
        m_presenting = false;
        showNext();
    });
}

void MessagePopoverQueue::runIdleCallbacks()
{
    // Emptied before the loop, so a callback that calls whenIdle() again appends to a new list and
    // not to the one being walked.
    const auto callbacks = std::exchange(m_idle, {});
    for (const auto &[context, then] : callbacks)
        if (context)
            then();
}
