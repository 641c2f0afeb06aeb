// What the user waits for on the main thread: each benchmark drives one user action the way
// the window does (the save behind the progress overlay, a restore, the CSV import panel's
// buttons, a start of the application in a fresh process) over the large generated archive,
// runs the event loop until the action is complete, and reports the longest main-thread
// stall (StallProbe) beside the total. Run pinned to one core for figures that compare.
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"
#include "support/BenchStore.h"
#include "support/StallProbe.h"

#include "model/BackupReader.h"
#include "model/CSVExporter.h"
#include "model/NWData.h"
#include "platform/AppPaths.h"
#include "platform/Dispatch.h"
#include "platform/Keychain.h"
#include "platform/KeychainInMemory.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "reports/CSVImportPanelVC.h"
#include "shell/AppDelegate.h"
#include "widgets/FileChooser.h"
#include "widgets/SaveProgress.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

const char kColdStartChild[] = "--cold-start-child";

// The longest stall of each run, kept as the smallest (stall_ms: min of the runs, which a
// busy machine disturbs least) and the largest, in main-thread CPU and in wall time (a
// main thread that waits, for a lock or for a thread pool painting needs, shows only there).
struct Stalls {
    double least = 1e9;
    double most = 0;
    double wallLeast = 1e9;
    double wallMost = 0;
    void add(double ms)
    {
        least = std::min(least, ms);
        most = std::max(most, ms);
    }
    void add(const StallProbe &probe)
    {
        add(probe.longestStallMs());
        wallLeast = std::min(wallLeast, probe.longestWallStallMs());
        wallMost = std::max(wallMost, probe.longestWallStallMs());
    }
};

void reportStall(benchmark::State &state, const Stalls &stalls)
{
    state.counters["stall_ms"] = benchmark::Counter(stalls.least);
    state.counters["stall_max_ms"] = benchmark::Counter(stalls.most);
    if (stalls.wallMost > 0) {
        state.counters["wall_gap_ms"] = benchmark::Counter(stalls.wallLeast);
        state.counters["wall_gap_max_ms"] = benchmark::Counter(stalls.wallMost);
    }
}

// An edit of one value as the record editor makes it: a new log in place of the old one,
// since a log in the archive is never changed in place (a save may be writing it).
void editOneValue(NWData &store, double value)
{
    const QLX_NWLogPtr record = store.appData()->nwLogArray().first();
    QLX_CategoryLogPtr &slot = record->assetLogs().first();
    auto edited = std::make_shared<QLX_CategoryLog>(*slot);
    edited->setValue(value);
    slot = edited;
}

// Runs `action` from the event loop (as a click would) and waits until `done`.
double measure(StallProbe &probe, const std::function<void()> &action, const std::function<bool()> &done)
{
    probe.start();
    // Only an answer after the action has run counts: `done` may still hold from the run
    // before.
    bool ran = false;
    QObject pending; // a click not run by the end goes with it
    QTimer::singleShot(0, &pending, [&] {
        action();
        ran = true;
    });
    if (!StallProbe::runUntil([&] { return ran && done(); }))
        std::fprintf(stderr, "the action did not finish\n");
    probe.stop();
    return probe.longestStallMs();
}

qint64 peakMemoryKB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void BM_SaveAfterEdit(benchmark::State &state)
{
    BenchStore bench;
    QWidget cover;
    cover.resize(1000, 700);
    cover.show();
    StallProbe probe;
    Stalls longest;
    int edit = 0;
    // The window's first paint and the fonts it loads are the start's, not the save's.
    bool warm = false;
    SaveProgress::saveWithProgress(&cover, QString(), [&](const QString &) { warm = true; });
    StallProbe::runUntil([&] { return warm; });
    for (auto _ : state) {
        bool saved = false;
        QString error;
        measure(
            probe,
            [&] {
                // The edit itself, then the save the editor starts.
                editOneValue(bench.store, 1000.0 + ++edit);
                SaveProgress::saveWithProgress(&cover, QString(), [&](const QString &e) {
                    error = e;
                    saved = true;
                });
            },
            [&] { return saved; });
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        longest.add(probe);
    }
    reportStall(state, longest);
}

