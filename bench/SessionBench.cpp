// One user's session through the real window, as the main thread lives it. Each session is a
// fresh process running the application delegate over the large archive (360
// months x 200 categories): a first launch with no preferences, then a later launch that
// plays every page, a resize drag on six pages, the record editor opened from the table,
// two edits saved through the editor, CSV Choose and Import, backup, CSV export, restore,
// a 22,000-rate answer of the rate service from a loopback server (on a thread of the
// parent process, as a host elsewhere) and delete-all.
//
// A 1 ms timer ticks on the main thread through every action; an action's stall is the
// longest stretch between two ticks, in main-thread CPU and in wall time (which counts a
// main thread waiting on a worker or on the disk). Per action the program reports the
// first occurrence in a session and the worst, over all sessions: "first_cpu_ms" and
// "first_wall_ms" are the medians of the sessions' first occurrences, "_max" the largest;
// "worst_cpu_ms" and "worst_wall_ms" the largest stall of any occurrence. The target is one
// frame (16.7 ms CPU, 33 ms wall) for every first occurrence, and the window's first frame
// within 100 ms of main() ("launch.first_frame", wall from main() to the end of the turn that
// draws it; "launch.application_made_ms" is its part up to the application object made, the
// connection to the display included). The turns up to and with that frame
// ("launch.until_first_frame") are held to that bound; the first second
// ("launch.first_second") counts from the end of that turn.
//
// Every session runs twice: on Qt's offscreen platform, and on a real X display (an Xvfb
// server of the program's own, the xcb platform; its figures are named "xcb/..."), where
// the window's drawing goes through the X server as it does on a person's desktop; a session
// bus of the program's own (dbus-daemon) stands beside it, as beside every desktop's display.
// QUILL_SESSION_PLATFORMS=offscreen (or xcb) runs only one of them.
//
//   taskset -c 0 bench_SessionBench            (QUILL_SESSIONS=n for other than 5 sessions)
//   QUILL_SESSION_TRACE=1 in a child's environment prints each action's span for a profiler.
//
// Profiling one action: QUILL_PERF_ACTIONS=resize.dashboard,launch.first_second (names as
// printed, "first_launch/" included; "resize.dashboard#1" for its first occurrence only)
// and QUILL_PERF_CTL=<control fifo>,<ack fifo> of a `perf record -D -1 --control
// fifo:<control>,<ack>` that runs this program: the events are on only while those actions
// play.
//
// Every turn of the main thread from the application object made to the end, the idle turns
// between actions included (where work made ahead runs), is timed as well: "session.longest_turn"
// is the longest of them, CPU and wall; "session.longest_idle_turn" the longest of the turns
// between the timed actions of a later launch, after the records have come: the work made
// ahead, and what follows the session's untimed steps (an editor cancelled, a row chosen).
// The page shown before each page's drags, after the window was dragged on other pages, is
// timed: "page.before_drag.<page>". Work of the session's own (the file an import reads, made before it)
// counts in neither.
//
// On X the window is also resized as a window manager resizes it, through the X server from
// another client: "resize_outside.<page>" (40 steps of a drag) and "maximise.<page>" (the window
// enlarged 2.2 x 1.6 at once, as maximising on a large screen, then back; never larger than the
// screen). The X server's screen is 3840 x 2160.
//
// QUILL_SESSION_SCALES=1,2 (default 1) runs every platform at each device pixel ratio
// (QT_SCALE_FACTOR); figures of a scale other than 1 are named "<platform>@<scale>/".
// QUILL_SESSION_ORDER=early-editor opens the record editor right after the launch, before any
// page visit or resize ("early_editor/" names), and on X then maximises the window to 1920 x 1080
// points a few seconds later ("maximise.first"); by default the editor is first opened after
// every page was visited and six pages resized.
// QUILL_BUSY_CORE=1 adds a launch per session beside one busy process on the same cores, at
// the same priority ("busy/" names): "launch.records_shown_ms" is the wall time from main() to
// the first frame that shows the records, in both rows; each action's wall time is in its
// "_wall" figures.
//
// QUILL_LAUNCH_ONLY=1 ends each later launch after its first second: only the launch rows.
// QUILL_PAGES_ONLY=1 ends each later launch after the first visit of every page: only the
// launch rows, the first visits and the peak after them.
//
// QUILL_IMPORT_SCALES=1,2,4,8 plays, in place of the session, only CSV Choose and Import over
// archives of that many times the months (fresh processes as above, "import_x<n>/" names),
// to see how the import's main-thread cost grows with the archive.
//
// QUILL_RESTORE_SCALES=1,8 plays, in place of the session, only a restore of a backup that
// holds the archive itself, over archives of that many times the months ("restore_x<n>/"
// names), with the peak memory before and after it and the backup's size
// ("peak_mb_before_restore", "peak_mb_after_restore", "restore_file_mb"): a restore should
// raise the peak by no more than the file's size. With QUILL_RESTORE_OTHER=1 the backup holds
// other amounts in every log (the archive of another seed), none of which the archive holds.
//
// QUILL_SAVE_SCALES=1,2,4,8 likewise plays only the first save: the editor opened from the
// table, one value edited, Save pressed ("save_x<n>/editor.save"), on each platform asked for;
// "editor.save.click_cpu_ms" is the Save button's own turn (the record filled, the snapshot
// taken) and "editor.save.longest_repaint_cpu_ms" the longest repaint of the window after it.
#include "support/ArchiveGenerator.h"
#include "support/StallProbe.h"

#include "TestCertificates.h"
#include "ThreadedTestHttpServer.h"
#include "categories/CategoryDetailPane.h"
#include "categories/CategoryViewController.h"
#include "exchange/ExchangeRates.h"
#include "http/SecurityPolicy.h"
#include "model/CSVExporter.h"
#include "model/NWData.h"
#include "platform/AppPaths.h"
#include "platform/Keychain.h"
#include "platform/KeychainInMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/ShutdownHooks.h"
#include "records/HoverEditTableView.h"
#include "records/HoverTableView.h"
#include "records/NWCategoryLogCellView.h"
#include "records/NWEntryViewController.h"
#include "records/NWTableTextField.h"
#include "records/TableBaseViewController.h"
#include "reports/CSVImportPanelVC.h"
#include "shell/AppDelegate.h"
#include "shell/AskDeleteAllData.h"
#include "shell/DashboardController.h"
#include "widgets/AdaptiveTitleBarWindow.h"
#include "widgets/FileChooser.h"
#include "widgets/ImageStateButton.h"
#include "widgets/PopoverController.h"
#include "widgets/ProgressHUD.h"
#include "widgets/SimpleAlertViewController.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QNetworkProxy>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

