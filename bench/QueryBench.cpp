// The store's queries, period reports and CSV export and import on the large archive
// (360 monthly records over 200 categories), beside the data-file write and read of the
// same archive, which the CSV directions are measured against.
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"

#include "model/CSVExporter.h"
#include "model/CSVImporter.h"
#include "model/DataFileWriter.h"
#include "model/ImportModel.h"
#include "model/NWQueries.h"
#include "model/NWReportBuilder.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

// One archive serves every benchmark here and is handed out as a reference to a shared pointer.
// Nothing in these benchmarks may change the model, or the figures of those that run later would
// depend on the order.
const QLX_ModelPtr &archive()
{
    // Built on the first call only; later calls return the same pointer, so even the loops that
    // call archive() in each iteration do not generate it again.
    static const QLX_ModelPtr model = ArchiveGenerator::makeModel();
    return model;
}

// A category from the middle of a list, so that look-ups do not end at the first entry.
QString middleAsset()
{
    // The list must not be empty. Integer division picks the entry: 101 categories give index 50,
    // 100 give index 50 as well.
    const auto &list = archive()->assetscat();
    return *list[list.size() / 2]->ID();
}

QString middleLiability()
{
    const auto &list = archive()->liabilitycat();
    return *list[list.size() / 2]->ID();
}

QString someType()
{
    // The middle type again, under the same condition that the list has at least one entry.
    return *archive()->types()[archive()->types().size() / 2]->ID();
}

// Every fourth tag, starting at index 0: ten tags give indexes 0, 4 and 8, so three ids. The list
// is non-empty whenever the archive has a tag, which BM_ValueForTag needs for its first().
QStringList someTags()
{
    QStringList ids;
    for (int i = 0; i < archive()->tags().size(); i += 4)
        ids.append(*archive()->tags()[i]->ID());
    return ids;
}

// Times one query. The callable is a template parameter, so no std::function call is added to
// queries that may take very little time.
template <class Query>
void run(benchmark::State &state, const Query &query)
{
    // Made once outside the loop: its construction is not timed, and the same object answers every
    // iteration.
    const NWQueries queries(archive());
    for (auto _ : state) {
        // The result is held by value and destroyed at the end of each iteration, so freeing a
        // returned list counts towards the query's time.
        auto result = query(queries);
        // Without this the compiler could drop a result that nobody reads, and the work behind it.
        benchmark::DoNotOptimize(result);
    }
}

void BM_AssetHistory(benchmark::State &state)
{
    // The id is fetched before run() starts timing. The lambda may capture it by reference because
    // run() returns before it goes out of scope.
    const QString id = middleAsset();
    run(state, [&](const NWQueries &q) { return q.recordsForAssetCategoryLogs(id, false); });
}

void BM_LiabilityHistory(benchmark::State &state)
{
    const QString id = middleLiability();
    // The flag is true here and false in BM_AssetHistory, so the two figures differ by more than
    // the list they search.
    run(state, [&](const NWQueries &q) { return q.recordsForLiabilityCategoryLogs(id, true); });
}

void BM_AssetSeries(benchmark::State &state)
{
    const QString id = middleAsset();
    run(state, [&](const NWQueries &q) { return q.arrayOfAssetLogsFor(id); });
}

void BM_SortedLiabilitySeries(benchmark::State &state)
{
    const QString id = middleLiability();
    run(state, [&](const NWQueries &q) { return q.arrayOfSortedLiabilityLogsFor(id); });
}

void BM_TypeSeries(benchmark::State &state)
{
    const QString id = someType();
    run(state, [&](const NWQueries &q) { return q.arrayOfTypeCategoryLogs(id); });
}

void BM_TaggedSeries(benchmark::State &state)
{
    const QStringList tags = someTags();
    run(state, [&](const NWQueries &q) { return q.arrayOfTaggedCategoryLogs(tags); });
}

void BM_ValueForType(benchmark::State &state)
{
    const QString id = someType();
    run(state, [&](const NWQueries &q) { return q.getValueForType(id); });
}

void BM_ValueForTag(benchmark::State &state)
{
    // This is the archive's first tag, not one from the middle as with the category and type ids.
    const QString id = someTags().first();
    run(state, [&](const NWQueries &q) { return q.getValueForTag(id); });
}

void BM_IsCategoryTagged(benchmark::State &state)
{
    const QString id = middleLiability();
    const QStringList tags = someTags();
    run(state, [&](const NWQueries &q) { return q.isCategoryTagged(id, tags); });
}

void BM_TagNames(benchmark::State &state)
{
    const QStringList tags = someTags();
    run(state, [&](const NWQueries &q) { return q.getTagNames(tags); });
}

// What the category screens ask when they list every category with its history.
void BM_AllCategoryHistories(benchmark::State &state)
{
    const NWQueries queries(archive());
    for (auto _ : state) {
        // Summing the sizes makes each history count towards a value that is kept, with one
        // DoNotOptimize for the whole sweep. One iteration covers all asset and liability
        // categories.
        qsizetype logs = 0;
        for (const auto &c : archive()->assetscat())
            logs += queries.recordsForAssetCategoryLogs(c->ID(), true).size();
        for (const auto &c : archive()->liabilitycat())
            logs += queries.recordsForLiabilityCategoryLogs(c->ID(), true).size();
        benchmark::DoNotOptimize(logs);
    }
}