// The store's part of the same save, without the overlay.
void BM_SaveAfterEditStoreOnly(benchmark::State &state)
{
    BenchStore bench;
    StallProbe probe;
    Stalls longest;
    int edit = 0;
    for (auto _ : state) {
        bool saved = false;
        measure(
            probe,
            [&] {
                editOneValue(bench.store, 1000.0 + ++edit);
                bench.store.saveData([&](const QString &) { saved = true; });
            },
            [&] { return saved; });
        longest.add(probe);
    }
    reportStall(state, longest);
}

// A restore as the window runs it: the progress overlay animates over a shown window while
// the store reads the backup on its worker, installs it and writes it. On one core the
// overlay's frames show in the wall gap (wall_gap_ms).
void BM_Restore(benchmark::State &state)
{
    BenchStore bench;
    const QString backup = bench.folder.filePath(QStringLiteral("backup.json"));
    {
        QFile file(backup);
        file.open(QIODevice::WriteOnly);
        file.write(ArchiveGenerator::sharedBytes());
    }
    QWidget cover;
    cover.resize(1000, 700);
    cover.show();
    StallProbe::runUntil([] { return false; }, 200);
    StallProbe probe;
    Stalls longest;
    for (auto _ : state) {
        bool restored = false;
        QString error;
        measure(
            probe,
            [&] {
                SaveProgress::saveWithProgress(
                    &cover, QString(),
                    [&](std::function<void(const QString &)> completion) {
                        bench.store.restoreFromFilePath(backup, std::move(completion));
                    },
                    [&](const QString &e) {
                        error = e;
                        restored = true;
                    });
            },
            [&] { return restored; });
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
        longest.add(probe);
        state.PauseTiming();
        // Each restore keeps a dated copy of the data file; they are not part of the next.
        for (const QString &name : QDir(bench.folder.path()).entryList({QStringLiteral("*.before-restore-*")}))
            QFile::remove(bench.folder.filePath(name));
        state.ResumeTiming();
    }
    reportStall(state, longest);
}

struct ImportPanelBench {
    BenchStore bench;
    QString csvPath = bench.folder.filePath(QStringLiteral("export.csv"));
    QWidget window;
    CSVImportPanelVC *panel = nullptr;

    ImportPanelBench()
    {
        CSVExporter(bench.store.appData()).exportToCSV(csvPath);
        FileChooser::setOpen([this](QWidget *, const QString &) { return csvPath; });
        window.resize(1000, 700);
        panel = new CSVImportPanelVC(bench.store, platform::NotificationCenter::defaultCenter(), &window);
        window.show();
        StallProbe::runUntil([] { return false; }, 200);
    }
    ~ImportPanelBench() { FileChooser::setOpen(nullptr); }

    void choose(StallProbe &probe, Stalls &longest)
    {
        measure(probe, [this] { panel->chooseButton()->click(); },
                [this] { return panel->importedModel() != nullptr; });
        longest.add(probe);
    }
};

void BM_CSVImportChoose(benchmark::State &state)
{
    ImportPanelBench fixture;
    StallProbe probe;
    Stalls longest;
    for (auto _ : state)
        fixture.choose(probe, longest);
    reportStall(state, longest);
}

void BM_CSVImportClick(benchmark::State &state)
{
    ImportPanelBench fixture;
    StallProbe probe;
    Stalls longest;
    auto &center = platform::NotificationCenter::defaultCenter();
    int imported = 0;
    QObject owner;
    center.addObserver(&owner, QStringLiteral("CSVImporterImport"), [&](const platform::Notification &) { ++imported; });
    for (auto _ : state) {
        state.PauseTiming();
        Stalls ignored;
        fixture.choose(probe, ignored);
        const int before = imported;
        state.ResumeTiming();
        measure(probe, [&] { fixture.panel->importButton()->click(); },
                                     [&] { return imported > before; });
        longest.add(probe);
        state.PauseTiming();
        for (const QString &name : QDir(fixture.bench.folder.path()).entryList({QStringLiteral("*.before-import-*")}))
            QFile::remove(fixture.bench.folder.filePath(name));
        state.ResumeTiming();
    }
    center.removeObserver(&owner);
    reportStall(state, longest);
}