#include <sched.h>
#include <xcb/xcb.h>

namespace {

const char kSessionChild[] = "--session-child";
// What a child process plays: only the start, or the start and the whole session.
const char kFirstLaunch[] = "first-launch";
const char kLaterLaunch[] = "later-launch";
// A later launch that plays only the CSV import.
const char kImportOnly[] = "import-only";
// The rate server's address, for the child.
const char kRateServerVariable[] = "QUILL_SESSION_RATE_SERVER";
// A later launch that plays only the restore of "backup.json" beside the data file.
const char kRestoreOnly[] = "restore-only";
// A later launch that plays only one edit saved through the record editor.
const char kSaveOnly[] = "save-only";
// A later launch that plays nothing after its first second (QUILL_LAUNCH_ONLY=1).
const char kLaunchOnly[] = "launch-only";
// A process that only keeps its core busy, beside a launch of the busy-core row.
const char kBusyLoop[] = "--busy-loop";

qint64 mainEnteredNs = 0;

double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// ---- The child: one launch of the application ------------------------------------------

// The rate service's loopback server, on a thread of its own as a remote host would be.
class RateServer : public ThreadedTestHttpServer {
public:
    RateServer()
        : ThreadedTestHttpServer(
              [] {
                  auto server = std::make_unique<TestHttpServer>(
                      QList<QSslCertificate>{httptest::certificate(QStringLiteral("localhost"))},
                      httptest::key(QStringLiteral("localhost")));
                  const auto json = [](const QByteArray &body) { return TestHttpServer::Response{200, "application/json", body}; };
                  server->route("/xchange/xrate/eur", json(euroList(22000)));
                  // The archive's base is the euro.
                  server->route("/xchange/xrate/xau/EUR",
                                json(R"({"codeFrom":"XAU","codeTo":"EUR","exchangeRate":1980.5,"year":2024,"month":3,"day":7})"));
                  server->route("/v1/bpi/currentprice/EUR.json", json(R"({"bpi":{"EUR":{"rate_float":60000}}})"));
                  return server;
              },
              QStringLiteral("rate server"))
    {
    }
    QString url() const { return ThreadedTestHttpServer::url().toString(); }

private:
    // A euro list of `count` rates: the real currencies first, then made-up codes, about
    // 0.6 MB, under the answer's 1 MB bound.
    static QByteArray euroList(int count)
    {
        static const char *const real[] = {"EUR", "USD", "JPY", "GBP", "CHF", "SEK", "NOK", "DKK", "PLN", "CZK", "AUD", "CAD"};
        QJsonArray values;
        for (int i = 0; i < count; ++i) {
            const QString code = i < int(std::size(real)) ? QString::fromLatin1(real[i])
                                                         : QStringLiteral("Q%1").arg(i, 5, 10, QLatin1Char('0'));
            values.append(QJsonObject{{"code", code}, {"rate", 1.0 + i * 1e-4}});
        }
        return QJsonDocument(QJsonObject{{"date", "2024-03-07"}, {"values", values}}).toJson(QJsonDocument::Compact);
    }
};

// Switches a waiting `perf record` on around the actions named in QUILL_PERF_ACTIONS.
class PerfControl {
public:
    static PerfControl &shared()
    {
        static PerfControl control;
        return control;
    }
    void setPrefix(const QString &prefix) { m_prefix = prefix; }
    void enable(const char *name) { command(name, "enable\n"); }
    void disable(const char *name) { command(name, "disable\n"); }

private:
    PerfControl()
    {
        const QList<QByteArray> fifos = qgetenv("QUILL_PERF_CTL").split(',');
        for (const QByteArray &action : qgetenv("QUILL_PERF_ACTIONS").split(','))
            if (!action.isEmpty())
                m_actions.append(QString::fromUtf8(action));
        if (fifos.size() != 2 || m_actions.isEmpty())
            return;
        m_control.setFileName(QString::fromLocal8Bit(fifos[0]));
        m_ack.setFileName(QString::fromLocal8Bit(fifos[1]));
        if (!m_control.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || !m_ack.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            m_actions.clear();
    }
    void command(const char *name, const char *what)
    {
        const QString action = m_prefix + QString::fromLatin1(name);
        const bool enabling = qstrcmp(what, "enable\n") == 0;
        const int occurrence = enabling ? ++m_occurrences[action] : m_occurrences[action];
        if (!m_actions.contains(action) && !m_actions.contains(action + QLatin1Char('#') + QString::number(occurrence)))
            return;
        m_control.write(what);
        char ack[8];
        m_ack.read(ack, 4);
    }
    QStringList m_actions;
    std::map<QString, int> m_occurrences;
    QString m_prefix;
    QFile m_control, m_ack;
};

// Plays actions from the event loop and prints each one's stall as "A <name> <cpu> <wall>".
class Player {
public:
    Player() { m_probe.start(); }

    // Runs `action` from the event loop, as a click would, keeps the loop turning until
    // `done` answers true, then for `tailMs` more (the paints and animations it leaves).
    // Every turn of the launch ("session.longest_turn"), and the turns between actions once
    // the records have come ("session.longest_idle_turn"), while they are timed.
    static inline StallProbe *wholeRun = nullptr;
    static inline StallProbe *idleTurns = nullptr;
    // Work of the session's own making since the last turn (a file made for the next action)
    // is counted in no turn.
    static void forgetSessionsOwnWork()
    {
        for (StallProbe *probe : {wholeRun, idleTurns})
            if (probe)
                probe->forgetGap();
    }

    // Hands `step` to the event loop, as a person's input comes, in a pass of its own, and
    // returns once it has run (false if it never came within a minute).
    static bool fromLoop(const std::function<void()> &step)
    {
        bool ran = false;
        QObject pending;
        QTimer::singleShot(0, &pending, [&] {
            step();
            ran = true;
        });
        return StallProbe::runUntil([&] { return ran; }, 60000);
    }

    void play(const char *name, const std::function<void()> &action, const std::function<bool()> &done = {},
              int tailMs = 60)
    {
        PerfControl::shared().enable(name);
        if (idleTurns)
            idleTurns->stop();
        m_probe.start();
        const qint64 startNs = StallProbe::wallNs();
        if (!fromLoop(action) || (done && !StallProbe::runUntil(done, 60000)))
            std::fprintf(stderr, "%s did not finish\n", name);
        StallProbe::runUntil([] { return false; }, tailMs);
        m_probe.stop();
        PerfControl::shared().disable(name);
        report(name, m_probe.longestStallMs(), m_probe.longestWallStallMs());
        if (idleTurns)
            idleTurns->resume();
        // QUILL_SESSION_TRACE=1 marks each action's span (monotonic clock, seconds) on stderr,
        // for a profiler recording on that clock to cut its samples by action.
        static const bool trace = qEnvironmentVariableIsSet("QUILL_SESSION_TRACE");
        if (trace)
            std::fprintf(stderr, "T\t%s\t%.6f\t%.6f\n", name, startNs / 1e9, StallProbe::wallNs() / 1e9);
    }

