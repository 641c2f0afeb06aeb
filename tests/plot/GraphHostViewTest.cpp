#include "TestSupport.h"
#include "plot/Graph.h"
#include "plot/GraphDrawTurns.h"
#include "plot/GraphHostView.h"
#include "plot/LayerBands.h"
#include "plot/Plot.h"
#include "platform/IdleTurns.h"
#include "platform/WindowLiveResize.h"

#include <QApplication>
#include <QBackingStore>
#include <QPainter>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace {

// A plot that fills the plot area with one colour, counting its draws.
class SolidPlot : public Plot {
public:
    using Plot::Plot;
    QColor color = QColor(200, 30, 30);
    mutable int draws = 0;
    void draw(QPainter &painter, const PlotDrawContext &context) const override
    {
        ++draws;
        painter.fillRect(QRectF(QPointF(), context.area), color);
    }
};

// A window with one graph host over most of it, shown and painted once.
class GraphHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        host = new GraphHostView(window.get());
        host->setGeometry(20, 20, 300, 200);
        plot = host->graph().addPlot(std::make_unique<SolidPlot>(QStringLiteral("solid")));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(settled());
        ASSERT_TRUE(testsupport::waitUntil([&] { return shownInPlotArea() == QColor(200, 30, 30); }, 10000));
    }

    // Until the window no longer counts as dragged by its edge (a window resized is taken for
    // such a drag until it settles) and every graph waiting for its turn has drawn.
    bool settled() const
    {
        platform::WindowLiveResize *live = platform::WindowLiveResize::of(window.get());
        if (!testsupport::waitUntil([&] { return !live->isResizing(); }, 10000))
            return false;
        QObject context;
        bool drawn = false;
        GraphDrawTurns::afterGraphs(&context, [&] { drawn = true; });
        return testsupport::waitUntil([&] { return drawn; }, 10000);
    }
    bool shownSoon(const QColor &color) const
    {
        return testsupport::waitUntil([&] { return shownInPlotArea() == color; }, 10000);
    }

    // The window filled with a light grey, which shows where the graph is not drawn.
    void fillWindowGrey()
    {
        window->setAutoFillBackground(true);
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Grey);
        window->setPalette(palette);
    }
    // Shows the hidden host and turns the loop pass by pass, to the one that first paints it;
    // false if none did.
    bool showUntilPainted()
    {
        testsupport::PaintCounter paints;
        host->installEventFilter(&paints);
        host->show();
        for (int pass = 0; pass < 5000 && paints.paints == 0; ++pass) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        host->removeEventFilter(&paints);
        return paints.paints > 0;
    }
    static constexpr QColor Grey{240, 240, 240};

    // A part of the view, well inside its plot area.
    static QRect part() { return QRect(40, 40, 60, 60); }
    // What the window's pixels hold in the middle of that part.
    QColor shownInPlotArea() const
    {
        const QPoint middle = host->mapTo(window.get(), part().center());
        const auto *pixels = static_cast<const QImage *>(window->backingStore()->paintDevice());
        return pixels->pixelColor(middle * pixels->devicePixelRatio());
    }

    std::unique_ptr<QWidget> window;
    GraphHostView *host = nullptr;
    SolidPlot *plot = nullptr;
};

