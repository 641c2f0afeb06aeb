// Reading and writing the data file beside a bare QJsonDocument parse and serialisation of
// the same bytes, which is the floor any reader or writer built on it can reach.
#include "support/ArchiveGenerator.h"
#include "support/BareJson.h"
#include "support/BenchMain.h"

#include "model/CSVExporter.h"
#include "model/CSVImporter.h"
#include "model/DataFileWriter.h"
#include "model/ImportModel.h"
#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONConversionScope.h"
#include "model/mapping/JSONStreamWriter.h"

#include <QJsonDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Serialises `model` as a save does, piece by piece through the writer's buffer, into pieces
// that are only counted: the text's cost without the disk's. The bytes written, or -1.
qint64 serializeAsASave(const QLX_Model &model)
{
    JSONConversionScope scope;
    qint64 size = 0;
    JSONStreamWriter::write(model, DataFileWriter::PieceSize, [&size](QByteArrayView piece) {
        size += piece.size();
        return true;
    });
    return scope.writeError().isEmpty() ? size : -1;
}

void BM_ParseBare(benchmark::State &state)
{
    BareJson::measureParse(state, ArchiveGenerator::sharedBytes());
}

void BM_ReadDataFile(benchmark::State &state)
{
    const QByteArray &bytes = ArchiveGenerator::sharedBytes();
    for (auto _ : state) {
        ImportModel::Result result = ImportModel::readBytes(bytes, nullptr);
        if (!result.model)
            state.SkipWithError("the archive did not read");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_SerializeBare(benchmark::State &state)
{
    BareJson::measureSerialisation(state, ArchiveGenerator::sharedBytes());
}

void BM_WriteDataFile(benchmark::State &state)
{
    const QLX_ModelPtr model = ArchiveGenerator::makeModel();
    for (auto _ : state) {
        if (serializeAsASave(*model) < 0)
            state.SkipWithError("the archive did not serialise");
    }
    state.SetBytesProcessed(state.iterations() * ArchiveGenerator::sharedBytes().size());
}

// The general converter over a QJsonDocument tree, for comparison with the streaming path
// the data file takes.
void BM_ReadThroughTree(benchmark::State &state)
{
    const QByteArray &bytes = ArchiveGenerator::sharedBytes();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        QLX_ModelPtr model = JSONAdapter::modelOfClass<QLX_Model>(doc.object());
        benchmark::DoNotOptimize(model);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_WriteThroughTree(benchmark::State &state)
{
    const QLX_ModelPtr model = ArchiveGenerator::makeModel();
    for (auto _ : state) {
        QByteArray out = QJsonDocument(JSONAdapter::JSONDictionaryFromModel(*model)).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * ArchiveGenerator::sharedBytes().size());
}

// The archive with `factor` times the default's months, for the growth benchmarks: each
// runs at 1, 2 and 4 times in one run, so that their times compare.
ArchiveGenerator::Options scaled(int factor)
{
    ArchiveGenerator::Options options;
    options.months *= factor;
    return options;
}

void BM_SerializeGrowth(benchmark::State &state)
{
    const QLX_ModelPtr model = ArchiveGenerator::makeModel(scaled(int(state.range(0))));
    qint64 size = 0;
    for (auto _ : state)
        size = serializeAsASave(*model);
    state.SetBytesProcessed(state.iterations() * size);
}

void BM_ReadDataFileGrowth(benchmark::State &state)
{
    const QByteArray bytes = ArchiveGenerator::makeBytes(scaled(int(state.range(0))));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("quill.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
    for (auto _ : state) {
        ImportModel::Result result = ImportModel::readFile(path, nullptr);
        if (!result.model)
            state.SkipWithError("the archive did not read");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_ReadCSVGrowth(benchmark::State &state)
{
    const QLX_ModelPtr model = ArchiveGenerator::makeModel(scaled(int(state.range(0))));
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("export.csv"));
    CSVExporter(model).exportToCSV(path);
    for (auto _ : state) {
        CSVImporter::Result result = CSVImporter::readFile(path);
        if (!result.model)
            state.SkipWithError("the CSV file did not read");
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

BENCHMARK(BM_ParseBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeBare)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteThroughTree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SerializeGrowth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDataFileGrowth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCSVGrowth)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv, ArchiveGenerator::describeSharedBytes);
}