    static void report(const char *name, double cpuMs, double wallMs)
    {
        std::printf("A\t%s\t%.2f\t%.2f\n", name, cpuMs, wallMs);
        std::fflush(stdout);
    }
    static void value(const char *name, double v)
    {
        std::printf("V\t%s\t%.2f\n", name, v);
        std::fflush(stdout);
    }

private:
    StallProbe m_probe;
};

// Main-thread CPU of each repaint of a window (the turn that draws it), to tell a save's own
// work from the drawing of what it changed.
struct RepaintClock : QObject {
    double longestMs = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (m_inside || event->type() != QEvent::UpdateRequest || !widget || !widget->isWindow())
            return false;
        m_inside = true;
        const qint64 cpu0 = StallProbe::threadCpuNs();
        static_cast<QObject *>(widget)->event(event);
        longestMs = std::max(longestMs, (StallProbe::threadCpuNs() - cpu0) / 1e6);
        m_inside = false;
        return true;
    }

private:
    bool m_inside = false;
};

// Notes when the main window first paints.
struct FirstFrameWatch : QObject {
    qint64 frameNs = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!frameNs && event->type() == QEvent::Paint) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->window()->inherits("AdaptiveTitleBarWindow"))
                frameNs = StallProbe::wallNs();
        }
        return false;
    }
};

// Notes the end of the first paint of the main window once the store holds the records: the
// records on the screen.
struct RecordsShownWatch : QObject {
    qint64 shownNs = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!shownNs && event->type() == QEvent::UpdateRequest) {
            auto *widget = qobject_cast<QWidget *>(watched);
            if (widget && widget->isWindow() && widget->inherits("AdaptiveTitleBarWindow") && NWData::shared().appData()
                && !NWData::shared().isLoading()) {
                static_cast<QObject *>(widget)->event(event);
                shownNs = StallProbe::wallNs();
                return true;
            }
        }
        return false;
    }
};

// Another client of the X server, as a window manager is: asks the server for a window's new
// size, which the application then takes as any resize from outside.
class OutsideResizer {
public:
    OutsideResizer() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~OutsideResizer() { xcb_disconnect(m_connection); }
    bool usable() const { return xcb_connection_has_error(m_connection) == 0; }
    void resize(WId window, QSize pixels)
    {
        const uint32_t values[] = {uint32_t(pixels.width()), uint32_t(pixels.height())};
        xcb_configure_window(m_connection, xcb_window_t(window), XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, values);
        xcb_flush(m_connection);
    }

private:
    xcb_connection_t *m_connection;
};

// The session's one other client of the X server.
OutsideResizer &outsideResizer()
{
    static OutsideResizer outside;
    return outside;
}

struct Session {
    AppDelegate &delegate;
    Player player;
    QString folder;