TEST_F(GraphHostFixture, APartPaintedWhileTheRedrawWaitsShowsTheGraphAsLastShownAndTheRedrawFollowsWhole)
{
    ASSERT_EQ(window->backingStore()->paintDevice()->devType(), QInternal::Image);
    ASSERT_EQ(shownInPlotArea(), QColor(200, 30, 30));
    const int drawsBefore = plot->draws;

    // New data, and in the same turn a part of the view painted again (as the panes beside a
    // graph repaint with the same data): that part shows the graph as last shown, and the
    // graph is not drawn for it.
    plot->color = QColor(30, 30, 200);
    plot->setNeedsDisplay();
    host->update(part());
    QCoreApplication::sendPostedEvents(window.get(), QEvent::UpdateRequest);
    EXPECT_EQ(plot->draws, drawsBefore);
    EXPECT_EQ(shownInPlotArea(), QColor(200, 30, 30));

    // The next turns draw it whole, with the new data.
    ASSERT_TRUE(settled());
    EXPECT_EQ(plot->draws, drawsBefore + 1);
    EXPECT_TRUE(shownSoon(QColor(30, 30, 200)));
    // And a part painted again afterwards shows it as it is now.
    testsupport::PaintCounter paints;
    host->installEventFilter(&paints);
    host->update(part());
    ASSERT_TRUE(testsupport::waitUntil([&] { return paints.paints > 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownInPlotArea(), QColor(30, 30, 200));
    host->removeEventFilter(&paints);
}

// A graph shown with others at once, with nothing of it kept (a first showing, a showing
// again without a layer drawn ahead), is not drawn in the pass that paints the rest of the
// window when asked: the window shows what lies under it for that pass, and the next turns
// draw it whole. Not asked, it is drawn in that pass.
TEST_F(GraphHostFixture, AGraphShownIsDrawnInATurnAfterTheShowingWhenAsked)
{
    fillWindowGrey();
    for (const bool asked : {true, false}) {
        SCOPED_TRACE(asked ? "asked" : "not asked");
        host->setFirstDrawnInATurnOfItsOwn(asked);
        host->hide();
        ASSERT_TRUE(shownSoon(Grey));
        const int drawsBefore = plot->draws;

        ASSERT_TRUE(showUntilPainted());
        EXPECT_EQ(plot->draws, asked ? drawsBefore : drawsBefore + 1);
        EXPECT_EQ(shownInPlotArea(), asked ? Grey : QColor(200, 30, 30));

        ASSERT_TRUE(settled());
        EXPECT_EQ(plot->draws, drawsBefore + 1);
        EXPECT_TRUE(shownSoon(QColor(200, 30, 30)));
    }
}

// A page chosen just after a drag of the window's edge, while the window still counts as
// dragged: its graph, asked to, is drawn in a turn of its own all the same (with no picture
// to scale, drawing it in the showing's pass held that pass for as long again).
TEST_F(GraphHostFixture, AGraphShownAsTheWindowSettlesFromADragIsDrawnInATurnOfItsOwn)
{
    fillWindowGrey();
    host->setFirstDrawnInATurnOfItsOwn(true);
    platform::WindowLiveResize *live = platform::WindowLiveResize::of(window.get());
    // The host's first paint must come while the window still counts as dragged: on a machine
    // slow enough to let it settle first, the showing is tried again.
    bool tried = false;
    for (int attempt = 0; attempt < 5 && !tried; ++attempt) {
        host->hide();
        ASSERT_TRUE(settled());
        ASSERT_TRUE(shownSoon(Grey));
        const int drawsBefore = plot->draws;
        // The last step of a drag, out and back.
        window->resize(window->size() + QSize(8, 6));
        QCoreApplication::processEvents();
        window->resize(window->size() - QSize(8, 6));
        QCoreApplication::processEvents();

        ASSERT_TRUE(showUntilPainted());
        if (!live->isResizing())
            continue;
        tried = true;
        EXPECT_EQ(plot->draws, drawsBefore);
        EXPECT_EQ(shownInPlotArea(), Grey);
        ASSERT_TRUE(settled());
        EXPECT_EQ(plot->draws, drawsBefore + 1);
        EXPECT_TRUE(shownSoon(QColor(200, 30, 30)));
    }
    EXPECT_TRUE(tried) << "the window settled before the graph was shown, five times";
}

// A graph hidden while the window went out and back (its page out of sight during a drag on
// another page) is told of its size only as it shows again, at the size it had: the graph
// drawn ahead into its layer meanwhile shows by a copy, not drawn again. At another size it
// is drawn again.
TEST_F(GraphHostFixture, AGraphBackAtItsSizeAfterAResizeWhileHiddenKeepsWhatItDrewAhead)
{
    host->setDrawsAheadWhileHidden(true);
    const QRect at = host->geometry();
    for (const QSize back : {at.size(), at.size() + QSize(30, 20)}) {
        const bool same = back == at.size();
        SCOPED_TRACE(same ? "back at its size" : "at another size");
        host->setGeometry(at);
        // Changed while on view: no layer kept from before.
        plot->setNeedsDisplay();
        ASSERT_TRUE(settled());
        host->hide();
        // Drawn ahead once the window is quiet.
        const int drawsBefore = plot->draws;
        ASSERT_TRUE(testsupport::waitUntil([&] { return plot->draws == drawsBefore + 1; }, 10000));

        host->setGeometry(QRect(at.topLeft(), at.size() + QSize(60, 40)));
        host->setGeometry(QRect(at.topLeft(), back));
        host->show();
        ASSERT_TRUE(settled());
        EXPECT_TRUE(shownSoon(QColor(200, 30, 30)));
        EXPECT_EQ(plot->draws, drawsBefore + (same ? 1 : 2));
    }
}

// Graphs that change together (new data reaching every pane at once) are drawn whole one a
// turn, never two in one pass of the loop; each shows its last picture until its turn.
TEST_F(GraphHostFixture, GraphsChangedTogetherAreDrawnOneATurn)
{
    window->resize(400, 520);
    auto *second = new GraphHostView(window.get());
    second->setGeometry(20, 260, 300, 200);
    auto *secondPlot = second->graph().addPlot(std::make_unique<SolidPlot>(QStringLiteral("second")));
    second->show();
    ASSERT_TRUE(settled());
    const QPoint secondMiddle = second->mapTo(window.get(), part().center());
    const auto secondShown = [&] {
        const auto *pixels = static_cast<const QImage *>(window->backingStore()->paintDevice());
        return pixels->pixelColor(secondMiddle * pixels->devicePixelRatio());
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return secondShown() == QColor(200, 30, 30); }, 10000));

    for (SolidPlot *changed : {plot, secondPlot}) {
        changed->color = QColor(30, 30, 200);
        changed->setNeedsDisplay();
    }
    const int firstBefore = plot->draws, secondBefore = secondPlot->draws;
    const auto drawn = [&] { return (plot->draws - firstBefore) + (secondPlot->draws - secondBefore); };
    // Pass by pass: the first pass that draws a graph draws one.
    for (int pass = 0; pass < 5000 && drawn() == 0; ++pass) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    ASSERT_EQ(drawn(), 1) << "two graphs drawn in one pass";
    const bool firstWent = plot->draws > firstBefore;
    EXPECT_EQ(firstWent ? secondShown() : shownInPlotArea(), QColor(200, 30, 30))
        << "the graph still waiting shows its last picture";

    ASSERT_TRUE(settled());
    EXPECT_EQ(plot->draws, firstBefore + 1);
    EXPECT_EQ(secondPlot->draws, secondBefore + 1);
    EXPECT_TRUE(shownSoon(QColor(30, 30, 200)));
    EXPECT_TRUE(testsupport::waitUntil([&] { return secondShown() == QColor(30, 30, 200); }, 10000));
}

