#include "support/StallProbe.h"

#include "platform/ThreadCpuTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QTimerEvent>
#include <QEvent>
#include <QMetaObject>
#include <cstdio>
#include <ctime>
#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

// In trace mode, what the main thread was given to do between two ticks: each event's
// receiver and type, with the CPU time until the next event began.
class EventLog : public QObject {
public:
    struct Entry {
        qint64 cpu;
        const char *className;
        const char *parentClassName;
        int type;
    };
    std::vector<Entry> entries;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QObject *parent = watched->parent();
        entries.push_back({StallProbe::threadCpuNs(), watched->metaObject()->className(),
                           parent ? parent->metaObject()->className() : "", int(event->type())});
        return false;
    }

    void print(qint64 endCpu, double minMs)
    {
        // QUILL_STALL_ORDER=<ms> also lists, in the order they came, the events that took at
        // least that long: which part of a long turn came first.
        static const double orderMs = qEnvironmentVariableIsSet("QUILL_STALL_ORDER")
            ? qEnvironmentVariable("QUILL_STALL_ORDER").toDouble() : -1;
        if (orderMs >= 0) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const qint64 next = i + 1 < entries.size() ? entries[i + 1].cpu : endCpu;
                if ((next - entries[i].cpu) / 1e6 >= orderMs)
                    fprintf(stderr, "      > %.2f ms event %d to %s (in %s)\n", (next - entries[i].cpu) / 1e6,
                            entries[i].type, entries[i].className, entries[i].parentClassName);
            }
        }
        // Summed by receiver class and event type, largest first.
        std::map<std::tuple<std::string, std::string, int>, std::pair<qint64, int>> sums;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const qint64 next = i + 1 < entries.size() ? entries[i + 1].cpu : endCpu;
            auto &sum = sums[{entries[i].className, entries[i].parentClassName, entries[i].type}];
            sum.first += next - entries[i].cpu;
            ++sum.second;
        }
        std::vector<std::pair<qint64, std::string>> lines;
        for (const auto &[key, sum] : sums) {
            char line[300];
            snprintf(line, sizeof line, "    %.1f ms  %d x event %d to %s (in %s)", sum.first / 1e6, sum.second,
                     std::get<2>(key), std::get<0>(key).c_str(), std::get<1>(key).c_str());
            lines.emplace_back(sum.first, line);
        }
        std::sort(lines.begin(), lines.end(), std::greater<>());
        for (const auto &[ns, line] : lines)
            if (ns / 1e6 >= minMs)
                fprintf(stderr, "%s\n", line.c_str());
        entries.clear();
    }
};

EventLog *eventLog()
{
    static EventLog *log = [] {
        auto *made = new EventLog;
        QCoreApplication::instance()->installEventFilter(made);
        return made;
    }();
    return log;
}

} // namespace

StallProbe::StallProbe() = default;

qint64 StallProbe::threadCpuNs()
{
    return platform::threadCpuNs();
}

qint64 StallProbe::wallNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void StallProbe::start()
{
    m_longestNs = 0;
    m_longestWallNs = 0;
    m_longestAtNs = 0;
    resume();
}

void StallProbe::forgetGap()
{
    m_lastCpu = threadCpuNs();
    m_lastWall = wallNs();
}

void StallProbe::resume()
{
    forgetGap();
    m_timer.start(1, Qt::PreciseTimer, this);
}

void StallProbe::stop()
{
    // The time since the last tick counts too: work that ended the measurement may not
    // have let the timer run again.
    timerEvent(nullptr);
    m_timer.stop();
}

void StallProbe::timerEvent(QTimerEvent *event)
{
    if (event && event->timerId() != m_timer.timerId())
        return;
    const qint64 cpu = threadCpuNs();
    const qint64 wall = wallNs();
    // QUILL_STALL_TRACE=<ms> prints every gap longer than that (CPU, wall, at what wall
    // time) on stderr: a per-turn trace for finding the long turns of an action.
    static const double traceMs = qEnvironmentVariableIsSet("QUILL_STALL_TRACE")
        ? qEnvironmentVariable("QUILL_STALL_TRACE").toDouble() : -1;
    if (traceMs >= 0) {
        const bool longGap = (cpu - m_lastCpu) / 1e6 > traceMs || (wall - m_lastWall) / 1e6 > 2 * traceMs;
        if (longGap)
            fprintf(stderr, "stall %.1f cpu %.1f wall at %.6f\n", (cpu - m_lastCpu) / 1e6, (wall - m_lastWall) / 1e6, m_lastWall / 1e9);
        EventLog *log = eventLog();
        if (longGap)
            log->print(cpu, 0.5);
        else
            log->entries.clear();
    }
    if (cpu - m_lastCpu > m_longestNs) {
        m_longestNs = cpu - m_lastCpu;
        m_longestAtNs = m_lastWall;
    }
    m_longestWallNs = std::max(m_longestWallNs, wall - m_lastWall);
    m_lastCpu = cpu;
    m_lastWall = wall;
}

bool StallProbe::runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The loop sleeps between events as the application's own loop does; a wake-up each
    // millisecond lets it look at `done` and the clock. (processEvents with a time limit
    // never sleeps: it kept this thread busy between actions and starved the workers and
    // idle-priority threads that share its core.)
    QTimer wake;
    wake.start(1);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}