    TableBaseViewController *table() const
    {
        auto *dashboard = dynamic_cast<DashboardController *>(delegate.controller(SidebarItem::Dashboard));
        return dashboard ? qobject_cast<TableBaseViewController *>(dashboard->tableBaseView()) : nullptr;
    }
    NWEntryViewController *editor() const
    {
        TableBaseViewController *t = table();
        PopoverController *popover = t ? t->EditNWRecordPopover() : nullptr;
        auto *e = popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
        return e && e->isVisible() ? e : nullptr;
    }
    // The message popover on show, looked for without making it: the application makes it
    // when it first has something to say, within the action's clock.
    PopoverController *shownMessage() const
    {
        for (PopoverController *popover : delegate.findChildren<PopoverController *>(Qt::FindDirectChildrenOnly))
            if (qobject_cast<SimpleAlertViewController *>(popover->contentView()) && popover->shown())
                return popover;
        return nullptr;
    }
    bool messageShown() const { return shownMessage() != nullptr; }
    void closeMessage()
    {
        if (PopoverController *message = shownMessage())
            message->forceClosePopover();
        idle(50);
    }
    bool overlayGone() const
    {
        ProgressHUD *hud = delegate.HUD();
        return !hud || !hud->isVisible();
    }
    static void idle(int ms) { StallProbe::runUntil([] { return false; }, ms); }
    // An untimed step of the session (a page chosen, a row selected, a value typed) runs from
    // the loop too: called straight from here, between two passes, its work and the paint it
    // asks for joined the pass before it (an animation's frame) in the longest idle turn.
    static void untimed(const std::function<void()> &step) { Player::fromLoop(step); }
    // A button pressed as a person presses it: the pointer's press and release on it, which
    // the application sees as input (and the button draws down and up), not a bare click().
    static void pressButton(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    void visitPages(const char *prefix)
    {
        static const std::pair<SidebarItem, const char *> pages[] = {
            {SidebarItem::AssetCategories, "assets"},   {SidebarItem::LiabilityCategories, "liabilities"},
            {SidebarItem::CategoryTypes, "types"},      {SidebarItem::CategoryTags, "tags"},
            {SidebarItem::LineChart, "line"},           {SidebarItem::PieChart, "pie"},
            {SidebarItem::AnnualChart, "annual"},       {SidebarItem::Compare, "compare"},
            {SidebarItem::Dashboard, "dashboard"}};
        for (const auto &[item, name] : pages) {
            const QByteArray label = QByteArray(prefix) + name;
            player.play(label.constData(), [&, item = item] { pressButton(delegate.sidebarButton(item)); }, {}, 150);
        }
    }

    // The page shown before its drags, after other pages were resized (and the window with
    // them, out and back): "page.before_drag.<page>".
    void showBeforeDrag(SidebarItem item, const char *name)
    {
        const QByteArray label = QByteArray("page.before_drag.") + name;
        player.play(label.constData(), [&] { pressButton(delegate.sidebarButton(item)); }, {}, 150);
    }

    // 40 steps of a window edge dragged by the pointer: 20 steps of 20 x 12 px out, 20 back.
    void resizeDrag(SidebarItem item, const char *name)
    {
        showBeforeDrag(item, name);
        idle(300);
        QWidget *window = delegate.window();
        const QSize start = window->size();
        const QByteArray label = QByteArray("resize.") + name;
        for (int step = 1; step <= 40; ++step) {
            const int out = step <= 20 ? step : 40 - step;
            const QSize size = start + QSize(20 * out, 12 * out);
            player.play(label.constData(), [&] { window->resize(size); }, {}, 17);
        }
        idle(100);
    }

    // The same drag, asked of the X server by another client, as a window manager does; each
    // step ends once the window has taken its size.
    void resizeFromOutside(SidebarItem item, const char *name)
    {
        OutsideResizer &outside = outsideResizer();
        if (!outside.usable())
            return;
        showBeforeDrag(item, name);
        idle(300);
        QWidget *window = delegate.window();
        const qreal scale = window->devicePixelRatio();
        const QSize start = window->size();
        const QByteArray label = QByteArray("resize_outside.") + name;
        for (int step = 1; step <= 40; ++step) {
            const int out = step <= 20 ? step : 40 - step;
            const QSize size = start + QSize(20 * out, 12 * out);
            player.play(label.constData(), [&] { outside.resize(window->winId(), (QSizeF(size) * scale).toSize()); },
                        [&] { return window->size() == size; }, 17);
        }
        // Maximised on a large screen at once, then back (at a scale of 2 the 3840 x 2160
        // screen is 1920 x 1080).
        maximiseAndBack(name, QSize(int(start.width() * 2.2), int(start.height() * 1.6)));
    }

    // The window enlarged to `large` at once from another client, as a window manager
    // maximises, never larger than the screen: "maximise.<name>", then back to its size:
    // "unmaximise.<name>".
    void maximiseAndBack(const char *name, QSize large)
    {
        OutsideResizer &outside = outsideResizer();
        QWidget *window = delegate.window();
        const qreal scale = window->devicePixelRatio();
        const QSize start = window->size();
        large = large.boundedTo(window->screen()->availableGeometry().size());
        player.play((QByteArray("maximise.") + name).constData(),
                    [&] { outside.resize(window->winId(), (QSizeF(large) * scale).toSize()); },
                    [&] { return window->size() == large; }, 60);
        idle(100);
        player.play((QByteArray("unmaximise.") + name).constData(),
                    [&] { outside.resize(window->winId(), (QSizeF(start) * scale).toSize()); },
                    [&] { return window->size() == start; }, 60);
        idle(100);
    }

    // The first asset category chosen, then its third month double-clicked: the editor that
    // the category page keeps.
    void openEditorFromCategory(const char *name)
    {
        untimed([&] { pressButton(delegate.sidebarButton(SidebarItem::AssetCategories)); });
        idle(300);
        auto *page = qobject_cast<CategoryViewController *>(delegate.controller(SidebarItem::AssetCategories)->view());
        QListView *categories = page->tableViewA();
        untimed([&] {
            QTest::mouseClick(categories->viewport(), Qt::LeftButton, {},
                              categories->visualRect(categories->model()->index(0, 0)).center());
        });
        idle(300);
        CategoryDetailPane *pane = page->detailPane();
        QListView *months = pane->tableViewLog();
        const QPoint at = months->visualRect(months->model()->index(2, 0)).center();
        auto shown = [pane] {
            PopoverController *popover = pane->EditNWRecordPopover();
            auto *e = popover ? qobject_cast<NWEntryViewController *>(popover->contentView()) : nullptr;
            return e && e->isVisible() ? e : nullptr;
        };
        // The first click of the two selects the month, in a turn of its own.
        untimed([&] { QTest::mouseClick(months->viewport(), Qt::LeftButton, {}, at); });
        idle(50);
        player.play(name, [&] {
            QTest::mouseDClick(months->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseRelease(months->viewport(), Qt::LeftButton, {}, at);
        }, [&] { return shown() != nullptr; }, 400);
        if (NWEntryViewController *e = shown())
            untimed([&] { pressButton(e->cancelButton()); });
        else
            std::fprintf(stderr, "%s: no editor opened on the category page\n", name);
        idle(300);
    }

    void openEditorFromTable(const char *name)
    {
        TableBaseViewController *t = table();
        untimed([&] { t->tableView()->setRowSelected(2); });
        idle(50);
        player.play(name, [&] { pressButton(t->editButton()); }, [&] { return editor() != nullptr; }, 400);
    }

    void editAndSave(const char *name, const QString &value,
                     const std::function<void(QAbstractButton *)> &pressSave = [](QAbstractButton *save) { pressButton(save); })
    {
        openEditorFromTable("editor.open_for_edit");
        NWEntryViewController *e = editor();
        if (!e) {
            std::fprintf(stderr, "no editor to edit in\n");
            return;
        }
        NWTableTextField *field = e->cellAt(RecordEditorModel::Side::Assets, 0)->valueLabel();
        untimed([&] {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, value);
            QTest::keyClick(field, Qt::Key_Tab);
        });
        idle(50);
        player.play(name, [&] { pressSave(e->saveButton()); }, [&] { return editor() == nullptr && overlayGone(); }, 400);
        idle(200);
    }

    // The first save of the process: one value of the third row edited in the editor. Besides
    // the save's longest stall, the CPU of the Save button's own turn (the record filled, the
    // snapshot taken) and of the longest repaint of the window while the save plays.
    void firstSave()
    {
        untimed([&] { pressButton(delegate.sidebarButton(SidebarItem::Dashboard)); });
        idle(500);
        RepaintClock repaints;
        double clickMs = 0;
        QApplication::instance()->installEventFilter(&repaints);
        editAndSave("editor.save", QStringLiteral("123456.78"), [&](QAbstractButton *save) {
            repaints.longestMs = 0;
            const qint64 cpu0 = StallProbe::threadCpuNs();
            pressButton(save);
            clickMs = (StallProbe::threadCpuNs() - cpu0) / 1e6;
        });
        QApplication::instance()->removeEventFilter(&repaints);
        Player::value("editor.save.click_cpu_ms", clickMs);
        Player::value("editor.save.longest_repaint_cpu_ms", repaints.longestMs);
    }

    void csvImport()
    {
        const QString csv = QDir(folder).filePath(QStringLiteral("import.csv"));
        CSVExporter(NWData::shared().appData()).exportToCSV(csv);
        // The file to import is the session's own making, not a turn of the program's.
        Player::forgetSessionsOwnWork();
        FileChooser::setOpen([csv](QWidget *, const QString &) { return csv; });
        player.play("csv.open_panel", [&] { delegate.importFromCSV(); }, {}, 400);
        auto *panel = delegate.window()->findChild<CSVImportPanelVC *>();
        if (!panel) {
            std::fprintf(stderr, "no import panel\n");
            return;
        }
        player.play("csv.choose", [&] { pressButton(panel->chooseButton()); },
                    [&] { return !panel->isReading() && panel->importedModel(); }, 400);
        player.play("csv.import", [&] { pressButton(panel->importButton()); },
                    [&] { return messageShown() && overlayGone(); }, 400);
        closeMessage();
    }

    void documentCommand(const char *name, const std::function<void()> &command)
    {
        player.play(name, command, [&] { return messageShown() && overlayGone(); }, 400);
        closeMessage();
    }

    void confirmed(const char *name, const std::function<void()> &ask)
    {
        ask();
        AskDeleteAllData *dialog = nullptr;
        StallProbe::runUntil([&] {
            dialog = delegate.window()->findChild<AskDeleteAllData *>();
            return dialog && dialog->isVisible();
        }, 5000);
        idle(300);
        if (!dialog) {
            std::fprintf(stderr, "no confirmation for %s\n", name);
            return;
        }
        documentCommand(name, [dialog] { pressButton(dialog->okButton()); });
    }

    // The restore of `backup`, with the session's peak memory before it and after it.
    void restore(const QString &backup)
    {
        Player::value("peak_mb_before_restore", peakMemoryMB());
        Player::value("restore_file_mb", QFileInfo(backup).size() / (1024.0 * 1024.0));
        FileChooser::setOpen([backup](QWidget *, const QString &) { return backup; });
        confirmed("restore", [&] { delegate.restoreClick(nullptr); });
        Player::value("peak_mb_after_restore", peakMemoryMB());
    }

    void rateAnswer(const QString &serverUrl)
    {
        auto &preferences = platform::Preferences::standard();
        preferences.setValue(ExchangeRates::ServiceBaseURLKey, serverUrl);
        preferences.setValue(ExchangeRates::ServiceKeyKey, QStringLiteral("k3yForLoopbackTests0123456789abcdefGHIJ"));
        preferences.setValue(ExchangeRates::BitcoinBaseURLKey, serverUrl);
        bool ended = false, updated = false;
        QObject owner;
        auto &center = platform::NotificationCenter::defaultCenter();
        for (const QString &name : {ExchangeRates::UpdatedNotification, ExchangeRates::DoneUnknownNotification})
            center.addObserver(&owner, name, [&](const platform::Notification &n) {
                ended = true;
                updated = updated || n.name == ExchangeRates::UpdatedNotification;
            });
        idle(100);
        player.play("rates.answer_22000", [] { ExchangeRates::shared().runTimedCode(); }, [&] { return ended; }, 300);
        center.removeObserver(&owner);
        if (!updated)
            std::fprintf(stderr, "rates.answer_22000 ended without rates: %s\n",
                         qPrintable(ExchangeRates::shared().lastRatesError()));
    }

    void play(const QString &rateServerUrl)
    {
        // The editor's first opening before anything else, where the order asks for it.
        if (qgetenv("QUILL_SESSION_ORDER") == "early-editor") {
            untimed([&] { pressButton(delegate.sidebarButton(SidebarItem::Dashboard)); });
            idle(300);
            openEditorFromTable("editor.open");
            untimed([&] { pressButton(editor()->cancelButton()); });
            idle(300);
            // A few seconds later, the window maximised on a full-HD screen before any other
            // resize: "maximise.first" (at a scale of 2 the 4K screen whole).
            if (QGuiApplication::platformName() == QLatin1String("xcb") && outsideResizer().usable()) {
                idle(2500);
                maximiseAndBack("first", QSize(1920, 1080));
            }
        }
        visitPages("page.first.");
        Player::value("peak_mb_after_pages", peakMemoryMB());
        if (qEnvironmentVariableIntValue("QUILL_PAGES_ONLY"))
            return;
        visitPages("page.again.");
        const std::pair<SidebarItem, const char *> drags[] = {
            {SidebarItem::Dashboard, "dashboard"}, {SidebarItem::AssetCategories, "assets"},
            {SidebarItem::LineChart, "line"},      {SidebarItem::PieChart, "pie"},
            {SidebarItem::AnnualChart, "annual"},  {SidebarItem::Compare, "compare"}};
        for (const auto &[item, name] : drags)
            resizeDrag(item, name);
        if (QGuiApplication::platformName() == QLatin1String("xcb")) {
            for (const auto &[item, name] : drags)
                resizeFromOutside(item, name);
        }
        untimed([&] { pressButton(delegate.sidebarButton(SidebarItem::Dashboard)); });
        idle(300);

        openEditorFromTable("editor.open");
        untimed([&] { pressButton(editor()->cancelButton()); });
        idle(300);
        openEditorFromTable("editor.open");
        untimed([&] { pressButton(editor()->cancelButton()); });
        idle(300);
        editAndSave("editor.save", QStringLiteral("123456.78"));
        editAndSave("editor.save", QStringLiteral("234567.89"));
        openEditorFromCategory("editor.open_category");
        openEditorFromCategory("editor.open_category_again");
        untimed([&] { pressButton(delegate.sidebarButton(SidebarItem::Dashboard)); });
        idle(300);

        csvImport();
        const QString backup = QDir(folder).filePath(QStringLiteral("backup.json"));
        const QString exported = QDir(folder).filePath(QStringLiteral("export.csv"));
        FileChooser::setSave([&](QWidget *, const QString &, const QString &name) {
            return name.endsWith(QLatin1String(".csv")) ? exported : backup;
        });
        documentCommand("backup", [&] { delegate.backupClick(); });
        documentCommand("csv.export", [&] { delegate.exportToCSV(); });
        restore(backup);
        // The rates are asked for in the base currency of an archive: an emptied one has none.
        rateAnswer(rateServerUrl);
        confirmed("delete_all", [&] { delegate.deleteAllDataClick(nullptr); });
        Player::value("peak_mb", peakMemoryMB());
    }
};

int runSessionChild(int argc, char **argv)
{
    mainEnteredNs = StallProbe::wallNs();
    const bool wholeSession = argc > 2 && qstrcmp(argv[2], kLaterLaunch) == 0;
    const bool importOnly = argc > 2 && qstrcmp(argv[2], kImportOnly) == 0;
    const bool restoreOnly = argc > 2 && qstrcmp(argv[2], kRestoreOnly) == 0;
    const bool saveOnly = argc > 2 && qstrcmp(argv[2], kSaveOnly) == 0;
    QApplication app(argc, argv);
    Player::value("launch.application_made_ms", (StallProbe::wallNs() - mainEnteredNs) / 1e6);
    // Every turn from here to the end, idle ones included.
    StallProbe wholeRun;
    wholeRun.start();
    Player::wholeRun = &wholeRun;
    RecordsShownWatch recordsShown;
    app.installEventFilter(&recordsShown);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    platform::AppPaths::configureApplication();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    // The loopback server's root is read when the application first asks for its anchors,
    // so that no certificate is parsed, and no TLS library loaded, before the clock.
    http::SecurityPolicy::setAdditionalSystemAnchors([] { return QList{httptest::certificate(QStringLiteral("root"))}; });
    platform::KeychainInMemory keychain;
    platform::Keychain::setShared(&keychain);
    // The rate server runs in the parent process, as a host elsewhere would.
    const QString rateServerUrl = qEnvironmentVariable(kRateServerVariable);

    FirstFrameWatch watch;
    app.installEventFilter(&watch);
    StallProbe probe;
    {
        AppDelegate delegate;
        PerfControl::shared().setPrefix(qstrcmp(argv[2], kFirstLaunch) == 0 ? QStringLiteral("first_launch/") : QString());
        PerfControl::shared().enable("launch.first_second");
        probe.start();
        const qint64 cpu0 = StallProbe::threadCpuNs(), wall0 = StallProbe::wallNs();
        delegate.start();
        Player::report("launch.start_call", (StallProbe::threadCpuNs() - cpu0) / 1e6, (StallProbe::wallNs() - wall0) / 1e6);
        StallProbe::runUntil([&] { return watch.frameNs != 0; }, 10000);
        // The frame is there once the turn that began drawing it has ended.
        const qint64 frameEndNs = StallProbe::wallNs();
        Player::value("launch.first_frame_ms", (frameEndNs - mainEnteredNs) / 1e6);
        // The turns up to and with the first frame, whose bound is the first frame's own.
        probe.stop();
        Player::report("launch.until_first_frame", probe.longestStallMs(), probe.longestWallStallMs());
        if (qEnvironmentVariableIsSet("QUILL_SESSION_TRACE"))
            std::fprintf(stderr, "T\tlaunch.first_second\t%.6f\n", StallProbe::wallNs() / 1e9);
        // The first second after the first frame: the archive read, the dashboard built, its
        // first paints with the data.
        probe.start();
        StallProbe::runUntil([&] { return StallProbe::wallNs() - frameEndNs > 1000000000LL; });
        probe.stop();
        PerfControl::shared().disable("launch.first_second");
        Player::report("launch.first_second", probe.longestStallMs(), probe.longestWallStallMs());
        const bool loaded = StallProbe::runUntil([] { return NWData::shared().appData() && !NWData::shared().isLoading(); });
        if (!loaded)
            return 1;
        StallProbe::runUntil([&] { return recordsShown.shownNs != 0; }, 10000);
        Player::value("launch.records_shown_ms", (recordsShown.shownNs - mainEnteredNs) / 1e6);
        if (wholeSession) {
            Session session{delegate, {}, QFileInfo(NWData::shared().dataFilePath()).absolutePath()};
            // The turns between the actions, where the work made ahead runs.
            StallProbe idleTurns;
            idleTurns.start();
            Player::idleTurns = &idleTurns;
            session.play(rateServerUrl);
            idleTurns.stop();
            Player::idleTurns = nullptr;
            Player::report("session.longest_idle_turn", idleTurns.longestStallMs(), idleTurns.longestWallStallMs());
            // Where it was, against the actions' spans.
            if (qEnvironmentVariableIsSet("QUILL_SESSION_TRACE"))
                std::fprintf(stderr, "I\tsession.longest_idle_turn\t%.6f\t%.2f\n", idleTurns.longestStallStartNs() / 1e9,
                             idleTurns.longestStallMs());
        } else if (importOnly) {
            Session session{delegate, {}, QFileInfo(NWData::shared().dataFilePath()).absolutePath()};
            Session::idle(500);
            session.csvImport();
        } else if (restoreOnly) {
            Session session{delegate, {}, QFileInfo(NWData::shared().dataFilePath()).absolutePath()};
            Session::idle(500);
            session.restore(QDir(session.folder).filePath(QStringLiteral("backup.json")));
        } else if (saveOnly) {
            Session session{delegate, {}, QFileInfo(NWData::shared().dataFilePath()).absolutePath()};
            session.firstSave();
        }
        delegate.applicationWillTerminate();
    }
    wholeRun.stop();
    Player::wholeRun = nullptr;
    Player::report("session.longest_turn", wholeRun.longestStallMs(), wholeRun.longestWallStallMs());
    platform::runShutdownHooks();
    platform::Keychain::setShared(nullptr);
    return 0;
}

// ---- The parent: sessions in fresh processes, figures per action -------------------------

struct Occurrences {
    // Per session: the first occurrence and the worst, CPU and wall.
    std::vector<double> firstCpu, firstWall, worstCpu, worstWall;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
double largest(const std::vector<double> &values)
{
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// A server of the desktop's own, started by the bench and ended with it. The desktop's
// servers do not run on the core the bench pins the application to: it may use every core.
class OwnServer {
protected:
    OwnServer()
    {
        m_process.setChildProcessModifier([] {
            cpu_set_t all;
            CPU_ZERO(&all);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                CPU_SET(cpu, &all);
            sched_setaffinity(0, sizeof all, &all);
        });
    }
    ~OwnServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000))
                m_process.kill();
        }
    }
    QProcess m_process;
};

