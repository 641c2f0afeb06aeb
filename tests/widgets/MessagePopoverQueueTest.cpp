// The message popover: it grows to its text up to the window and then scrolls, never cuts
// a long path, and shows two messages one after the other.
#include "widgets/ApplicationActivity.h"
#include "widgets/MessagePopoverQueue.h"
#include "widgets/MessageText.h"
#include "widgets/PopoverController.h"
#include "widgets/PopoverWindow.h"
#include "widgets/SimpleAlertViewController.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// There is no space in the path, so a text narrower than it has to break the line inside it.
const QString LongPath = QStringLiteral(
    "/home/renée-kowalczyk/.local/share/Quillmere/quill.json.unreadable-2026-12-12-183832-household-2019-to-2026");
const QString DataFileMessage =
    QStringLiteral("Your data file could not be read (the file ends in the middle of a value). It was kept as %1; "
                   "Quillmere started with no data.")
        .arg(LongPath);

// The text lies wholly in the content: no line wider than the text's viewport and, where
// it does not scroll, no part below it.
void expectWhole(SimpleAlertViewController &content)
{
    MessageText *text = content.alertCtl();
    // The layout is made at the viewport's present width first. A piece that cannot be broken
    // would then push idealWidth() past that width; the half pixel allows for fractional text
    // sizes.
    text->document()->setTextWidth(text->viewport()->width());
    const QSizeF used = text->document()->size();
    EXPECT_LE(text->document()->idealWidth(), text->viewport()->width() + 0.5);
    if (!text->verticalScrollBar()->isVisible())
        EXPECT_LE(used.height(), text->viewport()->height() + 0.5);
}

// A window with an anchor button near its right end, a popover with an alert as content, and the
// queue that feeds it. Tests call show() on the queue, close the popover as a user would, and call
// turn() before looking at what came next.
class MessageQueue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ApplicationActivity::shared().setActive(true);
        m_window.resize(900, 600);
        m_anchor = new QPushButton(QStringLiteral("Document"), &m_window);
        m_anchor->setGeometry(700, 10, 30, 24);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_popover = new PopoverController(new SimpleAlertViewController, &m_window);
        m_popover->setDefaultPropertiesItemWarning();
        // Without animation a close or a show is over after turn(), with no timed wait.
        m_popover->setAnimates(false);
        // The queue is given the way to show its popover as a function, so the placing against the
        // anchor is decided here.
        m_queue = new MessagePopoverQueue(
            m_popover, [](PopoverController *p, QWidget *anchor) { p->showRelativeToRect(anchor->rect(), anchor, 3); },
            &m_window);
        m_queue->attachToWindow(&m_window);
    }

    SimpleAlertViewController *content() const
    {
        return qobject_cast<SimpleAlertViewController *>(m_popover->contentView());
    }
    // Empty when the popover is closed, so a comparison with a message also proves that it is on
    // screen.
    QString shown() const { return m_popover->shown() ? content()->alertCtl()->text() : QString(); }
    void turn()
    {
        // The second pass delivers what handlers of the first may have queued.
        QApplication::processEvents();
        QApplication::processEvents();
    }

    QWidget m_window;
    QPushButton *m_anchor = nullptr;
    PopoverController *m_popover = nullptr;
    MessagePopoverQueue *m_queue = nullptr;
};

} // namespace

TEST(SimpleAlert, GrowsToItsTextThenScrollsAtTheRoomItHas)
{
    SimpleAlertViewController alert;
    alert.alertCtl()->setText(QStringLiteral("Saved."));
    const QSize small = alert.fitText(QSize(800, 500));
    alert.alertCtl()->setText(DataFileMessage);
    const QSize large = alert.fitText(QSize(800, 500));
    EXPECT_EQ(large.width(), SimpleAlertViewController::MaximumWidth);
    EXPECT_GT(large.height(), small.height()) << "a long message takes more lines";
    // A scroll bar counts as visible only within a shown widget, so the alert is shown before the
    // checks that ask for it.
    alert.show();
    expectWhole(alert);

    QString book;
    for (int i = 0; i < 60; ++i)
        book += DataFileMessage + QLatin1Char('\n');
    alert.alertCtl()->setText(book);
    const QSize capped = alert.fitText(QSize(800, 300));
    EXPECT_EQ(capped.height(), 300) << "no taller than the window's room";
    QApplication::processEvents();
    EXPECT_TRUE(alert.alertCtl()->verticalScrollBar()->isVisible()) << "the rest scrolls";
    EXPECT_EQ(alert.alertCtl()->text(), book) << "nothing is cut";
}

TEST_F(MessageQueue, ASecondMessageWaitsUntilTheFirstIsDismissed)
{
    m_queue->show(QStringLiteral("Your password could not be read from the keychain, so Quillmere is not locked."),
                  m_anchor);
    // Asked for before any event is handled: the first message takes the popover and this one
    // waits, so waitingCount() is 1 and leaves out the message on show.
    m_queue->show(DataFileMessage, m_anchor);
    EXPECT_TRUE(m_queue->isBusy());
    turn();
    EXPECT_TRUE(shown().startsWith(QStringLiteral("Your password"))) << shown().toStdString();
    EXPECT_FALSE(shown().contains(QStringLiteral("data file"))) << "never joined";
    EXPECT_EQ(m_queue->waitingCount(), 1);

    bool idle = false;
    // Registered while busy, so the callback is kept. The first close brings up the second message
    // and must not run it; only the second close does.
    m_queue->whenIdle(&m_window, [&] { idle = true; });
    m_popover->close();
    turn();
    EXPECT_EQ(shown(), DataFileMessage);
    EXPECT_FALSE(idle) << "the second message is still shown";
    const QRect frame = m_popover->popoverWindow()->geometry();
    // The window's rect() starts at 0,0, so the popover's geometry is read in the window's own
    // coordinates, not the screen's.
    EXPECT_TRUE(m_window.rect().contains(frame));
    expectWhole(*content());

    m_popover->close();
    turn();
    EXPECT_TRUE(idle);
    EXPECT_FALSE(m_queue->isBusy());
    // The queue is found from a widget inside the attached window, here the anchor.
    EXPECT_EQ(MessagePopoverQueue::of(m_anchor), m_queue);
}

TEST_F(MessageQueue, WhenIdleRunsAtOnceWithNothingToSay)
{
    bool ran = false;
    // With no message the callback runs inside whenIdle() itself, so no turn() is needed before
    // the check.
    m_queue->whenIdle(&m_window, [&] { ran = true; });
    EXPECT_TRUE(ran);
}
