// A graph view draws what is painted whole afresh and keeps a layer for parts painted
// again; whatever changes, what it shows is what a view made afresh in the same state shows.
#include "plot/BarPlot.h"
#include "plot/GraphDrawTurns.h"
#include "plot/GraphHostView.h"
#include "plot/LayerBands.h"
#include "plot/PlotAnimation.h"
#include "plot/ScatterPlot.h"
#include "platform/IdleTurns.h"
#include "platform/ImageMemory.h"
#include "platform/WindowLiveResize.h"
#include "TestSupport.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace {
// Until every graph waiting for its turn has drawn (within a generous cap).
bool graphsDone()
{
    QObject context;
    bool done = false;
    GraphDrawTurns::afterGraphs(&context, [&] { done = true; });
    return testsupport::waitUntil([&] { return done; }, 30000);
}

// What a graph shows: its size, data and colours.
struct GraphState {
    QSize size{400, 300};
    QList<double> values{120.0, -40.0, 75.5, 300.0, 10.0};
    QColor line{20, 90, 200};
    QColor bars{60, 180, 60, 140};
};

// A view drawing `state` (read at every reload): a line with its area and translucent bars.
void configure(GraphHostView &view, const GraphState &state)
{
    PlotAnimation::setEnabled(false);
    Graph &graph = view.graph();
    graph.paddings = QMarginsF(8, 8, 8, 8);
    graph.plotSpace().setXRange({-1.0, 6.0});
    graph.plotSpace().setYRange({-100.0, 450.0});
    auto source = [&state](int field, int index) -> std::optional<double> {
        if (index >= state.values.size())
            return std::nullopt;
        return field == Plot::FieldX ? double(index) : state.values[index];
    };
    auto count = [&state] { return int(state.values.size()); };
    auto *bars = graph.addPlot(std::make_unique<BarPlot>(QStringLiteral("bars")));
    bars->setBarWidth(0.6);
    bars->setDataSource(count, source);
    auto *line = graph.addPlot(std::make_unique<ScatterPlot>(QStringLiteral("line")));
    line->setDataSource(count, source);
    line->setAreaBaseValue(0.0);
    view.resize(state.size);
}

// Applies the colours of `state` as a page does on an appearance change.
void applyColours(GraphHostView &view, const GraphState &state)
{
    auto *bars = static_cast<BarPlot *>(view.graph().plotWithIdentifier(QStringLiteral("bars")));
    bars->setFill(Fill::fromColor(state.bars));
    auto *line = static_cast<ScatterPlot *>(view.graph().plotWithIdentifier(QStringLiteral("line")));
    line->setDataLineStyle({3.0, state.line, {}});
    QColor area = state.line;
    area.setAlpha(90);
    line->setAreaFill(Fill::fromColor(area));
}

QImage shown(GraphHostView &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage drawnAfresh(const GraphState &state)
{
    GraphHostView fresh;
    configure(fresh, state);
    applyColours(fresh, state);
    fresh.graph().reloadData();
    return shown(fresh);
}

} // namespace

TEST(GraphLayer, FollowsEveryChangeOfSizeDataAndColour)
{
    struct Change {
        const char *what;
        std::function<void(GraphState &)> change;
        // Whether the graph is told (a data reload, new styles); a size change needs no word.
        bool reload;
    };
    const Change changes[] = {
        {"smaller", [](GraphState &s) { s.size = {330, 220}; }, false},
        {"a few points larger", [](GraphState &s) { s.size += QSize(7, 4); }, false},
        {"far larger", [](GraphState &s) { s.size = {900, 640}; }, false},
        {"much smaller again", [](GraphState &s) { s.size = {120, 90}; }, false},
        {"back to its first size", [](GraphState &s) { s.size = {400, 300}; }, false},
        {"new values", [](GraphState &s) { s.values = {-80.0, 20.0, 410.0}; }, true},
        {"new colours", [](GraphState &s) { s.line = QColor(230, 120, 20); s.bars = QColor(200, 30, 90, 200); }, true},
        {"dark colours", [](GraphState &s) { s.line = QColor(200, 200, 200); s.bars = QColor(30, 30, 30, 220); }, true},
    };
    GraphState state;
    GraphHostView view;
    configure(view, state);
    applyColours(view, state);
    view.graph().reloadData();
    view.show();
    ASSERT_EQ(testsupport::meanChannelDifference(shown(view), drawnAfresh(state)), 0.0);
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        const QImage before = shown(view);
        c.change(state);
        view.resize(state.size);
        if (c.reload) {
            applyColours(view, state);
            view.graph().reloadData();
        }
        const QImage now = shown(view);
        EXPECT_GT(testsupport::meanChannelDifference(now, before), 0.0) << "the change shows";
        EXPECT_EQ(testsupport::meanChannelDifference(now, drawnAfresh(state)), 0.0);
    }
}

namespace {
// A line that counts how often the graph is drawn.
class CountedLine : public ScatterPlot {
public:
    using ScatterPlot::ScatterPlot;
    void draw(QPainter &painter, const PlotDrawContext &context) const override
    {
        ++draws;
        if (pass)
            passes.push_back(*pass);
        const QPaintDevice *device = painter.paintEngine()->paintDevice();
        devices.push_back(QSize(device->width(), device->height()));
        ScatterPlot::draw(painter, context);
    }
    mutable int draws = 0;
    // The size in pixels of what each draw went into (a widget's painter on its redirection).
    mutable std::vector<QSize> devices;
    // When set, the pass each draw came in (see PassCount).
    const int *pass = nullptr;
    mutable std::vector<int> passes;
};

// Counts the frames a window draws: the passes of the event loop that paint it.
class PassCount : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// A counted line over the values of `state`, times `scale`.
CountedLine *addCountedLine(GraphHostView &view, const GraphState &state, double scale)
{
    auto *counted = view.graph().addPlot(std::make_unique<CountedLine>(QStringLiteral("counted")));
    counted->setDataSource([&state] { return int(state.values.size()); },
                           [&state, scale](int field, int index) -> std::optional<double> {
                               return field == Plot::FieldX ? double(index) : state.values.value(index) * scale;
                           });
    return counted;
}
} // namespace