// An X server of the bench's own for the xcb runs: a display number no other server holds.
class OwnXServer : OwnServer {
public:
    bool start()
    {
        for (int display = 90 + QCoreApplication::applicationPid() % 400; display < 999; ++display) {
            if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(display)))
                continue;
            // A desktop's server lives through the whole session with its other clients; this
            // one has no client between two launches, and without -noreset it would reset then,
            // reloading its keymap and GL driver while the next launch connects.
            m_process.start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(display), QStringLiteral("-screen"),
                                                     QStringLiteral("0"), QStringLiteral("3840x2160x24"),
                                                     QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                                     QStringLiteral("-noreset")});
            if (!m_process.waitForStarted(5000))
                return false;
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(display);
            for (int waited = 0; waited < 5000 && m_process.state() == QProcess::Running; waited += 50) {
                if (QFile::exists(socket)) {
                    m_display = QStringLiteral(":%1").arg(display);
                    return true;
                }
                QThread::msleep(50);
            }
            m_process.kill();
            m_process.waitForFinished(2000);
        }
        return false;
    }
    QString display() const { return m_display; }

private:
    QString m_display;
};

// A session bus of the bench's own for the xcb runs, as every desktop session has one beside
// its display: the toolkit's accessibility bridge connects to it as the window is made, and
// without an address the bus library tries to launch a bus of its own for the display
// (a fork of the whole application) as no desktop would.
class OwnSessionBus : OwnServer {
public:
    bool start()
    {
        m_process.start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!m_process.waitForStarted(5000))
            return false;
        while (!m_process.canReadLine() && m_process.waitForReadyRead(5000)) {
        }
        m_address = QString::fromUtf8(m_process.readLine().trimmed());
        return !m_address.isEmpty();
    }
    QString address() const { return m_address; }

