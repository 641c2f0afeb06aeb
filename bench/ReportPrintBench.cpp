// Printing the largest reports a user can ask for on the 360-month, 200-category archive,
// rendered into PDF in memory, beside the data-file write of the same archive, which is
// the yardstick each report should stay within.
#include "support/ArchiveGenerator.h"
#include "support/BenchMain.h"

#include "model/DataFileWriter.h"
#include "model/NWData.h"
#include "model/NWReportBuilder.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "reports/NWPrinView_GenericTable.h"
#include "reports/NWPrintView_NWStatement.h"
#include "reports/PrintOperation.h"
#include "reports/PrintSettings.h"
#include "reports/ReportPrinter.h"
#include "reports/TextMeasure.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// A store over the generated archive, shared by the benchmarks of the program.
struct Fixture {
    // Members are built in declaration order and destroyed in reverse. The preferences path and
    // the store both come from the folder, and the store also takes the preferences and the
    // center, so it must stay declared after all three.
    QTemporaryDir folder;
    platform::Preferences preferences{folder.filePath(QStringLiteral("prefs.ini"))};
    platform::NotificationCenter center;
    NWData store{folder.path(), preferences, center};
    QLX_ModelPtr model = ArchiveGenerator::makeModel();

    Fixture()
    {
        store.setAppData(model);
        // BM_NewestStatement prints the first element of the model's log list, so the order of
        // that list decides which record it measures.
        store.sortNWArray(model->nwLogArray());
        // Only the address of a member is handed over. It stays valid through the benchmarks
        // because the one fixture is a function-local static, destroyed at program exit.
        NWData::setShared(&store);
        PrintSettings::shared().setPageSize(QPageSize(QPageSize::Letter));
        PrintSettings::shared().applyReportSettings();
    }
    static Fixture &shared()
    {
        // Built on the first call, not at program start. The benchmarks call shared() ahead of
        // their timed loops, so making and sorting the archive is in no figure.
        static Fixture fixture;
        return fixture;
    }
};

// Returns the number of bytes written, which gives the callers a value to pass to DoNotOptimize.
// The buffer is declared before the writer that points to it, so it outlives the writer.
qint64 renderToPdf(Printable &printable)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // Dots per inch: a Letter sheet of 8.5 x 11 inches becomes 2550 x 3300 device units.
    writer.setResolution(300);
    writer.setPageLayout(PrintSettings::shared().pageLayout());
    PrintOperation::render(writer, printable);
    return buffer.size();
}

void BM_WriteDataFile(benchmark::State &state)
{
    const QLX_ModelPtr model = Fixture::shared().model;
    for (auto _ : state) {
        std::optional<QByteArray> out = DataFileWriter::serialize(*model);
        benchmark::DoNotOptimize(out);
    }
}

// Every tag selected, over all 360 months.
void BM_TagsReportEveryTag360Months(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    QStringList tagIDs;
    // Collected once, outside the timing. A tag without an ID still adds an entry, an empty
    // string.
    for (const QLX_TagsPtr &tag : fixture.model->tags())
        tagIDs << tag->ID().value_or(QString());
    for (auto _ : state) {
        // The query runs inside the loop, so its cost is part of this figure; BM_Bare360RowTable
        // prepares its rows beforehand and leaves it out.
        const QList<NWReportRecord> rows = NWReportBuilder(fixture.model).getTaggedRecords(tagIDs, std::nullopt, std::nullopt);
        NWPrinView_GenericTable view(PrintSettings::shared(), QStringLiteral("Tags report"),
                                     QStringLiteral("Selected tags: (all)"), QStringLiteral("period"), Qt::blue,
                                     Qt::gray, rows, TextMeasure::device());
        benchmark::DoNotOptimize(renderToPdf(view));
        state.counters["pages"] = view.pageCount();
    }
}

// The same table without the report query: the drawing alone.
void BM_Bare360RowTable(benchmark::State &state)
{
    QList<NWReportRecord> rows;
    for (const QLX_NWLogPtr &record : Fixture::shared().model->nwLogArray()) {
        NWReportRecord row;
        // A missing year counts as 2000 and a missing month as January. Year 2024 with month 3
        // gives 1 March 2024, at midnight because the time is null.
        row.recordDate = QDateTime(QDate(int(record->year().value_or(2000)), int(record->month().value_or(1)), 1), QTime());
        row.amount = record->nw().value_or(0);
        rows << row;
    }
    for (auto _ : state) {
        NWPrinView_GenericTable view(PrintSettings::shared(), QStringLiteral("Tags report"), QString(), QString(),
                                     Qt::blue, Qt::gray, rows, TextMeasure::device());
        benchmark::DoNotOptimize(renderToPdf(view));
    }
}

// Needs a non-empty archive, since first() may not be called on an empty list. Both earlier-record
// lookups, at 1 and 12, are repeated in each iteration and so are timed with the drawing.
void BM_NewestStatement(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    const QList<QLX_NWLogPtr> &records = fixture.model->nwLogArray();
    for (auto _ : state) {
        NWPrintView_NWStatement view(PrintSettings::shared(), records.first(),
                                     NWPrintView::getPreviousLog(records, records.first(), 1),
                                     NWPrintView::getPreviousLog(records, records.first(), 12), fixture.preferences,
                                     TextMeasure::device());
        benchmark::DoNotOptimize(renderToPdf(view));
        state.counters["pages"] = view.pageCount();
    }
}

} // namespace

// Registration happens during static initialisation, before main(). It stores only the function,
// so the fixture is not built yet.
BENCHMARK(BM_WriteDataFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TagsReportEveryTag360Months)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare360RowTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewestStatement)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return runWidgetBenchmarks(argc, argv, &ArchiveGenerator::describeSharedBytes);
}
