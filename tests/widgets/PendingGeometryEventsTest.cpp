/*
 * Checks the sending of the move and resize events that Qt holds back while a widget is hidden.
 * The tests change the geometry of hidden widgets, call PendingGeometryEvents::send() with a time
 * budget, and read what arrived from an event filter's log or a counter in a page's resize
 * handler. send() returns true once nothing is left to deliver. Widgets hold back events from
 * their making too, so each test sends those off before it counts.
 */
#include "widgets/PendingGeometryEvents.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QTest>
#include <QWidget>
#include <array>
#include <functional>
#include <limits>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Writes down the move and resize events of the widgets it watches, in the order they come.
struct GeometryLog : QObject {
    QStringList events;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move) {
            const QPoint at = static_cast<QMoveEvent *>(event)->pos();
            events << QStringLiteral("%1 move %2,%3").arg(watched->objectName()).arg(at.x()).arg(at.y());
        } else if (event->type() == QEvent::Resize) {
            const QSize size = static_cast<QResizeEvent *>(event)->size();
            events << QStringLiteral("%1 resize %2x%3").arg(watched->objectName()).arg(size.width()).arg(size.height());
        }
        // False passes the event on to the widget: the log only listens.
        return false;
    }
};

// A page that takes `ms` to hear of its new size, and may then do `onResize`.
class SlowPage : public QWidget {
public:
    SlowPage(QWidget *parent, int ms)
        : QWidget(parent)
        , m_ms(ms)
    {
    }
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent *) override
    {
        QElapsedTimer busy;
        busy.start();
        // Keeps the thread busy until the time is up; with 0 the loop ends at once.
        while (busy.elapsed() < m_ms) {
        }
        // Calling an empty std::function throws, and pages are resized before a test sets one.
        if (onResize)
            onResize();
    }

private:
    int m_ms;
};

constexpr qint64 Unbounded = std::numeric_limits<qint64>::max();

// A shown window with a hidden page holding a panel, as a window's page out of sight.
class HeldBackGeometry : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("window"));
        window->resize(400, 300);
        page = new QWidget(window.get());
        page->setObjectName(QStringLiteral("page"));
        // Hidden explicitly, or showing the window would show the page with it. The panel is not
        // hidden itself, but stays out of sight with its parent.
        page->hide();
        panel = new QWidget(page);
        panel->setObjectName(QStringLiteral("panel"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // What a new widget holds back from its making is sent now: each case starts clean.
        PendingGeometryEvents::send(window.get(), Unbounded);
        // Installed after the send above, so the log starts empty.
        for (QWidget *w : {window.get(), page, panel})
            w->installEventFilter(&log);
    }
    std::unique_ptr<QWidget> window;
    QWidget *page = nullptr;
    QWidget *panel = nullptr;
    GeometryLog log;
};

TEST_F(HeldBackGeometry, HiddenWidgetsHearOfTheirPlaceParentsFirstAndQtHasNoneLeftToSend)
{
    struct Case {
        const char *name;
        std::function<void(QWidget *page, QWidget *panel)> change;
        QStringList expected;
    } const cases[] = {
        {"moved", [](QWidget *p, QWidget *) { p->move(10, 20); }, {QStringLiteral("page move 10,20")}},
        {"resized", [](QWidget *p, QWidget *) { p->resize(300, 200); }, {QStringLiteral("page resize 300x200")}},
        {"both, the panel too",
         [](QWidget *p, QWidget *inner) {
             // The panel is changed before the page, yet the page's events are expected first, and
             // for each widget the move before the resize: the order follows the tree, not the
             // calls.
             inner->setGeometry(5, 6, 70, 80);
             p->setGeometry(30, 40, 310, 210);
         },
         {QStringLiteral("page move 30,40"), QStringLiteral("page resize 310x210"), QStringLiteral("panel move 5,6"),
          QStringLiteral("panel resize 70x80")}},
        {"nothing", [](QWidget *, QWidget *) {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        log.events.clear();
        c.change(page, panel);
        // A hidden widget has its new geometry at once, but the event waits until send().
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_TRUE(PendingGeometryEvents::send(window.get(), Unbounded));
        EXPECT_EQ(log.events, c.expected);
        // Drawing a part of the window, which sends the whole window's, finds none left.
        log.events.clear();
        QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
        window->render(&image, QPoint(), QRegion(0, 0, 10, 10));
        EXPECT_TRUE(log.events.isEmpty());
        EXPECT_TRUE(PendingGeometryEvents::send(window.get(), Unbounded));
        EXPECT_TRUE(log.events.isEmpty());
    }
}

TEST_F(HeldBackGeometry, ABudgetSendsOnePagesEventsAtLeastAndTheRestAtTheNextCalls)
{
    std::array<SlowPage *, 3> pages{};
    for (SlowPage *&slow : pages) {
        slow = new SlowPage(window.get(), 3);
        slow->hide();
    }
    // Sent before the handlers are set, so the events from making the pages are not counted.
    PendingGeometryEvents::send(window.get(), Unbounded);
    int resized = 0;
    for (SlowPage *slow : pages) {
        slow->onResize = [&resized] { ++resized; };
        slow->resize(200, 100);
    }
    // Each page takes longer than the budget: one page a call, the last call saying so.
    for (const int call : {1, 2, 3}) {
        SCOPED_TRACE(call);
        // 1000000 nanoseconds are 1 ms, less than the 3 ms a page takes. Calls 1 and 2 deliver one
        // page each and return false; call 3 delivers the last and returns true.
        EXPECT_EQ(PendingGeometryEvents::send(window.get(), 1000000), call == 3);
        EXPECT_EQ(resized, call);
    }
    // Even a budget of 0 gives true when nothing is waiting.
    EXPECT_TRUE(PendingGeometryEvents::send(window.get(), 0));
    EXPECT_EQ(resized, 3);
}

TEST_F(HeldBackGeometry, AWidgetDeletedByAnotherOnesEventIsPassedOver)
{
    auto *first = new SlowPage(window.get(), 0);
    auto *second = new SlowPage(window.get(), 0);
    auto *third = new SlowPage(window.get(), 0);
    int resized = 0;
    QPointer<QWidget> gone(second);
    for (SlowPage *slow : {first, second, third}) {
        slow->hide();
        slow->onResize = [&resized] { ++resized; };
    }
    PendingGeometryEvents::send(window.get(), Unbounded);
    // The handlers were already set for the send above, so what they counted there is dropped.
    resized = 0;
    // Set only after that send, which would otherwise have deleted the second page too early. Now
    // the deletion falls in the middle of the next one, while the second page's own event is still
    // waiting.
    first->onResize = [&resized, second] {
        ++resized;
        delete second;
    };
    for (SlowPage *slow : {first, second, third})
        slow->resize(120, 80);
    EXPECT_TRUE(PendingGeometryEvents::send(window.get(), Unbounded));
    EXPECT_TRUE(gone.isNull());
    // The first and the third page: the deleted one is skipped and does not end the round.
    EXPECT_EQ(resized, 2);
    // Qt sets this attribute while a resize event is held back; cleared, it means Qt has none left
    // to send to the third page.
    EXPECT_FALSE(third->testAttribute(Qt::WA_PendingResizeEvent));
}

} // namespace