// A view painted whole draws its graph straight into the window; a part of it painted again
// with nothing changed (as under a popover that fades) is copied from the layer, not drawn
// again, and shows what the whole shows, before and after a change.
TEST(GraphLayer, APartPaintedAgainIsCopiedAndFollowsChanges)
{
    GraphState state;
    GraphHostView view;
    configure(view, state);
    CountedLine *counted = addCountedLine(view, state, 0.5);
    applyColours(view, state);
    view.graph().reloadData();
    view.show();
    const QRect part(60, 40, 150, 120);
    const auto partOf = [&](const QImage &whole) { return whole.copy(part); };
    const auto partShown = [&] { return view.grab(part).toImage().convertToFormat(QImage::Format_ARGB32); };

    // Drawn straight into the window or through the layer, a pixel may differ by a step of
    // rounding, which no eye sees.
    constexpr double Rounding = 0.01;
    const QImage whole = shown(view);
    EXPECT_LT(testsupport::meanChannelDifference(partShown(), partOf(whole)), Rounding);
    const int drawsWithLayer = counted->draws;
    EXPECT_LT(testsupport::meanChannelDifference(partShown(), partOf(whole)), Rounding);
    EXPECT_LT(testsupport::meanChannelDifference(partShown(), partOf(whole)), Rounding);
    EXPECT_EQ(counted->draws, drawsWithLayer);

    state.values = {300.0, 410.0, -60.0, 5.0};
    view.graph().reloadData();
    const QImage part1 = partShown();
    EXPECT_GT(testsupport::meanChannelDifference(part1, partOf(whole)), 1.0) << "the change shows";
    EXPECT_LT(testsupport::meanChannelDifference(part1, partOf(shown(view))), Rounding);
}

// A change of the graph is drawn on the window in a turn of its own, once: not in the pass
// that made the change (a pass that may be drawing the rest of the window), not again after
// the window has painted the view whole meanwhile, and not forgotten because the view was
// rendered into a picture meanwhile (what lies beneath a popover fading out): that picture's
// drawing is kept, and the window's turn copies it rather than drawing the graph again.
TEST(GraphLayer, AChangeIsDrawnOnTheWindowOnceInATurnOfItsOwn)
{
    GraphState state;
    GraphHostView view;
    configure(view, state);
    CountedLine *counted = addCountedLine(view, state, 1.0);
    view.graph().reloadData();
    view.show();
    ASSERT_TRUE(testsupport::waitUntil([&] { return counted->draws > 0; }));
    ASSERT_TRUE(graphsDone());

    struct Case {
        const char *what;
        std::function<void()> meanwhile;
        // Draws of the graph once all is settled.
        int draws;
    };
    const Case cases[] = {
        {"nothing else", [] {}, 1},
        {"the window paints the view whole", [&] { view.repaint(); }, 1},
        {"the view is rendered into a picture", [&] { (void)view.grab(); }, 1},
    };
    const auto onScreen = [&] {
        return view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = counted->draws;
        state.values.append(double(before));
        view.graph().reloadData();
        // The pass that made the change ends without drawing it.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(counted->draws, before);
        c.meanwhile();
        EXPECT_TRUE(testsupport::waitUntil([&] { return counted->draws >= before + c.draws; }, 30000));
        ASSERT_TRUE(graphsDone());
        EXPECT_EQ(counted->draws, before + c.draws);
        EXPECT_EQ(testsupport::meanChannelDifference(onScreen(), shown(view)), 0.0) << "the window shows the change";
    }
}

namespace {
// A window whose only content is the graph view, filling it as a page's graph does.
struct GraphWindow {
    QWidget window;
    GraphHostView *view = new GraphHostView(&window);

