/*
 * Lets tests wait on the event loop, measure the calling thread's work, and make or compare
 * pictures and bytes. waitPastTimersOf() and repaintedThrough() both wait through waitUntil(), on
 * a flag or count that an event sets; execUntil() runs a nested loop instead.
 */
#include "TestSupport.h"

#include "platform/ThreadCpuTime.h"

#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QImage>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {
QString &home()
{
    static QString path;
    return path;
}
} // namespace

QString testHome() { return home(); }

long pageFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}
std::size_t residentPages(const void *address, std::size_t bytes)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // One byte for each page, rounded up: with pages of 4096 bytes, 4097 bytes need (4097 + 4095)
    // / 4096 = 2.
    std::vector<unsigned char> state((bytes + page - 1) / page);
    if (mincore(const_cast<void *>(address), bytes, state.data()) != 0)
        return 0;
    std::size_t resident = 0;
    // Only the lowest bit of each byte tells whether the page is resident.
    for (unsigned char s : state)
        resident += s & 1;
    return resident;
}

void setTestHome(const QString &path) { home() = path; }

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is pending; the sleep keeps the wait from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

bool execUntil(const std::function<bool()> &done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(1);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    // Asked again because the timeout also ends the loop, and the condition may have come true
    // since the last check.
    return done();
}

bool waitPastTimersOf(int ms, int capMs)
{
    bool fired = false;
    QObject context;
    // If the cap passes first, destroying `context` cancels the shot, so it cannot write to
    // `fired` after the return.
    QTimer::singleShot(ms, Qt::PreciseTimer, &context, [&] { fired = true; });
    const bool due = waitUntil([&] { return fired; }, capMs);
    QCoreApplication::sendPostedEvents();
    return due;
}

void burnCpu(qint64 ns)
{
    const qint64 end = platform::threadCpuNs() + ns;
    while (platform::threadCpuNs() < end) {
    }
}

bool repaintedThrough(QWidget *widget, int timeoutMs)
{
    PaintCounter counter;
    widget->installEventFilter(&counter);
    // While the widget is hidden no paint comes, and the wait runs to its timeout.
    widget->update();
    const bool drawn = waitUntil([&] { return counter.paints > 0; }, timeoutMs);
    widget->removeEventFilter(&counter);
    return drawn;
}

double meanChannelDifference(const QImage &a, const QImage &b)
{
    // Two null images have equal sizes, and would divide by zero below.
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                 + std::abs(qAlpha(p) - qAlpha(q));
        }
    // Four channels a pixel: in a 2x2 image, one red value off by 80 gives 80 / 16 = 5.
    return sum / (4.0 * x.width() * x.height());
}

QPalette darkPalette(const QPalette &from)
{
    QPalette dark = from;
    dark.setColor(QPalette::Window, QColor(40, 40, 42));
    dark.setColor(QPalette::WindowText, QColor(230, 230, 230));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::Base, QColor(30, 30, 32));
    return dark;
}

QByteArray letters(qsizetype size, int period)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A period of 3 gives "abcabc"; it must not be 0, and above 26 it runs past 'z'.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char('a' + i % period);
    return bytes;
}

} // namespace testsupport