private:
    QString m_address;
};

// The platform a child runs on: Qt's platform name and, for xcb, the display and the
// session bus.
struct Platform {
    QString name;
    QString display;
    QString sessionBus;
    // The device pixel ratio asked for (QT_SCALE_FACTOR); empty for the screen's own.
    QString scale;
};

bool runLaunch(const QString &folder, const char *mode, const QString &prefix, std::map<QString, Occurrences> &actions,
               std::map<QString, std::vector<double>> &values, const Platform &platform, const QString &rateServerUrl = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform.name);
    if (!platform.display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), platform.display);
    if (!platform.sessionBus.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), platform.sessionBus);
    if (!platform.scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), platform.scale);
    if (!rateServerUrl.isEmpty())
        env.insert(QLatin1String(kRateServerVariable), rateServerUrl);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kSessionChild), QLatin1String(mode)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return false;
    std::map<QString, std::pair<double, double>> first, worst;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 3 && fields[0] == "V") {
            values[prefix + QString::fromLatin1(fields[1])].push_back(fields[2].toDouble());
        } else if (fields.size() == 4 && fields[0] == "A") {
            const QString name = prefix + QString::fromLatin1(fields[1]);
            const double cpu = fields[2].toDouble(), wall = fields[3].toDouble();
            if (!first.count(name))
                first[name] = {cpu, wall};
            auto &w = worst[name];
            w = {std::max(w.first, cpu), std::max(w.second, wall)};
        }
    }
    for (const auto &[name, f] : first) {
        Occurrences &o = actions[name];
        o.firstCpu.push_back(f.first);
        o.firstWall.push_back(f.second);
        o.worstCpu.push_back(worst[name].first);
        o.worstWall.push_back(worst[name].second);
    }
    return true;
}