    GraphWindow(const GraphState &state)
    {
        window.setAutoFillBackground(true);
        configure(*view, state);
        applyColours(*view, state);
        view->graph().reloadData();
        resize(state.size);
        window.show();
    }
    void fit() { view->setGeometry(window.rect().adjusted(10, 10, -10, -10)); }
    void resize(const QSize &size)
    {
        window.resize(size);
        fit();
    }
    // What the window shows: its backing store, as the screen gets it.
    QImage onScreen() const
    {
        return window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The window drawn afresh, every widget exactly.
    QImage rendered() { return window.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// Calls `turn` between every two turns of the event loop: where the loop waits for events and
// where it only takes those waiting (as the tests' waits do), whichever it does.
class EachTurn {
public:
    EachTurn(QObject *context, const std::function<void()> &turn)
    {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        m_blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context, turn);
        m_awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, context, turn);
    }
    ~EachTurn()
    {
        QObject::disconnect(m_blocking);
        QObject::disconnect(m_awake);
    }

private:
    QMetaObject::Connection m_blocking;
    QMetaObject::Connection m_awake;
};

void turns(int ms)
{
    testsupport::waitUntil([] { return false; }, ms);
}

// Until the window's resize, taken for a drag of its edge, has ended and every graph waiting
// for its turn has drawn.
bool resizeEnded(QWidget *window)
{
    platform::WindowLiveResize *resize = platform::WindowLiveResize::of(window);
    return testsupport::waitUntil([&] { return !resize->isResizing(); }, 30000) && graphsDone();
}

// Until `view` waits no longer to draw its layer ahead: its quiet time has run out and the idle
// turns drawing the layer are done.
bool aheadDone(GraphHostView &view)
{
    return testsupport::waitUntil(
        [&] {
            const QList<QTimer *> timers = view.findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
            return std::none_of(timers.begin(), timers.end(), [](const QTimer *timer) { return timer->isActive(); })
                && !platform::IdleTurns::pending();
        },
        30000);
}

// Counts the times `window`'s drag is taken to have ended. A machine that holds the test for
// longer than the settle time between two steps of a drag ends it early, and a test that needs
// the drag going plays it again.
class SettleCount {
public:
    explicit SettleCount(QWidget *window)
    {
        QObject::connect(platform::WindowLiveResize::of(window), &platform::WindowLiveResize::settled, &m_context,
                         [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    QObject m_context;
    int m_count = 0;
};

// Whether `view` is larger than a graph drawn whole in its turn on view: its drawing there
// goes a band a turn.
bool drawnInBandsOnView(const GraphHostView &view)
{
    return GraphHostView::drawnInBandsOnView((QSizeF(view.size()) * view.devicePixelRatioF()).toSize());
}

// A shown window whose graph is drawn ahead while hidden, with a line that counts its draws.
struct DrawnAheadGraph {
    GraphState state;
    GraphWindow shown;
    CountedLine *counted;

    explicit DrawnAheadGraph(QSize size = {480, 340})
        : state(sized(size))
        , shown(state)
        , counted(addCountedLine(*shown.view, state, 0.5))
    {
        shown.view->setDrawsAheadWhileHidden(true);
        shown.view->graph().reloadData();
    }
    static GraphState sized(QSize size)
    {
        GraphState state;
        state.size = size;
        return state;
    }
};

// Plot animations on for a scope (the tests run with them off).
struct PlotAnimationsOn {
    PlotAnimationsOn() { PlotAnimation::setEnabled(true); }
    ~PlotAnimationsOn() { PlotAnimation::setEnabled(false); }
};

// A shown window whose graph has a line that counts its draws, and may fade it in.
struct FadingGraph {
    GraphState state;
    GraphWindow shown;
    CountedLine *counted;

    explicit FadingGraph(QSize size = {480, 340})
        : state(DrawnAheadGraph::sized(size))
        , shown(state)
        , counted(addCountedLine(*shown.view, state, 0.5))
    {
    }
    // The counted line wide and strongly coloured: a frame that shows it wrongly differs from
    // the graph drawn afresh by far more than antialiasing.
    void widenLine()
    {
        LineStyle wide = counted->dataLineStyle();
        wide.width = 4.0;
        wide.color = QColor(200, 40, 120);
        counted->setDataLineStyle(wide);
    }
    // Shown, with its graph drawn as it is now.
    void show()
    {
        shown.view->graph().reloadData();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
        ASSERT_TRUE(resizeEnded(&shown.window));
    }
    // Shown and settled, then changed while its view paints nothing: the graph's redraw waits
    // for a turn that cannot come until the view's updates are enabled again, and a fade
    // begun meanwhile waits for it.
    void showThenHoldRedraw()
    {
        ASSERT_NO_FATAL_FAILURE(show());
        shown.view->setUpdatesEnabled(false);
        shown.view->graph().reloadData();
    }
    // The fade runs to its end, where the window shows the graph drawn exactly.
    void endsDrawnExactly()
    {
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() == 1.0; }, 30000));
        ASSERT_TRUE(graphsDone());
        EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
    }
};
} // namespace

// While the window's size is dragged the graph is shown from the picture of its last exact
// drawing, scaled, and not drawn at every step; once the drag ends the screen shows the graph
// drawn exactly at the size the drag stopped at, as a window made afresh shows it. A render
// (a grab, a print) is exact even in the middle of a drag.
TEST(GraphLayer, ADraggedWindowShowsThePictureThenTheExactGraph)
{
    GraphState state;
    state.size = {500, 360};
    GraphWindow shown(state);
    CountedLine *counted = addCountedLine(*shown.view, state, 0.5);
    shown.view->graph().reloadData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));
    ASSERT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);

    struct Drag {
        const char *what;
        QList<QSize> steps;
    };
    const Drag drags[] = {
        {"outwards", {{520, 372}, {540, 384}, {560, 396}, {580, 408}}},
        // Longer than the wait the end of the drag outwards may give memory for its picture:
        // that wait runs out during this drag, which it leaves alone.
        {"inwards", {{570, 402}, {560, 396}, {545, 388}, {530, 378}, {515, 370}, {500, 360}, {480, 350}, {430, 320}}},
        {"back and forth", {{450, 330}, {470, 300}, {430, 380}, {500, 360}}},
    };
    const SettleCount settles(&shown.window);
    for (const Drag &drag : drags) {
        SCOPED_TRACE(drag.what);
        // The steps and the look at them must come while the drag goes on: a drag that the
        // machine ended early (and whose end drew the graph, or queued its redraw that the
        // render below then serves) is played again.
        int drawsBefore = 0, settlesBefore = 0;
        QImage duringDrag, renderedDuringDrag;
        bool played = false, graphTurnDuringDrag = false;
        for (int attempt = 0; attempt < 10 && !played; ++attempt) {
            ASSERT_TRUE(resizeEnded(&shown.window));
            drawsBefore = counted->draws;
            graphTurnDuringDrag = false;
            settlesBefore = settles.count();
            {
                // Nothing changes the graph: no turn to draw it comes before the drag's end.
                const EachTurn watch(&shown.window, [&] { graphTurnDuringDrag |= GraphDrawTurns::pending(); });
                for (const QSize &step : drag.steps) {
                    shown.resize(step);
                    turns(20);
                }
            }
            duringDrag = shown.onScreen();
            renderedDuringDrag = shown.rendered();
            played = settles.count() == settlesBefore;
        }
        ASSERT_TRUE(played) << "the machine ended the drag early ten times";
        EXPECT_FALSE(graphTurnDuringDrag);
        EXPECT_EQ(counted->draws, drawsBefore + 1) << "a step drew the graph, or the render did not";
        // Scaled from the picture, the steps show the graph roughly, not exactly; a render
        // draws exactly, even during the drag.
        EXPECT_GT(testsupport::meanChannelDifference(duringDrag, renderedDuringDrag), 0.0);
        const int drawsRendered = counted->draws;
        ASSERT_TRUE(resizeEnded(&shown.window));
        // Drawn once the memory for its picture at the new size is ready, when it needs more.
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->draws > drawsRendered; }, 30000));
        ASSERT_TRUE(graphsDone());
        EXPECT_EQ(counted->draws, drawsRendered + 1) << "the end of the drag draws the graph once";
        EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
    }
}

// Graphs side by side that a drag has shown scaled are drawn exactly after it in turns of
// their own, not all in the pass that follows the drag's end: drawn together they hold the window
// for as long as all of them take.
TEST(GraphLayer, GraphsSideBySideAreDrawnExactlyAfterADragInTurnsOfTheirOwn)
{
    GraphState state;
    QWidget window;
    window.setAutoFillBackground(true);
    PassCount frames;
    window.installEventFilter(&frames);
    std::vector<GraphHostView *> views;
    std::vector<CountedLine *> lines;
    for (int i = 0; i < 3; ++i) {
        auto *view = new GraphHostView(&window);
        configure(*view, state);
        applyColours(*view, state);
        lines.push_back(addCountedLine(*view, state, 0.5));
        lines.back()->pass = &frames.count;
        view->graph().reloadData();
        views.push_back(view);
    }
    const auto layOut = [&](const QSize &size) {
        window.resize(size);
        const int width = (size.width() - 40) / 3;
        for (int i = 0; i < 3; ++i)
            views[size_t(i)]->setGeometry(10 + i * (width + 10), 10, width, size.height() - 20);
    };
    layOut({900, 400});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(resizeEnded(&window));

    // Inwards: every graph's picture memory holds the new size, and nothing waits for memory.
    // A drag that the machine ended early (drawing the graphs at its end) is played again.
    const SettleCount settles(&window);
    bool played = false;
    for (int attempt = 0; attempt < 10 && !played; ++attempt) {
        ASSERT_TRUE(resizeEnded(&window));
        layOut({900, 400});
        ASSERT_TRUE(resizeEnded(&window));
        for (CountedLine *line : lines)
            line->passes.clear();
        const int settlesBefore = settles.count();
        for (const QSize &step : {QSize(880, 390), QSize(840, 370), QSize(800, 350)}) {
            layOut(step);
            turns(20);
        }
        played = settles.count() == settlesBefore;
    }
    ASSERT_TRUE(played) << "the machine ended the drag early ten times";
    ASSERT_TRUE(resizeEnded(&window));
    std::vector<int> passes;
    for (CountedLine *line : lines) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return !line->passes.empty(); }, 30000));
        ASSERT_EQ(line->passes.size(), 1u) << "each graph drawn once";
        passes.push_back(line->passes.front());
    }
    std::sort(passes.begin(), passes.end());
    EXPECT_EQ(std::adjacent_find(passes.begin(), passes.end()), passes.end()) << "two graphs drawn in one pass";
    EXPECT_EQ(testsupport::meanChannelDifference(
                  window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_ARGB32),
                  window.grab().toImage().convertToFormat(QImage::Format_ARGB32)),
              0.0);
}

