#pragma once

#include "platform/ApplicationShared.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <deque>
#include <functional>
#include <vector>

class QTimer;
class QWidget;

// Graphs drawn whole take a turn of the event loop each, one after the other. Where several
// graphs change at once (new data reaching every pane of the dashboard, two plots fading in
// side by side) or show for the first time together, drawing them all in one pass held the
// window for as long as all of them took; a turn each keeps every pass short, the window
// answering in between. Each graph shows what it showed before until its turn comes. Other
// drawings of a window's widgets taken whole (what lies beneath a popover that fades out)
// take their place in the same line, so that they neither join a graph's turn nor draw a
// graph whose own turn is still to come.
class GraphDrawTurns : public QObject {
    Q_OBJECT
public:
    // How long a turn waits for the graph given it to paint before the next graph's turn
    // comes anyway (a graph hidden or covered meanwhile never paints).
    static constexpr int PaintWaitMs = 50;
    // How long a turn waits for the loop to have nothing else pending; a loop driven without
    // waiting (processEvents with a time limit, as tests do) never has.
    static constexpr int QuietWaitMs = 10;

    // Queues `view` for a turn of its own, a millisecond or more from now; `turn` runs in it
    // and answers whether it asked the view to paint (a view with nothing left to draw
    // answers false, and the next graph's turn follows at once). A view already waiting
    // keeps its place.
    static void queue(QWidget *view, std::function<bool()> turn);
    // From within `view`'s turn, which did part of its drawing without asking the view to
    // paint (a band of a large graph): `turn` runs again in a later turn, at the back of the
    // line, and this pass ends here, the next turn a millisecond or more from now. Outside
    // a turn of `view`, as `queue`.
    static void continueLater(QWidget *view, std::function<bool()> turn);
    // `view` has painted itself whole: if this was its turn, the next graph's turn follows a
    // millisecond on.
    static void painted(QWidget *view);
    // Runs `step` in a pass of its own once no graph waits for its turn or draws in one (in
    // the next pass when none does), unless `context` is gone by then: work that would be in
    // the graphs' way, such as memory taken for later, comes after them.
    static void afterGraphs(QObject *context, std::function<void()> step);
    // Whether a graph waits for its turn or draws in one, or work waits for the graphs: the
    // window may still change without anything else happening.
    static bool pending();

private:
    friend GraphDrawTurns &platform::applicationShared<GraphDrawTurns>();
    GraphDrawTurns();
    static GraphDrawTurns &shared();
    void next();
    void arm(int ms);
    void runAfterGraphsIfDone();

    struct Waiting {
        QPointer<QWidget> view;
        std::function<bool()> turn;
    };
    std::deque<Waiting> m_waiting;
    struct After {
        QPointer<QObject> context;
        std::function<void()> step;
    };
    std::vector<After> m_afterGraphs;
    // The view whose turn it is, until it has painted.
    QPointer<QWidget> m_current;
    QTimer *m_timer;
    // The view whose turn runs now, and whether it asked to go on in a later turn.
    QPointer<QWidget> m_running;
    bool m_continues = false;
    // The loop has had nothing pending since the timer was armed: a paint queued before (the
    // panes beside a graph repainting with new data) has been delivered, and the graph's
    // turn does not join it.
    bool m_loopWaited = false;
    QElapsedTimer m_sinceArmed;
};