// Per scale in `scales` (QUILL_RESTORE_SCALES, QUILL_SAVE_SCALES), `sessions` fresh folders
// whose data file is an archive of that many times the months (and, with `asBackup`, the
// "backup.json" beside it too); a first launch, then a launch that plays only `mode`, on each
// platform, its figures named "<label>_x<n>/".
bool runScaledLaunches(const QByteArray &scales, const char *mode, const char *label, bool asBackup, int sessions,
                       const std::vector<std::pair<QString, Platform>> &platforms, std::map<QString, Occurrences> &actions,
                       std::map<QString, std::vector<double>> &values)
{
    for (const QByteArray &scale : scales.isEmpty() ? QList<QByteArray>() : scales.split(',')) {
        ArchiveGenerator::Options options;
        options.months *= scale.toInt();
        const QByteArray bytes = ArchiveGenerator::makeBytes(options);
        // QUILL_RESTORE_OTHER=1: a backup of other amounts in every log, none of them the archive's.
        ArchiveGenerator::Options other = options;
        ++other.seed;
        const QByteArray backupBytes =
            asBackup && qEnvironmentVariableIsSet("QUILL_RESTORE_OTHER") ? ArchiveGenerator::makeBytes(other) : bytes;
        for (int s = 0; s < sessions; ++s) {
            for (const auto &[platformPrefix, platform] : platforms) {
                QTemporaryDir folder;
                QDir(folder.path()).mkpath(QStringLiteral("data/Quillmere"));
                for (const char *name : {"data/Quillmere/quill.json", "data/Quillmere/backup.json"}) {
                    if (!asBackup && qstrcmp(name, "data/Quillmere/backup.json") == 0)
                        continue;
                    QFile file(folder.filePath(QString::fromLatin1(name)));
                    const QByteArray &content = qstrcmp(name, "data/Quillmere/backup.json") == 0 ? backupBytes : bytes;
                    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                        return false;
                }
                const QString prefix = platformPrefix + QStringLiteral("%1_x%2/").arg(QLatin1String(label), QString::fromLatin1(scale));
                if (!runLaunch(folder.path(), kFirstLaunch, prefix + QStringLiteral("first_launch/"), actions, values, platform) ||
                    !runLaunch(folder.path(), mode, prefix, actions, values, platform)) {
                    std::fprintf(stderr, "%s at %s x failed\n", label, scale.constData());
                    return false;
                }
            }
        }
    }
    return true;
}