// A graph changed just before a drag shows its new state from the drag's first step, never
// the picture of the graph before the change; one changed during a drag shows exactly once
// the drag ends.
TEST(GraphLayer, AChangeBeforeOrDuringADragShows)
{
    GraphState state;
    GraphWindow shown(state);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    state.values = {400.0, -90.0, 30.0};
    shown.view->graph().reloadData();
    shown.resize(state.size + QSize(20, 12));
    turns(20);
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0)
        << "the first step draws the changed graph exactly";

    shown.resize(state.size + QSize(40, 24));
    turns(20);
    const QImage beforeChange = shown.rendered();
    state.values = {10.0, 20.0, 30.0, 40.0};
    shown.view->graph().reloadData();
    turns(20);
    shown.resize(state.size + QSize(40, 24));
    ASSERT_TRUE(resizeEnded(&shown.window));
    const QImage settled = shown.onScreen();
    EXPECT_EQ(testsupport::meanChannelDifference(settled, shown.rendered()), 0.0);
    EXPECT_GT(testsupport::meanChannelDifference(settled, beforeChange), 0.0) << "the change shows";
}

// A graph drawn ahead while hidden is drawn into its layer in an idle turn once its page is
// away and the graph stops changing, and its showing copies that rather than drawing. Whatever
// changed while it was hidden (its data, its size, its place, the palette under it), the
// window shows it as a window made afresh does.
TEST(GraphLayer, AGraphDrawnAheadWhileHiddenShowsByACopy)
{
    DrawnAheadGraph graph;
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    struct Case {
        const char *what;
        std::function<void()> whileHidden;
        // Draws while hidden and at the showing; unset where either way is right.
        std::optional<int> drawnWhileHidden;
        std::optional<bool> drawnAtShowing;
    };
    const Case cases[] = {
        {"nothing", [] {}, 1, false},
        {"nothing again: the layer still holds", [] {}, 0, false},
        {"new values, twice", [&] {
             state.values = {200.0, 20.0, -60.0, 410.0};
             shown.view->graph().reloadData();
             turns(20);
             state.values = {150.0, 30.0, -90.0, 380.0, 12.0};
             shown.view->graph().reloadData();
         }, 1, false},
        {"a smaller window", [&] { shown.resize({440, 300}); }, {}, true},
        {"the graph moved", [&] { shown.view->setGeometry(shown.view->geometry().translated(6, 4)); }, {}, {}},
        {"a dark palette under it", [&] {
             QPalette dark = shown.window.palette();
             dark.setColor(QPalette::Window, QColor(40, 40, 48));
             shown.window.setPalette(dark);
         }, {}, false},
        {"nothing after all that", [] {}, {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        shown.view->hide();
        const int beforeHidden = counted->draws;
        c.whileHidden();
        ASSERT_TRUE(aheadDone(*shown.view));
        if (c.drawnWhileHidden)
            EXPECT_EQ(counted->draws - beforeHidden, *c.drawnWhileHidden);
        const int before = counted->draws;
        shown.view->show();
        // (A window resized is taken for a drag of its edge until it settles.)
        ASSERT_TRUE(resizeEnded(&shown.window));
        if (c.drawnAtShowing)
            EXPECT_EQ(counted->draws > before, *c.drawnAtShowing);
        EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
    }
}

// A graph drawn a band at a time (the layer drawn ahead, a band an idle turn) is the graph
// drawn at once, pixel for pixel, at every device pixel ratio: its translucent bars and area
// are drawn once over each pixel, never again over a band drawn before.
TEST(GraphLayer, AGraphDrawnABandAtATimeIsTheGraphDrawnAtOnce)
{
    GraphState state;
    GraphHostView view;
    configure(view, state);
    applyColours(view, state);
    view.graph().reloadData();
    for (const QSize size : {QSize(400, 300), QSize(333, 217)}) {
        for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 2.5, 3.0}) {
            const QSize pixels = (QSizeF(size) * ratio).toSize();
            const QRectF bounds{QPointF(), QSizeF(size)};
            QImage whole(pixels, QImage::Format_ARGB32_Premultiplied);
            whole.setDevicePixelRatio(ratio);
            whole.fill(Qt::transparent);
            {
                QPainter painter(&whole);
                view.graph().draw(painter, bounds);
            }
            for (const qint64 bandPixels : {qint64(30000), qint64(400000)}) {
                SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height() << " at " << ratio << ", "
                                                << bandPixels << " pixels a band");
                const int bands = LayerBands::count(pixels, bandPixels);
                EXPECT_GE(bands, 1);
                EXPECT_LE(bands, pixels.height());
                QImage banded(pixels, QImage::Format_ARGB32_Premultiplied);
                banded.setDevicePixelRatio(ratio);
                banded.fill(Qt::transparent);
                for (int band = 0; band < bands; ++band)
                    LayerBands::draw(banded, band, bands, [&](QPainter &painter) { view.graph().draw(painter, bounds); });
                EXPECT_TRUE(banded == whole) << testsupport::meanChannelDifference(banded, whole);
            }
        }
    }
}

