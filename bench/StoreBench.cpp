// The store's load and save of the large archive, and the part of a save that runs on the
// main thread (sort and snapshot) beside a bare QJsonDocument serialisation of the same
// data. A save's wall time includes the background write; its CPU time is the main
// thread's alone. The growth benchmarks run the first save after an edit of one value over
// 1, 2, 4 and 8 times the months in one run: its main-thread part must follow the edit,
// not the archive. BM_FirstSaveInAFreshProcess measures that first save as a person meets
// it, in a process that has done nothing else since it loaded the archive: five children
// per size, their median and largest main-thread CPU and wall.
#include "support/ArchiveGenerator.h"
#include "support/BareJson.h"
#include "support/BenchMain.h"

#include "model/NWData.h"
#include "platform/ThreadCpuTime.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A store over its own temporary folder holding the large archive as its data file.
class StoreSetting {
public:
    explicit StoreSetting(const QByteArray &bytes = ArchiveGenerator::sharedBytes())
        : m_preferences(m_folder.filePath(QStringLiteral("prefs.ini")))
    {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("quill.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

    std::unique_ptr<NWData> makeStore()
    {
        return std::make_unique<NWData>(m_folder.path(), m_preferences, m_center);
    }

private:
    QTemporaryDir m_folder;
    platform::Preferences m_preferences;
    platform::NotificationCenter m_center;
};

void BM_StoreLoad(benchmark::State &state)
{
    StoreSetting setting;
    for (auto _ : state) {
        std::unique_ptr<NWData> store = setting.makeStore();
        if (!store->getApplicationData().isEmpty() || store->chartNwLogArray().size() != 360)
            state.SkipWithError("the archive did not load");
        benchmark::DoNotOptimize(store->appData());
    }
    state.SetBytesProcessed(state.iterations() * ArchiveGenerator::sharedBytes().size());
}

void BM_StoreSave(benchmark::State &state)
{
    StoreSetting setting;
    std::unique_ptr<NWData> store = setting.makeStore();
    store->getApplicationData();
    for (auto _ : state) {
        // As the window saves: the completion comes back through the event loop.
        std::optional<QString> error;
        QEventLoop loop;
        store->saveData([&](const QString &e) {
            error = e;
            loop.quit();
        });
        if (!error)
            loop.exec();
        if (!error->isEmpty())
            state.SkipWithError("the save failed");
    }
    state.SetBytesProcessed(state.iterations() * ArchiveGenerator::sharedBytes().size());
}

void BM_StoreSaveMainThreadPart(benchmark::State &state)
{
    StoreSetting setting;
    std::unique_ptr<NWData> store = setting.makeStore();
    store->getApplicationData();
    for (auto _ : state) {
        NWData::PreparedSave save = store->prepareSave();
        if (!save.error.isEmpty())
            state.SkipWithError("the save was refused");
        benchmark::DoNotOptimize(save.snapshot);
    }
    state.SetBytesProcessed(state.iterations() * ArchiveGenerator::sharedBytes().size());
}

// An edit of one value as the record editor makes it: a new log in place of the old one
// (a log in the archive is never changed in place), and the record's totals.
void editOneValue(NWData &store, double value)
{
    const QLX_NWLogPtr record = store.appData()->nwLogArray().first();
    QLX_CategoryLogPtr &slot = record->assetLogs().first();
    auto edited = std::make_shared<QLX_CategoryLog>(*slot);
    const double change = value - edited->value().value_or(0.0);
    edited->setValue(value);
    slot = edited;
    record->setAssets(record->assets().value_or(0.0) + change);
    record->setNw(record->nw().value_or(0.0) + change);
}

ArchiveGenerator::Options scaled(int factor)
{
    ArchiveGenerator::Options options;
    options.months *= factor;
    return options;
}

// The main-thread part of a save after an edit of one value, over `range(0)` times the
// default months. first_ms is the first save of a freshly loaded store, in a memory that
// has not served a snapshot yet; the timed loop is every later one, each taken while the
// writer still holds the one before, as it does when saves follow each other.
void BM_FirstSaveAfterOneEdit(benchmark::State &state)
{
    const int factor = int(state.range(0));
    StoreSetting setting(ArchiveGenerator::makeBytes(scaled(factor)));
    std::unique_ptr<NWData> store = setting.makeStore();
    if (!store->getApplicationData().isEmpty()) {
        state.SkipWithError("the archive did not load");
        return;
    }
    double value = 1000.0;
    QElapsedTimer first;
    first.start();
    editOneValue(*store, ++value);
    NWData::PreparedSave held = store->prepareSave();
    const double firstMs = first.nsecsElapsed() / 1e6;
    if (!held.error.isEmpty())
        state.SkipWithError("the save was refused");
    for (auto _ : state) {
        editOneValue(*store, ++value);
        NWData::PreparedSave save = store->prepareSave();
        benchmark::DoNotOptimize(save.snapshot);
        state.PauseTiming();
        held = std::move(save);
        state.ResumeTiming();
    }
    state.counters["first_ms"] = benchmark::Counter(firstMs);
    state.counters["records"] = benchmark::Counter(double(store->appData()->nwLogArray().size()));
}

const char kFirstSaveChild[] = "--first-save-child";
constexpr int kFreshProcesses = 5;

// In a child: loads `factor` times the months, edits one value and prints the first save's
// main-thread part, CPU and wall in milliseconds.
int runFirstSaveChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral("2.12"));
    const int factor = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    StoreSetting setting(ArchiveGenerator::makeBytes(scaled(factor)));
    std::unique_ptr<NWData> store = setting.makeStore();
    if (!store->getApplicationData().isEmpty())
        return 1;
    QElapsedTimer wall;
    wall.start();
    const qint64 cpu0 = platform::threadCpuNs();
    editOneValue(*store, 1234.5);
    NWData::PreparedSave save = store->prepareSave();
    const double cpuMs = (platform::threadCpuNs() - cpu0) / 1e6;
    const double wallMs = wall.nsecsElapsed() / 1e6;
    if (!save.error.isEmpty())
        return 1;
    std::printf("%.4f\t%.4f\n", cpuMs, wallMs);
    return 0;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void BM_FirstSaveInAFreshProcess(benchmark::State &state)
{
    const int factor = int(state.range(0));
    std::vector<double> cpu, wall;
    for (auto _ : state) {
        for (int i = 0; i < kFreshProcesses; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QLatin1String(kFirstSaveChild), QString::number(factor)});
            const QList<QByteArray> fields = child.waitForFinished(600000) && child.exitCode() == 0
                                                 ? child.readAllStandardOutput().trimmed().split('\t')
                                                 : QList<QByteArray>();
            if (fields.size() != 2) {
                state.SkipWithError("a child did not report its save");
                return;
            }
            cpu.push_back(fields[0].toDouble());
            wall.push_back(fields[1].toDouble());
        }
    }
    state.counters["first_cpu_ms"] = medianOf(cpu);
    state.counters["first_cpu_max"] = cpu.empty() ? 0.0 : *std::max_element(cpu.begin(), cpu.end());
    state.counters["first_wall_ms"] = medianOf(wall);
    state.counters["first_wall_max"] = wall.empty() ? 0.0 : *std::max_element(wall.begin(), wall.end());
}