int runParent(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    const int sessions = qEnvironmentVariableIsSet("QUILL_SESSIONS") ? qEnvironmentVariableIntValue("QUILL_SESSIONS") : 5;
    std::printf("Archive: %.1f MB (360 months x 200 categories); %d sessions in fresh processes\n",
                ArchiveGenerator::sharedBytes().size() / 1e6, sessions);
    std::fflush(stdout);

    std::map<QString, Occurrences> actions;
    std::map<QString, std::vector<double>> values;
    const QByteArray only = qgetenv("QUILL_SESSION_PLATFORMS");
    std::vector<std::pair<QString, Platform>> platforms; // figure prefix, platform
    if (only.isEmpty() || only.contains("offscreen"))
        platforms.push_back({QString(), {QStringLiteral("offscreen"), QString(), QString()}});
    OwnXServer xserver;
    OwnSessionBus bus;
    if (only.isEmpty() || only.contains("xcb")) {
        if (!xserver.start()) {
            std::fprintf(stderr, "no X server could be started (Xvfb)\n");
            return 1;
        }
        if (!bus.start()) {
            std::fprintf(stderr, "no session bus could be started (dbus-daemon)\n");
            return 1;
        }
        platforms.push_back({QStringLiteral("xcb/"), {QStringLiteral("xcb"), xserver.display(), bus.address()}});
    }
    // Each platform at every scale asked for; scale 1 keeps the names it always had.
    const QByteArray sessionScales = qgetenv("QUILL_SESSION_SCALES");
    if (!sessionScales.isEmpty()) {
        std::vector<std::pair<QString, Platform>> scaled;
        for (const QByteArray &scale : sessionScales.split(',')) {
            for (auto [prefix, platform] : platforms) {
                if (scale.trimmed() != "1") {
                    platform.scale = QString::fromLatin1(scale.trimmed());
                    const QString name = prefix.isEmpty() ? QStringLiteral("offscreen") : prefix.chopped(1);
                    prefix = name + QLatin1Char('@') + platform.scale + QLatin1Char('/');
                }
                scaled.push_back({prefix, platform});
            }
        }
        platforms = scaled;
    }
    const QString orderPrefix =
        qgetenv("QUILL_SESSION_ORDER") == "early-editor" ? QStringLiteral("early_editor/") : QString();
    const bool busyRow = qEnvironmentVariableIntValue("QUILL_BUSY_CORE") != 0;
    const QByteArray scales = qgetenv("QUILL_IMPORT_SCALES");
    for (const QByteArray &scale : scales.isEmpty() ? QList<QByteArray>() : scales.split(',')) {
        ArchiveGenerator::Options options;
        options.months *= scale.toInt();
        const QByteArray bytes = ArchiveGenerator::makeBytes(options);
        for (int s = 0; s < sessions; ++s) {
            QTemporaryDir folder;
            QDir(folder.path()).mkpath(QStringLiteral("data/Quillmere"));
            QFile file(folder.filePath(QStringLiteral("data/Quillmere/quill.json")));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            file.close();
            const QString prefix = QStringLiteral("import_x%1/").arg(QString::fromLatin1(scale));
            const Platform offscreen{QStringLiteral("offscreen"), QString(), QString()};
            if (!runLaunch(folder.path(), kFirstLaunch, prefix + QStringLiteral("first_launch/"), actions, values, offscreen) ||
                !runLaunch(folder.path(), kImportOnly, prefix, actions, values, offscreen)) {
                std::fprintf(stderr, "import at %s x failed\n", scale.constData());
                return 1;
            }
        }
    }
    const QByteArray restoreScales = qgetenv("QUILL_RESTORE_SCALES");
    if (!runScaledLaunches(restoreScales, kRestoreOnly, "restore", true, sessions, platforms, actions, values))
        return 1;
    const QByteArray saveScales = qgetenv("QUILL_SAVE_SCALES");
    if (!runScaledLaunches(saveScales, kSaveOnly, "save", false, sessions, platforms, actions, values))
        return 1;
    const bool wholeSessions = scales.isEmpty() && restoreScales.isEmpty() && saveScales.isEmpty();
    const char *laterLaunch = qEnvironmentVariableIntValue("QUILL_LAUNCH_ONLY") ? kLaunchOnly : kLaterLaunch;
    // One rate server for every session, on a thread of this process: a host elsewhere.
    std::unique_ptr<RateServer> rateServer;
    if (wholeSessions)
        rateServer = std::make_unique<RateServer>();
    for (int s = 0; s < (wholeSessions ? sessions : 0); ++s) {
        for (const auto &[prefix, platform] : platforms) {
            QTemporaryDir folder;
            QDir(folder.path()).mkpath(QStringLiteral("data/Quillmere"));
            QFile file(folder.filePath(QStringLiteral("data/Quillmere/quill.json")));
            file.open(QIODevice::WriteOnly);
            file.write(ArchiveGenerator::sharedBytes());
            file.close();
            // The first launch finds no preferences; the later one finds what the first wrote.
            if (!runLaunch(folder.path(), kFirstLaunch, orderPrefix + prefix + QStringLiteral("first_launch/"), actions,
                           values, platform) ||
                !runLaunch(folder.path(), laterLaunch, orderPrefix + prefix, actions, values, platform, rateServer->url())) {
                std::fprintf(stderr, "session %d on %s failed\n", s + 1, qPrintable(platform.name));
                return 1;
            }
            if (!busyRow)
                continue;
            // The same two launches over a fresh copy of the archive, the later one beside one
            // busy process on the same cores.
            QTemporaryDir busyFolder;
            QDir(busyFolder.path()).mkpath(QStringLiteral("data/Quillmere"));
            QFile busyFile(busyFolder.filePath(QStringLiteral("data/Quillmere/quill.json")));
            busyFile.open(QIODevice::WriteOnly);
            busyFile.write(ArchiveGenerator::sharedBytes());
            busyFile.close();
            if (!runLaunch(busyFolder.path(), kFirstLaunch, QStringLiteral("busy/") + orderPrefix + prefix + QStringLiteral("first_launch/"),
                           actions, values, platform)) {
                std::fprintf(stderr, "busy session %d on %s failed\n", s + 1, qPrintable(platform.name));
                return 1;
            }
            QProcess busy;
            busy.start(QCoreApplication::applicationFilePath(), {QLatin1String(kBusyLoop)});
            busy.waitForStarted(5000);
            const bool ran = runLaunch(busyFolder.path(), laterLaunch, QStringLiteral("busy/") + orderPrefix + prefix, actions,
                                       values, platform, rateServer->url());
            busy.kill();
            busy.waitForFinished(5000);
            if (!ran) {
                std::fprintf(stderr, "busy session %d on %s failed\n", s + 1, qPrintable(platform.name));
                return 1;
            }
        }
    }

    for (const auto &[name, o] : actions) {
        benchmark::RegisterBenchmark(name.toStdString().c_str(), [o = o](benchmark::State &state) {
            for (auto _ : state)
                state.SetIterationTime(median(o.firstWall) / 1e3);
            state.counters["first_cpu_ms"] = median(o.firstCpu);
            state.counters["first_cpu_max"] = largest(o.firstCpu);
            state.counters["first_wall_ms"] = median(o.firstWall);
            state.counters["first_wall_max"] = largest(o.firstWall);
            state.counters["worst_cpu_ms"] = largest(o.worstCpu);
            state.counters["worst_wall_ms"] = largest(o.worstWall);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    for (const auto &[name, v] : values) {
        benchmark::RegisterBenchmark(name.toStdString().c_str(), [v = v](benchmark::State &state) {
            for (auto _ : state)
                state.SetIterationTime(median(v) / 1e3);
            state.counters["median"] = median(v);
            state.counters["min"] = *std::min_element(v.begin(), v.end());
            state.counters["max"] = largest(v);
        })->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The busy process of the busy-core row: a program at the same priority that never waits.
    if (argc > 1 && qstrcmp(argv[1], kBusyLoop) == 0) {
        for (unsigned long spins = 0;; ++spins)
            benchmark::DoNotOptimize(spins);
    }
    if (argc > 1 && qstrcmp(argv[1], kSessionChild) == 0)
        return runSessionChild(argc, argv);
    return runParent(argc, argv);
}
