#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

// A request to end the program from outside, by SIGTERM (the session ending, a service
// manager, kill), SIGINT (Ctrl-C in the terminal it was started from) or SIGHUP (that
// terminal closed; a stopping session sends it right after SIGTERM), turned into a
// call on the main thread, so that the program can end the way its own Quit does: its
// shut-down work runs and its settings are written. The signal handler itself only writes
// one byte to a pipe. One instance at a time; the previous handlers come back when it goes.
//
// The handlers are in place from construction, but requests are answered only after
// deliverOnceRunning(), from the event loop that runs next: a quit asked for while start-up
// still works (before the application's event loop runs) would otherwise be lost.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(std::function<void()> onRequest, QObject *parent = nullptr);
    ~TerminationSignals() override;

    // Whether the handlers are in place (false when the pipe could not be made or
    // another instance holds them).
    bool isInstalled() const { return m_installed; }

    // Answers requests, those that came before included, from the next event loop.
    void deliverOnceRunning();

private:
    void drain();

    std::function<void()> m_onRequest;
    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace platform