// A layer made afresh for its bands (a graph at 4K twice over) takes its memory band by band:
// each band's turn has the pages of its own rows made present, not those of the whole layer.
// One drawn at once has all its pages made present as it is made.
TEST(GraphLayer, AFreshLayerDrawnInBandsTakesItsMemoryBandByBand)
{
    using platform::ImageMemory;
    // Larger than the heap hands out: a mapping of its own, fresh from the system.
    const QSize pixels(3200, 3000);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto residentShare = [&](const QImage &store) {
        const auto first = (reinterpret_cast<std::uintptr_t>(store.constBits()) + page - 1) & ~(page - 1);
        const std::size_t whole = (std::size_t(store.sizeInBytes()) - page) / page * page;
        return double(testsupport::residentPages(reinterpret_cast<const void *>(first), whole)) / double(whole / page);
    };
    QImage view, store;
    QImage &layer = ImageMemory::viewInStore(view, store, pixels, QImage::Format_ARGB32_Premultiplied,
                                             ImageMemory::FreshPages::TakenBandByBand);
    ASSERT_EQ(layer.size(), pixels);
    EXPECT_LT(residentShare(store), 0.01);
    const int bands = 10;
    const double rows = double(pixels.height()) / double(ImageMemory::storeSize(pixels).height());
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(band);
        LayerBands::draw(layer, band, bands, [](QPainter &) {});
        // The bands drawn so far, and no more (a page at either end of each).
        EXPECT_NEAR(residentShare(store), rows * (band + 1) / bands, 0.01);
    }

    QImage atOnceView, atOnceStore;
    ImageMemory::viewInStore(atOnceView, atOnceStore, pixels, QImage::Format_ARGB32_Premultiplied);
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    EXPECT_GT(residentShare(atOnceStore), 0.99);
#endif
}

// A graph too large to draw ahead in one idle turn is drawn a band a turn, and its showing
// still copies what they drew.
TEST(GraphLayer, ALargeGraphDrawnAheadIsDrawnABandATurn)
{
    DrawnAheadGraph graph({1300, 900});
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));
    const qreal ratio = shown.view->devicePixelRatioF();
    const int bands = LayerBands::count((QSizeF(shown.view->size()) * ratio).toSize(), GraphHostView::LayerBandPixels);
    ASSERT_GT(bands, 1);

    // The draws counted between every two turns of the loop: an idle turn draws one band.
    // (Changed as it hides: the layer its showing drew is no longer the graph.)
    std::vector<int> drawsAtWaits;
    const int beforeHidden = counted->draws;
    drawsAtWaits.push_back(beforeHidden);
    {
        const EachTurn watch(&shown.window, [&] { drawsAtWaits.push_back(counted->draws); });
        shown.view->hide();
        graph.state.values = {300.0, 20.0, -60.0, 410.0, 90.0};
        shown.view->graph().reloadData();
        EXPECT_TRUE(testsupport::waitUntil([&] { return counted->draws - beforeHidden >= bands; }, 30000));
        turns(300);
    }
    ASSERT_GT(drawsAtWaits.size(), std::size_t(bands));
    EXPECT_EQ(counted->draws - beforeHidden, bands);
    for (std::size_t i = 1; i < drawsAtWaits.size(); ++i)
        EXPECT_LE(drawsAtWaits[i] - drawsAtWaits[i - 1], 1) << "bands drawn in one turn";

    const int before = counted->draws;
    shown.view->show();
    ASSERT_TRUE(resizeEnded(&shown.window));
    EXPECT_EQ(counted->draws, before) << "drawn again at the showing";
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// A graph too large to draw in one short turn has its drawing on view (new data, a first
// showing) drawn into its layer a band a turn; the window shows what it showed until the layer
// is whole, then the whole graph at once, by a copy, which a render of the window matches pixel
// for pixel. The layer is not kept beyond that (its memory goes to the picture): hidden and
// shown again, the graph is drawn again.
TEST(GraphLayer, ALargeGraphOnViewIsDrawnABandATurnAndShownWhole)
{
    FadingGraph graph({2000, 1100});
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_NO_FATAL_FAILURE(graph.show());
    ASSERT_TRUE(drawnInBandsOnView(*shown.view));
    const int bands = LayerBands::count((QSizeF(shown.view->size()) * shown.view->devicePixelRatioF()).toSize(),
                                        GraphHostView::LayerBandPixels);
    ASSERT_GT(bands, 1);
    const QImage before = shown.onScreen();

    // The draws between every two turns of the loop, and those done when the view first
    // painted after the change.
    struct FirstPaint : QObject {
        CountedLine *counted;
        int draws = -1;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && draws < 0)
                draws = counted->draws;
            return false;
        }
    } firstPaint;
    firstPaint.counted = counted;
    std::vector<int> drawsAtWaits;
    const int start = counted->draws;
    drawsAtWaits.push_back(start);
    {
        const EachTurn watch(&shown.window, [&] { drawsAtWaits.push_back(counted->draws); });
        shown.view->installEventFilter(&firstPaint);
        state.values = {300.0, 20.0, -60.0, 410.0, 90.0};
        shown.view->graph().reloadData();
        EXPECT_TRUE(testsupport::waitUntil([&] { return firstPaint.draws >= 0; }, 30000));
        ASSERT_TRUE(graphsDone());
        shown.view->removeEventFilter(&firstPaint);
    }
    EXPECT_EQ(counted->draws - start, bands);
    EXPECT_EQ(firstPaint.draws - start, bands) << "the view painted before its layer was whole";
    for (std::size_t i = 1; i < drawsAtWaits.size(); ++i)
        EXPECT_LE(drawsAtWaits[i] - drawsAtWaits[i - 1], 1) << "bands drawn in one turn";
    const QImage after = shown.onScreen();
    EXPECT_GT(testsupport::meanChannelDifference(after, before), 0.0) << "the change does not show";
    EXPECT_EQ(testsupport::meanChannelDifference(after, shown.rendered()), 0.0);

    shown.view->hide();
    turns(100);
    const int beforeShowing = counted->draws;
    shown.view->show();
    ASSERT_TRUE(resizeEnded(&shown.window));
    EXPECT_GT(counted->draws, beforeShowing) << "shown again from a layer kept";
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// A page with a large graph chosen just after a drag of the window's edge, while the window
// still counts as dragged: with no picture for a drag's steps to show, its first drawing goes
// a band a turn as at any showing (drawn whole, it held one turn for as long as all the bands).
TEST(GraphLayer, ALargeGraphShownAsTheWindowSettlesFromADragIsDrawnABandATurn)
{
    FadingGraph graph({2000, 1100});
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    shown.view->setFirstDrawnInATurnOfItsOwn(true);
    ASSERT_NO_FATAL_FAILURE(graph.show());
    ASSERT_TRUE(drawnInBandsOnView(*shown.view));
    const int bands = LayerBands::count((QSizeF(shown.view->size()) * shown.view->devicePixelRatioF()).toSize(),
                                        GraphHostView::LayerBandPixels);
    ASSERT_GT(bands, 1);
    platform::WindowLiveResize *live = platform::WindowLiveResize::of(&shown.window);
    // The view's first paint must come while the window still counts as dragged: on a machine
    // slow enough to let it settle first, the showing is tried again.
    bool tried = false;
    for (int attempt = 0; attempt < 5 && !tried; ++attempt) {
        shown.view->hide();
        ASSERT_TRUE(resizeEnded(&shown.window));
        // The last step of a drag on another page, out and back.
        shown.window.resize(shown.window.size() + QSize(8, 6));
        QCoreApplication::processEvents();
        shown.window.resize(shown.window.size() - QSize(8, 6));
        QCoreApplication::processEvents();

        std::vector<int> drawsAtWaits;
        const int start = counted->draws;
        drawsAtWaits.push_back(start);
        testsupport::PaintCounter paints;
        bool resizingAtFirstPaint = false;
        {
            const EachTurn watch(&shown.window, [&] {
                drawsAtWaits.push_back(counted->draws);
                if (paints.paints == 0)
                    resizingAtFirstPaint = live->isResizing();
            });
            shown.view->installEventFilter(&paints);
            shown.view->show();
            ASSERT_TRUE(resizeEnded(&shown.window));
            shown.view->removeEventFilter(&paints);
        }
        ASSERT_GT(paints.paints, 0);
        if (!resizingAtFirstPaint)
            continue;
        tried = true;
        EXPECT_EQ(counted->draws - start, bands);
        for (std::size_t i = 1; i < drawsAtWaits.size(); ++i)
            EXPECT_LE(drawsAtWaits[i] - drawsAtWaits[i - 1], 1) << "bands drawn in one turn";
        EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
    }
    EXPECT_TRUE(tried) << "the window settled before the graph was shown, five times";
}