void BM_TypeReportWholePeriod(benchmark::State &state)
{
    const NWReportBuilder builder(archive());
    const QString id = someType();
    for (auto _ : state) {
        // Neither end of the period is given, so no date narrows the report.
        auto rows = builder.getTypeReportRecords(id, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_TagReportWholePeriod(benchmark::State &state)
{
    const NWReportBuilder builder(archive());
    const QStringList tags = someTags();
    for (auto _ : state) {
        auto rows = builder.getTaggedRecords(tags, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(rows);
    }
}

void BM_AssetReportWholePeriod(benchmark::State &state)
{
    const NWReportBuilder builder(archive());
    const QString id = middleAsset();
    for (auto _ : state) {
        auto rows = builder.getAssetReportRecords(id, std::nullopt, std::nullopt);
        benchmark::DoNotOptimize(rows);
    }
}

// ---- CSV beside the data file: in memory, then through a file ---------------------------

void BM_DataFileSerialize(benchmark::State &state)
{
    for (auto _ : state) {
        auto bytes = DataFileWriter::serialize(*archive());
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_CSVExportText(benchmark::State &state)
{
    for (auto _ : state) {
        // The conversion to UTF-8 is timed too, so that this ends in bytes as BM_DataFileSerialize
        // does. The exporter is also made anew each time.
        QByteArray bytes = CSVExporter(archive()).csvText().toUtf8();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_DataFileParse(benchmark::State &state)
{
    // The input is prepared once, outside the timing; only the reading is measured.
    const QByteArray bytes = *DataFileWriter::serialize(*archive());
    for (auto _ : state) {
        auto result = ImportModel::readBytes(bytes, nullptr);
        if (!result.model)
            state.SkipWithError("the data file did not read");
        benchmark::DoNotOptimize(result);
    }
}

void BM_CSVImportText(benchmark::State &state)
{
    const QByteArray bytes = CSVExporter(archive()).csvText().toUtf8();
    for (auto _ : state) {
        // A decoder keeps state between calls, so each iteration starts with a new one.
        QStringDecoder decoder(QStringConverter::Utf8);
        // decode() returns a lazy object; naming the type QString makes the conversion happen
        // here, once. Decoding counts because BM_DataFileParse starts from bytes as well.
        const QString text = decoder.decode(bytes);
        auto result = CSVImporter::readText(text);
        if (!result.model)
            state.SkipWithError("the CSV did not read");
        benchmark::DoNotOptimize(result);
    }
}

void BM_DataFileWrite(benchmark::State &state)
{
    QTemporaryDir dir;
    // Every iteration writes to the same path, so from the second one on the file already exists.
    const QString path = dir.filePath("quill.json");
    for (auto _ : state) {
        // write() returns an error text, which is empty on success.
        if (!DataFileWriter::write(*archive(), path).isEmpty())
            state.SkipWithError("the data file was not written");
    }
}

void BM_CSVExportFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillExport.csv");
    for (auto _ : state) {
        if (!CSVExporter(archive()).exportToCSV(path))
            state.SkipWithError("the CSV was not written");
    }
}

void BM_DataFileRead(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quill.json");
    // Written once before the loop. Repeated reads of one file usually come from the system's file
    // cache, so this is mostly not disk time.
    DataFileWriter::write(*archive(), path);
    for (auto _ : state) {
        auto result = ImportModel::readFile(path, nullptr);
        if (!result.model)
            state.SkipWithError("the data file did not read");
        benchmark::DoNotOptimize(result);
    }
}

void BM_CSVImportFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("quillExport.csv");
    CSVExporter(archive()).exportToCSV(path);
    for (auto _ : state) {
        // Takes the path and returns the model itself, whereas readText() returns a result that
        // holds one.
        auto model = CSVImporter::importCSVFromFilePath(path);
        if (!model)
            state.SkipWithError("the CSV did not read");
        benchmark::DoNotOptimize(model);
    }
}

} // namespace

BENCHMARK(BM_AssetHistory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiabilityHistory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssetSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedLiabilitySeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TypeSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TaggedSeries)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueForType)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ValueForTag)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IsCategoryTagged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagNames)->Unit(benchmark::kMicrosecond);
// In milliseconds, since one iteration asks for the history of each category, not of one.
BENCHMARK(BM_AllCategoryHistories)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeReportWholePeriod)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TagReportWholePeriod)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssetReportWholePeriod)->Unit(benchmark::kMicrosecond);
// Each data-file benchmark is registered just before its CSV counterpart, so the report lists the
// pairs together.
BENCHMARK(BM_DataFileSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVExportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVImportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVExportFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DataFileRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CSVImportFile)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, [] {
        // The sizes are cast to long long to match %lld on every platform. The CSV size comes from
        // a full export, counted in UTF-8 bytes, not characters.
        std::printf("archive: %lld records, %lld asset and %lld liability categories; CSV %lld bytes\n",
                    static_cast<long long>(archive()->nwLogArray().size()),
                    static_cast<long long>(archive()->assetscat().size()),
                    static_cast<long long>(archive()->liabilitycat().size()),
                    static_cast<long long>(CSVExporter(archive()).csvText().toUtf8().size()));
    });
}