// The main-thread part of a backup (0) and of a CSV export (1): the call returns once the
// snapshot is taken; the text is made and written on the store's writer, outside the timing.
void BM_BackupAndExportMainThreadPart(benchmark::State &state)
{
    StoreSetting setting;
    std::unique_ptr<NWData> store = setting.makeStore();
    store->getApplicationData();
    const bool csv = state.range(0) == 1;
    QTemporaryDir out;
    const QString path = out.filePath(csv ? QStringLiteral("export.csv") : QStringLiteral("backup.json"));
    for (auto _ : state) {
        std::optional<QString> error;
        const auto done = [&error](const QString &e) { error = e; };
        if (csv)
            store->exportToCSV(path, done);
        else
            store->backupToFilePath(path, done);
        state.PauseTiming();
        QEventLoop loop;
        while (!error)
            loop.processEvents(QEventLoop::WaitForMoreEvents);
        if (!error->isEmpty())
            state.SkipWithError("the file was not written");
        state.ResumeTiming();
    }
}

void BM_BareJsonSerialisation(benchmark::State &state)
{
    BareJson::measureSerialisation(state, ArchiveGenerator::sharedBytes());
}

} // namespace

BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveMainThreadPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonSerialisation)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BackupAndExportMainThreadPart)->Arg(0)->Arg(1)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveAfterOneEdit)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstSaveInAFreshProcess)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kFirstSaveChild) == 0)
        return runFirstSaveChild(argc, argv);
    return runBenchmarks(argc, argv, ArchiveGenerator::describeSharedBytes);
}