// A graph on view large enough for a layer of fresh memory (at 4K twice over) has the pages of
// each band made present in that band's turn: no turn takes those of the whole layer.
TEST(GraphLayer, ALargeGraphOnViewTakesItsLayersMemoryBandByBand)
{
    FadingGraph graph({3000, 2900});
    GraphWindow &shown = graph.shown;
    ASSERT_NO_FATAL_FAILURE(graph.show());
    const QSize pixels = (QSizeF(shown.view->size()) * shown.view->devicePixelRatioF()).toSize();
    const int bands = LayerBands::count(pixels, GraphHostView::LayerBandPixels);
    ASSERT_GT(bands, 4);
    const long layerPages = long(pixels.width()) * pixels.height() * 4 / long(sysconf(_SC_PAGESIZE));
    long mostInATurn = 0;
    long last = testsupport::pageFaultsOfThisThread();
    const int start = graph.counted->draws;
    {
        const EachTurn watch(&shown.window, [&] {
            const long now = testsupport::pageFaultsOfThisThread();
            mostInATurn = std::max(mostInATurn, now - last);
            last = now;
        });
        graph.state.values = {300.0, 20.0, -60.0, 410.0, 90.0};
        shown.view->graph().reloadData();
        ASSERT_TRUE(testsupport::waitUntil([&] { return graph.counted->draws - start >= bands; }, 30000));
        ASSERT_TRUE(graphsDone());
    }
    EXPECT_LT(mostInATurn, layerPages / 4) << "of " << layerPages << " pages, in " << bands << " bands";
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// A graph to be drawn ahead waits while the window draws frames at short intervals (an
// animation of the page shown), whose next frame the whole graph's drawing would hold back;
// it is drawn once the frames stop, and its showing still copies that.
TEST(GraphLayer, AGraphDrawnAheadWaitsForTheFramesOfThePageShownToStop)
{
    DrawnAheadGraph graph;
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    auto *animated = new QWidget(&shown.window);
    animated->setGeometry(0, 0, 40, 40);
    animated->setAutoFillBackground(true);
    animated->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, animated, [animated] { animated->update(); });
    frames.start(16);
    const int beforeHidden = counted->draws;
    shown.view->hide();
    state.values = {200.0, 20.0, -60.0, 410.0};
    shown.view->graph().reloadData();
    turns(600);
    EXPECT_EQ(counted->draws, beforeHidden) << "drawn between the frames";
    frames.stop();
    EXPECT_TRUE(testsupport::waitUntil([&] { return counted->draws > beforeHidden; }, 30000));
    ASSERT_TRUE(graphsDone());
    EXPECT_EQ(counted->draws, beforeHidden + 1) << "not drawn once the frames stopped";
    shown.view->show();
    ASSERT_TRUE(resizeEnded(&shown.window));
    EXPECT_EQ(counted->draws, beforeHidden + 1) << "drawn again at the showing";
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// Without being asked to, a hidden graph is not drawn ahead: shown again, it is drawn then.
TEST(GraphLayer, AGraphShownAgainIsDrawnThenUnlessDrawnAhead)
{
    GraphState state;
    GraphWindow shown(state);
    CountedLine *counted = addCountedLine(*shown.view, state, 0.5);
    shown.view->graph().reloadData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));
    const int shownDraws = counted->draws;
    shown.view->hide();
    turns(300);
    EXPECT_EQ(counted->draws, shownDraws) << "drawn while hidden";
    const int before = counted->draws;
    shown.view->show();
    EXPECT_TRUE(testsupport::waitUntil([&] { return counted->draws > before; }, 30000));
    ASSERT_TRUE(resizeEnded(&shown.window));
    EXPECT_GT(counted->draws, before);
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// A part of the view painted again on the window with the graph unchanged (under a label
// laid over it that shows, changes, moves or goes, as under a popover and its progress
// overlay) is copied from what the window last showed of it, not drawn; a change under the
// label is drawn once, and the window always shows what a window made afresh shows.
TEST(GraphLayer, APartPaintedAgainOnTheWindowIsCopiedFromWhatItShowed)
{
    GraphState state;
    GraphWindow shown(state);
    CountedLine *counted = addCountedLine(*shown.view, state, 0.5);
    shown.view->graph().reloadData();
    // See-through: each of its paints repaints the graph beneath it.
    auto *label = new QLabel(QStringLiteral("Saving ..."), &shown.window);
    label->setGeometry(120, 90, 160, 60);
    label->hide();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    struct Case {
        const char *what;
        std::function<void()> change;
        int draws;
    };
    const Case cases[] = {
        {"the label shows", [&] { label->show(); }, 0},
        {"the label's text changes", [&] { label->setText(QStringLiteral("Saved")); }, 0},
        {"the label moves", [&] { label->move(60, 150); }, 0},
        {"the graph changes under it", [&] {
             state.values = {-60.0, 300.0, 40.0, 410.0};
             shown.view->graph().reloadData();
         }, 1},
        {"the label goes", [&] { label->hide(); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int before = counted->draws;
        c.change();
        EXPECT_TRUE(testsupport::waitUntil([&] { return counted->draws - before >= c.draws; }, 30000));
        ASSERT_TRUE(graphsDone());
        EXPECT_EQ(counted->draws - before, c.draws);
        // The screen catches up with the paints the change asked for.
        const QImage exact = shown.rendered();
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return testsupport::meanChannelDifference(shown.onScreen(), exact) == 0.0; }, 10000));
    }
}

