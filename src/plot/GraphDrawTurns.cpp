#include "plot/GraphDrawTurns.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <utility>

GraphDrawTurns::GraphDrawTurns()
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // A timer rather than a queued call: queued calls run in the same pass of the loop as
    // the paint before them.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &GraphDrawTurns::next);
    connect(QAbstractEventDispatcher::instance(QCoreApplication::instance()->thread()),
            &QAbstractEventDispatcher::aboutToBlock, this, [this] { m_loopWaited = true; });
}

void GraphDrawTurns::arm(int ms)
{
    m_loopWaited = false;
    m_sinceArmed.start();
    m_timer->start(ms);
}

GraphDrawTurns &GraphDrawTurns::shared()
{
    return platform::applicationShared<GraphDrawTurns>();
}

void GraphDrawTurns::queue(QWidget *view, std::function<bool()> turn)
{
    GraphDrawTurns &turns = shared();
    const bool waiting = std::any_of(turns.m_waiting.begin(), turns.m_waiting.end(),
                                     [view](const Waiting &w) { return w.view == view; });
    if (!waiting)
        turns.m_waiting.push_back({view, std::move(turn)});
    if (!turns.m_current && !turns.m_timer->isActive())
        turns.arm(1);
}

void GraphDrawTurns::continueLater(QWidget *view, std::function<bool()> turn)
{
    GraphDrawTurns &turns = shared();
    if (!view || turns.m_running != view) {
        queue(view, std::move(turn));
        return;
    }
    turns.m_continues = true;
    const bool waiting = std::any_of(turns.m_waiting.begin(), turns.m_waiting.end(),
                                     [view](const Waiting &w) { return w.view == view; });
    if (!waiting)
        turns.m_waiting.push_back({view, std::move(turn)});
}

void GraphDrawTurns::painted(QWidget *view)
{
    GraphDrawTurns &turns = shared();
    if (!view || turns.m_current != view)
        return;
    turns.m_current = nullptr;
    if (!turns.m_waiting.empty()) {
        turns.arm(1);
    } else {
        turns.m_timer->stop();
        turns.runAfterGraphsIfDone();
    }
}

void GraphDrawTurns::afterGraphs(QObject *context, std::function<void()> step)
{
    GraphDrawTurns &turns = shared();
    turns.m_afterGraphs.push_back({context, std::move(step)});
    turns.runAfterGraphsIfDone();
}

bool GraphDrawTurns::pending()
{
    const GraphDrawTurns &turns = shared();
    return turns.m_current || !turns.m_waiting.empty() || !turns.m_afterGraphs.empty();
}

void GraphDrawTurns::runAfterGraphsIfDone()
{
    if (m_current || !m_waiting.empty() || m_afterGraphs.empty())
        return;
    // A pass of its own: the graph that has just said it paints has not drawn yet.
    for (After &after : std::exchange(m_afterGraphs, {})) {
        if (after.context)
            QTimer::singleShot(0, after.context, std::move(after.step));
    }
}

void GraphDrawTurns::next()
{
    // A paint still pending when the timer came (the loop has not waited since) would take
    // the graph's drawing into its own pass: the turn waits for the loop to be quiet.
    if (!m_current && !m_loopWaited && m_sinceArmed.elapsed() < QuietWaitMs) {
        m_timer->start(1);
        return;
    }
    m_current = nullptr;
    while (!m_waiting.empty()) {
        Waiting waiting = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (!waiting.view)
            continue;
        m_running = waiting.view;
        m_continues = false;
        const bool paints = waiting.turn();
        m_running = nullptr;
        if (paints) {
            m_current = waiting.view;
            arm(PaintWaitMs);
            return;
        }
        // It drew a part and goes on later: what waits behind it (input, the window's
        // frames, the other graphs) comes first.
        if (std::exchange(m_continues, false)) {
            arm(1);
            return;
        }
    }
    runAfterGraphsIfDone();
}