// A start of the application in a fresh process over the large archive: the time to the
// first frame of the window, the longest stall before it, the time until the archive is
// in every view, the longest stall overall and the peak memory.
void BM_ColdStart(benchmark::State &state)
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("data/Quillmere"));
    {
        QFile file(folder.filePath(QStringLiteral("data/Quillmere/quill.json")));
        file.open(QIODevice::WriteOnly);
        file.write(ArchiveGenerator::sharedBytes());
    }
    QMap<QString, double> least;
    QMap<QString, double> longest;
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), folder.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(kColdStartChild), QString::number(StallProbe::wallNs())});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the application did not start");
            break;
        }
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> pair = line.split('=');
            if (pair.size() != 2)
                continue;
            const QString key = QString::fromLatin1(pair[0]);
            const double value = pair[1].toDouble();
            least[key] = least.contains(key) ? std::min(least.value(key), value) : value;
            longest[key] = std::max(longest.value(key), value);
        }
    }
    // The least of the runs, as for the other actions; the largest stall and memory too.
    for (auto it = least.cbegin(); it != least.cend(); ++it)
        state.counters[it.key().toStdString()] = benchmark::Counter(it.value());
    state.counters["stall_max_ms"] = benchmark::Counter(longest.value(QStringLiteral("stall_ms")));
    state.counters["peak_max_mb"] = benchmark::Counter(longest.value(QStringLiteral("peak_mb")));
}

// The child of BM_ColdStart: the application's own start, timed from the moment the
// parent started the process.
int runColdStartChild(int argc, char **argv)
{
    const qint64 spawned = argc > 2 ? QByteArray(argv[2]).toLongLong() : StallProbe::wallNs();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    platform::AppPaths::configureApplication();
    platform::KeychainInMemory keychain;
    platform::Keychain::setShared(&keychain);
    platform::Preferences::standard().setValue(QStringLiteral("ShowStartForm"), false);

    StallProbe probe;
    probe.start();
    double firstFrameMs = -1;
    double stallBeforeFrame = 0;
    struct PaintWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && onPaint) {
                auto *widget = qobject_cast<QWidget *>(watched);
                if (widget && widget->isWindow())
                    onPaint();
            }
            return false;
        }
    } watch;
    watch.onPaint = [&] {
        if (firstFrameMs >= 0)
            return;
        firstFrameMs = (StallProbe::wallNs() - spawned) / 1e6;
        probe.stop();
        stallBeforeFrame = probe.longestStallMs();
        probe.start();
    };
    app.installEventFilter(&watch);

    double longest = 0;
    {
        AppDelegate delegate;
        delegate.start();
        const bool loaded = StallProbe::runUntil([] {
            const NWData &store = NWData::shared();
            return store.appData() && !store.isLoading();
        });
        const double loadedMs = (StallProbe::wallNs() - spawned) / 1e6;
        // The views fill from the notification that the archive is in.
        StallProbe::runUntil([&] { return firstFrameMs >= 0; }, 5000);
        QCoreApplication::processEvents();
        probe.stop();
        longest = std::max(stallBeforeFrame, probe.longestStallMs());
        if (!loaded)
            return 1;
        std::printf("first_frame_ms=%.1f\nstall_before_frame_ms=%.1f\nloaded_ms=%.1f\nstall_ms=%.1f\npeak_mb=%.1f\n",
                    firstFrameMs, stallBeforeFrame, loadedMs, longest, peakMemoryKB() / 1024.0);
    }
    platform::Keychain::setShared(nullptr);
    return 0;
}

} // namespace

BENCHMARK(BM_SaveAfterEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_SaveAfterEditStoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_Restore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CSVImportChoose)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CSVImportClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kColdStartChild) == 0)
        return runColdStartChild(argc, argv);
    return runWidgetBenchmarks(argc, argv, ArchiveGenerator::describeSharedBytes);
}