// A fade of plots in: its frames composite the plots from one layer, drawn once, over the
// rest of the graph drawn as usual, and show what the graph drawn at that opacity shows; a
// change of the graph in the middle of the fade is drawn into the layer again and shows, a
// view hidden mid-fade ends it, and the fade ends with the graph drawn exactly.
TEST(GraphLayer, AFadeShowsItsPlotsFromOneLayerAndEndsDrawnExactly)
{
    FadingGraph graph;
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    graph.widenLine();
    shown.view->graph().reloadData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    constexpr int FadeMs = 2400;
    PlotAnimation::setEnabled(true);
    shown.view->fadeInPlots({counted}, 0.0, FadeMs);
    PlotAnimation::setEnabled(false);
    EXPECT_EQ(counted->opacity(), 0.0);
    // A frame and the graph drawn afresh a few milliseconds of fade apart differ by little;
    // the plot at full opacity against none differs by far more.
    const auto closeToRendered = [&](const char *when) {
        SCOPED_TRACE(when);
        QCoreApplication::sendPostedEvents();
        shown.window.repaint();
        EXPECT_LT(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.05);
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.2; }));
    turns(40);
    const int drawsWithLayer = counted->draws;
    closeToRendered("a quarter in");
    const int rendersSoFar = counted->draws - drawsWithLayer;
    ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.45; }));
    turns(40);
    EXPECT_EQ(counted->draws - drawsWithLayer, rendersSoFar) << "a frame drew the plot rather than its layer";

    state.values = {200.0, 20.0, -60.0, 410.0};
    shown.view->graph().reloadData();
    turns(40);
    const QImage changed = shown.onScreen();
    closeToRendered("after new values");
    EXPECT_GT(counted->draws - drawsWithLayer, rendersSoFar + 1) << "the layer was not drawn again";

    // Hidden mid-fade (the user turned to another page), the view ends its fade: shown again,
    // it shows the whole graph at once, and the fade's animation changes nothing after.
    const double opacityWhenHidden = counted->opacity();
    ASSERT_LT(opacityWhenHidden, 0.9);
    shown.view->hide();
    EXPECT_EQ(counted->opacity(), 1.0);
    turns(100);
    shown.view->show();
    turns(40);
    EXPECT_EQ(counted->opacity(), 1.0);
    closeToRendered("shown again");
    EXPECT_GT(testsupport::meanChannelDifference(shown.onScreen(), changed), 0.0) << "the plot shows at its fade's opacity";
    graph.endsDrawnExactly();
    // A fade begun after it runs as any other.
    PlotAnimation::setEnabled(true);
    shown.view->fadeInPlots({counted}, 0.0, 300);
    PlotAnimation::setEnabled(false);
    EXPECT_EQ(counted->opacity(), 0.0);
    graph.endsDrawnExactly();
}

// What lies beneath a popover that closes while a graph fades in (the dashboard's line chart
// just after the records came) is rendered a band at a time, and the fade changes the graph
// between two bands. A band is drawn straight into the picture, clipped to it, not through a
// layer of the whole graph that the fade's next step spoils: at twice the pixels that layer
// took 12-60 ms, once for each band.
TEST(GraphLayer, APartRenderedWhileTheGraphFadesIsDrawnIntoThePartAlone)
{
    FadingGraph graph;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    graph.widenLine();
    ASSERT_NO_FATAL_FAILURE(graph.show());
    PlotAnimation::setEnabled(true);
    shown.view->fadeInPlots({counted}, 0.0, 2400);
    PlotAnimation::setEnabled(false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.2; }));

    const QRect view = shown.view->rect();
    for (const QRect &band : {QRect(0, 0, view.width(), view.height() / 2),
                              QRect(0, view.height() / 2, view.width(), view.height() - view.height() / 2)}) {
        SCOPED_TRACE(band.y() == 0 ? "upper band" : "lower band");
        // A step of the fade between the bands.
        const double opacity = counted->opacity();
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > opacity; }));
        counted->devices.clear();
        QImage part(band.size(), QImage::Format_ARGB32_Premultiplied);
        part.fill(Qt::white);
        shown.view->render(&part, QPoint(), QRegion(band), QWidget::DrawChildren);
        ASSERT_EQ(counted->devices.size(), 1u) << "drawn once for the part";
        EXPECT_EQ(counted->devices.front(), part.size()) << "drawn through a layer of the whole graph";
        // What the part shows is the graph as it is at this step.
        QImage whole(view.size(), QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::white);
        shown.view->render(&whole, QPoint(), QRegion(view), QWidget::DrawChildren);
        EXPECT_LT(testsupport::meanChannelDifference(part.convertToFormat(QImage::Format_ARGB32),
                                                     whole.copy(band).convertToFormat(QImage::Format_ARGB32)),
                  0.05);
    }
    graph.endsDrawnExactly();
}

// A graph too large to draw whole in a turn fades in as any other: its frames composite the
// fading plots from their layer rather than drawing the graph's own layer a band a frame, and
// the fade ends with the graph drawn exactly (in bands), as a render of the window shows it.
TEST(GraphLayer, ALargeGraphFadesFromItsPlotsLayerAndEndsDrawnExactly)
{
    FadingGraph graph({2000, 1100});
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    graph.widenLine();
    ASSERT_NO_FATAL_FAILURE(graph.show());
    ASSERT_TRUE(drawnInBandsOnView(*shown.view));

    const int before = counted->draws;
    {
        const PlotAnimationsOn animations;
        shown.view->fadeInPlots({counted}, 0.0, 800);
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.9; }, 30000));
    }
    // The plots' layer, drawn once; the frames draw the rest of the graph, not the plot.
    EXPECT_LE(counted->draws - before, 2) << "the fade's frames drew the plot";
    graph.endsDrawnExactly();
}

// A page made ahead while hidden starts its graph's fade there, and again at its showing; the
// user leaves before either has ended. Both end at once: the plot stays whole, and neither
// animation moves it again while the page is away or when it comes back.
TEST(GraphLayer, LeavingAPageEndsItsFadeAndTheOneItReplaced)
{
    FadingGraph graph;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    constexpr int FadeMs = 1500;
    PlotAnimation::setEnabled(true);
    shown.view->hide();
    shown.view->fadeInPlots({counted}, 0.0, FadeMs);
    turns(100);
    shown.view->show();
    shown.view->fadeInPlots({counted}, 0.0, FadeMs);
    PlotAnimation::setEnabled(false);
    turns(100);
    ASSERT_LT(counted->opacity(), 1.0);
    shown.view->hide();
    EXPECT_EQ(counted->opacity(), 1.0);
    std::vector<double> seen;
    for (int i = 0; i < 10; ++i) {
        turns(40);
        seen.push_back(counted->opacity());
    }
    shown.view->show();
    turns(60);
    seen.push_back(counted->opacity());
    for (double opacity : seen)
        EXPECT_EQ(opacity, 1.0) << "an ended fade moved the plot again";
    EXPECT_EQ(testsupport::meanChannelDifference(shown.onScreen(), shown.rendered()), 0.0);
}

