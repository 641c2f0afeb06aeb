// The store's load and save of the large archive, and the part of a save that runs on the
// main thread (sort and serialise) beside a bare QJsonDocument serialisation of the same
// data, which is what the main-thread part is measured against. A save's wall time
// includes the background write; its CPU time is the main thread's alone.
#include "support/ArchiveGenerator.h"
#include "support/BareJson.h"
#include "support/BenchMain.h"

#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A store over its own temporary folder holding the large archive as its data file.
class StoreSetting {
public:
    StoreSetting()
        : m_preferences(m_folder.filePath(QStringLiteral("prefs.ini")))
    {
        QFile file(QDir(m_folder.path()).filePath(QStringLiteral("quill.json")));
        if (file.open(QIODevice::WriteOnly))
            file.write(ArchiveGenerator::sharedBytes());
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
        if (!store->saveDataAndWait().isEmpty())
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

void BM_BareJsonSerialisation(benchmark::State &state)
{
    BareJson::measureSerialisation(state, ArchiveGenerator::sharedBytes());
}

} // namespace

BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreSaveMainThreadPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareJsonSerialisation)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, ArchiveGenerator::describeSharedBytes);
}