// Work put after the graphs (memory taken for later images) waits until every graph waiting
// for its turn has drawn, and never runs inside the pass that asks for it; with no graph
// waiting it runs in the next pass, and not at all once its context is gone.
TEST_F(GraphHostFixture, WorkAfterTheGraphsComesOnceEveryGraphHasHadItsTurn)
{
    auto *second = new GraphHostView(window.get());
    second->setGeometry(20, 230, 300, 60);
    auto *secondPlot = second->graph().addPlot(std::make_unique<SolidPlot>(QStringLiteral("second")));
    second->show();
    ASSERT_TRUE(settled());

    for (SolidPlot *changed : {plot, secondPlot}) {
        changed->color = QColor(30, 30, 200);
        changed->setNeedsDisplay();
    }
    const int firstBefore = plot->draws, secondBefore = secondPlot->draws;
    QObject context;
    int ran = 0;
    std::pair<int, int> drawsWhenRun;
    GraphDrawTurns::afterGraphs(&context, [&] {
        ++ran;
        drawsWhenRun = {plot->draws - firstBefore, secondPlot->draws - secondBefore};
    });
    EXPECT_EQ(ran, 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return ran > 0; }, 10000));
    EXPECT_EQ(drawsWhenRun, std::make_pair(1, 1));

    // Nothing waiting: the next pass.
    ran = 0;
    GraphDrawTurns::afterGraphs(&context, [&] { ++ran; });
    EXPECT_EQ(ran, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);

    // Its context gone before then: never.
    auto gone = std::make_unique<QObject>();
    GraphDrawTurns::afterGraphs(gone.get(), [&] { ++ran; });
    gone.reset();
    // Never: not in the pass that would have run it, as the pass above ran the live one.
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, 1);
}