// Plots set fading in while the graph waits for its turn to be drawn (new data reaching a
// page of several graphs, drawn one a turn) stay unseen until that turn has drawn the graph:
// the fade begins there, so that the person sees it from its start, and ends drawn exactly.
TEST(GraphLayer, AFadeSetWhileTheGraphWaitsForItsTurnBeginsOnceItIsDrawn)
{
    FadingGraph graph;
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    shown.view->graph().reloadData();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    ASSERT_TRUE(resizeEnded(&shown.window));

    // The graph's turn to be drawn cannot come while its view paints nothing.
    shown.view->setUpdatesEnabled(false);
    state.values = {200.0, 20.0, -60.0, 410.0};
    shown.view->graph().reloadData();
    constexpr int FadeMs = 400;
    const PlotAnimationsOn animations;
    shown.view->fadeInPlots({counted}, 0.0, FadeMs);
    turns(FadeMs + 200);
    EXPECT_EQ(counted->opacity(), 0.0) << "the fade ran before the graph was drawn";

    shown.view->setUpdatesEnabled(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.0; }));
    EXPECT_LT(counted->opacity(), 1.0);
    graph.endsDrawnExactly();
}

// On a large graph, the layer of a fade that waits for the graph's turn is drawn a band of rows
// a turn after that turn, and the fade begins once it is whole: its first frame, and every one
// after, composites the layer rather than drawing the plot.
TEST(GraphLayer, AWaitingFadeHasItsLayerDrawnABandATurnAndBeginsOnceItIsWhole)
{
    FadingGraph graph({1300, 900});
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_NO_FATAL_FAILURE(graph.showThenHoldRedraw());
    const int bands = LayerBands::count((QSizeF(shown.view->size()) * shown.view->devicePixelRatioF()).toSize(),
                                        GraphHostView::LayerBandPixels);
    ASSERT_GT(bands, 1);
    const PlotAnimationsOn animations;
    shown.view->fadeInPlots({counted}, 0.0, 800);
    // The plot's draws, counted between every two turns of the loop, and when its fade began.
    std::vector<int> drawsAtWaits;
    int drawsAtFadeStart = -1;
    const int before = counted->draws;
    drawsAtWaits.push_back(before);
    {
        const EachTurn watch(&shown.window, [&] {
            drawsAtWaits.push_back(counted->draws);
            if (drawsAtFadeStart < 0 && counted->opacity() > 0.0)
                drawsAtFadeStart = counted->draws;
        });
        shown.view->setUpdatesEnabled(true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.5; }, 30000));
    }
    ASSERT_GT(drawsAtWaits.size(), std::size_t(bands));
    EXPECT_EQ(drawsAtFadeStart - before, bands) << "the fade began before its layer was whole";
    EXPECT_EQ(counted->draws - before, bands) << "a frame drew the plot rather than its layer";
    for (std::size_t i = 1; i < drawsAtWaits.size(); ++i)
        EXPECT_LE(drawsAtWaits[i] - drawsAtWaits[i - 1], 1) << "bands drawn in one turn";
    graph.endsDrawnExactly();
}

// A graph changed while its fade's layer is drawn in bands has the layer begun again: the
// fade's frames show the graph as it is, not bands of it as it was.
TEST(GraphLayer, AWaitingFadeFollowsAChangeUnderItsLayer)
{
    FadingGraph graph({1300, 900});
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    graph.widenLine();
    // A line that crosses every band of the layer, top to bottom.
    state.values = {880.0, -180.0, 860.0, 0.0, 700.0};
    ASSERT_NO_FATAL_FAILURE(graph.showThenHoldRedraw());
    const PlotAnimationsOn animations;
    shown.view->fadeInPlots({counted}, 0.0, 2400);
    // New values once the layer's first band is drawn.
    const int before = counted->draws;
    {
        const EachTurn watch(&shown.window, [&] {
            if (counted->draws - before == 1 && state.values.front() != -80.0) {
                state.values = {-80.0, 880.0, -180.0, 860.0, 10.0};
                shown.view->graph().reloadData();
            }
        });
        shown.view->setUpdatesEnabled(true);
        ASSERT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.5; }, 30000));
    }
    ASSERT_EQ(state.values.front(), -80.0);
    QCoreApplication::sendPostedEvents();
    shown.window.repaint();
    // The frame and the window drawn afresh, pixel by pixel: the opacity moves by little
    // between the two, an old line shown at half its strength by far more.
    const QImage frame = shown.onScreen();
    const QImage afresh = shown.rendered();
    ASSERT_EQ(frame.size(), afresh.size());
    int differing = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb a = frame.pixel(x, y), b = afresh.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 40 || std::abs(qGreen(a) - qGreen(b)) > 40 || std::abs(qBlue(a) - qBlue(b)) > 40)
                ++differing;
        }
    EXPECT_EQ(differing, 0) << "the fade showed bands of the graph as it was";
    graph.endsDrawnExactly();
}

// A graph that keeps changing while its fade's layer is drawn in bands (new data arriving
// turn after turn) still begins its fade: the plot never stays unseen, and the fade ends with
// the graph drawn exactly.
TEST(GraphLayer, AWaitingFadeBeginsWhenTheGraphKeepsChangingUnderItsLayer)
{
    FadingGraph graph({1300, 900});
    GraphState &state = graph.state;
    GraphWindow &shown = graph.shown;
    CountedLine *counted = graph.counted;
    ASSERT_NO_FATAL_FAILURE(graph.showThenHoldRedraw());
    const PlotAnimationsOn animations;
    shown.view->fadeInPlots({counted}, 0.0, 400);
    // A change every turn, and once the window's size as well, until the fade shows.
    int changes = 0;
    QTimer changing;
    QObject::connect(&changing, &QTimer::timeout, &shown.window, [&] {
        state.values[0] += 1.0;
        shown.view->graph().reloadData();
        if (++changes == 3)
            shown.resize(state.size + QSize(30, 20));
        if (counted->opacity() > 0.0)
            changing.stop();
    });
    changing.start(0);
    shown.view->setUpdatesEnabled(true);
    EXPECT_TRUE(testsupport::waitUntil([&] { return counted->opacity() > 0.0; }, 30000)) << "the fade never began";
    changing.stop();
    graph.endsDrawnExactly();
}
