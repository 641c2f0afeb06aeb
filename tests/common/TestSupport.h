#pragma once

#include <QDir>
#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPalette>
#include <QString>
#include <cstddef>
#include <functional>

class QWidget;

namespace testsupport {

// The temporary folder the test main made for this run.
QString testHome();
void setTestHome(const QString &path);

#ifdef QUILL_TEST_DATA_DIR
// A fixture of this test program (tests/<folder>/data/<name>). Inline, because the
// folder is a compile definition of each test program.
inline QString dataPath(const QString &name)
{
    return QDir(QString::fromUtf8(QUILL_TEST_DATA_DIR)).filePath(name);
}

// A file under the build tree's test-output folder, where tests leave output (such as
// screenshots) for a reader.
inline QString outputPath(const QString &name)
{
    QDir dir(QString::fromUtf8(QUILL_TEST_OUTPUT_DIR));
    dir.mkpath(QStringLiteral("."));
    return dir.filePath(name);
}
#endif

// Mean difference per colour and alpha channel (0 to 255) between two pictures of the same
// size; 255 when the sizes differ.
double meanChannelDifference(const QImage &a, const QImage &b);

// `from` with the window, text and field colours of a dark look: what a desktop switched to
// dark hands the application.
QPalette darkPalette(const QPalette &from);

// `size` bytes of the letters from 'a' on, over and over `period` of them: a text whose every
// stretch tells where it came from, for reads and downloads that must come back whole.
QByteArray letters(qsizetype size, int period = 26);

// Processes events until `done` holds or `timeoutMs` passes; returns whether it held.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 5000);
// Runs the application's own kind of loop (one that waits for events) until `done` holds or
// `timeoutMs` passes; returns whether it held.
bool execUntil(const std::function<bool()> &done, int timeoutMs = 5000);
// Runs the loop until a precise timer of `ms`, started now, has fired, and what was posted
// before it has been handled: every precise timer of this thread that was started earlier
// with at most `ms` has fired by then, since a thread's timers fire in the order they fall
// due. For a look where nothing may happen, bounded by the program's own timer rather than a
// guess of how long a machine takes. False if the cap passed first.
bool waitPastTimersOf(int ms, int capMs = 60000);
// Spends `ns` of the calling thread's CPU time.
void burnCpu(qint64 ns);

// The page faults the calling thread has taken so far (those the system served without a
// read from disk): how often a piece of work first touched memory.
long pageFaultsOfThisThread();
// How many of the pages that hold [address, address + bytes) (which must start on a page) are
// present in memory.
std::size_t residentPages(const void *address, std::size_t bytes);

// Asks `widget` for a paint and waits, up to `timeoutMs`, until it is drawn: every paint of
// its window that was due by then is drawn in the same pass. Returns whether it was drawn.
bool repaintedThrough(QWidget *widget, int timeoutMs = 10000);

// Counts the paints of the widgets it is installed on as an event filter, to see which
// changes ask for a redraw.
struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace testsupport