// A window made much larger at once (maximised): the graph shows its picture scaled for a few
// turns longer while memory for the picture at the new size is touched in idle turns, and the
// exact drawing that follows keeps its picture there rather than in fresh memory (whose first
// writes cost more than the drawing). Shown whole at the new size all the same.
TEST_F(GraphHostFixture, AfterAWindowGrowsTheExactDrawingKeepsItsPictureInMemoryTouchedAhead)
{
    // The host's paint runs from its Paint event to the marker's, which lies over it and paints
    // after it in the same pass; the faults of this thread in between are the host's. Whether
    // memory was still being touched ahead in idle turns as the host painted goes with them.
    struct PaintFaults : QObject {
        QObject *host = nullptr;
        long atStart = 0;
        bool touchingAtStart = false;
        std::vector<long> faults;
        std::vector<bool> touching;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint) {
                if (watched == host) {
                    atStart = testsupport::pageFaultsOfThisThread();
                    touchingAtStart = platform::IdleTurns::pending();
                } else {
                    faults.push_back(testsupport::pageFaultsOfThisThread() - atStart);
                    touching.push_back(touchingAtStart);
                }
            }
            return false;
        }
    } paints;
    auto *marker = new QWidget(window.get());
    marker->setGeometry(host->geometry().center().x(), host->geometry().center().y(), 2, 2);
    marker->show();
    marker->raise();
    paints.host = host;
    host->installEventFilter(&paints);
    marker->installEventFilter(&paints);
    const QColor colours[] = {QColor(30, 160, 30), QColor(30, 30, 160), QColor(160, 160, 30), QColor(30, 160, 160)};
    bool seen = false;
    for (int attempt = 0; attempt < 4 && !seen; ++attempt) {
        SCOPED_TRACE(attempt);
        ASSERT_TRUE(settled());
        const int drawsBefore = plot->draws;
        paints.faults.clear();
        paints.touching.clear();
        plot->color = colours[attempt];
        const QSize grown(1400 + 20 * attempt, 940 + 12 * attempt);
        window->resize(grown + QSize(100, 60));
        host->setGeometry(QRect(QPoint(20, 20), grown));
        marker->move(host->geometry().center());
        // On a loop that waits when it has nothing to do, as the application's does: the idle
        // turns come one after another (a loop that only polls gives them one per fallback tick).
        ASSERT_TRUE(testsupport::execUntil([&] { return shownInPlotArea() == colours[attempt]; }, 10000));
        ASSERT_TRUE(settled());
        // Drawn exactly once at the new size (the data changed with it), the window shown whole
        // (a band a turn where the graph is too large to draw whole in one).
        const QSize pixels = (QSizeF(host->size()) * host->devicePixelRatioF()).toSize();
        EXPECT_EQ(plot->draws, drawsBefore + (GraphHostView::drawnInBandsOnView(pixels)
                                                  ? LayerBands::count(pixels, GraphHostView::LayerBandPixels)
                                                  : 1));
        ASSERT_FALSE(paints.faults.empty());
        // A machine that held the touching past the picture's wait has the graph drawn before
        // its memory was ready, into fresh memory, as designed: the window grows again, to
        // another size.
        if (paints.touching.back())
            continue;
        seen = true;
        const long pictureBytes = long(grown.width()) * grown.height() * 4L;
        // Its last paint is the exact drawing: its picture landed on memory touched before.
        EXPECT_LT(paints.faults.back(), pictureBytes / 4096 / 10) << "of " << pictureBytes / 4096 << " pages";
    }
    EXPECT_TRUE(seen) << "the machine held the touching past the wait four times";
    host->removeEventFilter(&paints);
    marker->removeEventFilter(&paints);
}

} // namespace
