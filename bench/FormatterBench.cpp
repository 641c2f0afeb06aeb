// The money formatter writes every table cell and chart label, so its per-call cost
// matters. Compares a formatter reused from the cache with one built for every call.
#include "exchange/MoneyFormatCache.h"
#include "exchange/MoneyStore.h"
#include "exchange/NWCurrencyFormatter.h"
#include "exchange/UserLocale.h"
#include "model/NWData.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Base currency "USD" with the store's row for it; the real store answers the same
// questions from hash tables.
class DollarStore : public MoneyStore {
public:
    DollarStore()
    {
        MoneyStore::install(this);
        UserLocale::setOverride(QStringLiteral("en_US"));
    }
    ~DollarStore() override
    {
        MoneyStore::install(nullptr);
        UserLocale::setOverride(std::nullopt);
    }
    QString baseCurrency() const override { return QStringLiteral("USD"); }
    std::optional<QString> currencySymbol(const QString &code) const override
    {
        if (code == u"USD")
            return QStringLiteral("$");
        return std::nullopt;
    }
    QString localeForCurrency(const QString &code) const override
    {
        return code == u"USD" ? QStringLiteral("en-us") : QStringLiteral("@currency=") + code;
    }
};

// A column of amounts, as a table fills its cells.
void formatColumn(benchmark::State &state, const NWCurrencyFormatter &formatter)
{
    double value = -1234.56;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatter.stringFromNumber(value));
        value += 1.0;
    }
}

void FormatCached(benchmark::State &state)
{
    DollarStore store;
    formatColumn(state, NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat));
}
BENCHMARK(FormatCached);

// The same column read through the real store with base "USD": what a table pays.
void FormatWithStore(benchmark::State &state)
{
    QTemporaryDir folder;
    platform::Preferences preferences(folder.filePath(QStringLiteral("prefs.ini")));
    platform::NotificationCenter center;
    NWData store(folder.path(), preferences, center);
    NWData::setShared(&store);
    store.getApplicationData();
    store.appData()->setBaseCurrency(QStringLiteral("USD"));
    store.exchangeRateUpdateOnBaseCurrencyChange();
    formatColumn(state, NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat));
    NWData::setShared(nullptr);
}
BENCHMARK(FormatWithStore);

void FormatRebuiltEachCall(benchmark::State &state)
{
    DollarStore store;
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    double value = -1234.56;
    for (auto _ : state) {
        MoneyFormatCache::clear();
        benchmark::DoNotOptimize(formatter.stringFromNumber(value));
        value += 1.0;
    }
}
BENCHMARK(FormatRebuiltEachCall);

void FormatCustomCurrency(benchmark::State &state)
{
    DollarStore store;
    NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    formatter.setCustomCurrency(QStringLiteral("GBP"));
    formatColumn(state, formatter);
}
BENCHMARK(FormatCustomCurrency);

void ShortForm(benchmark::State &state)
{
    DollarStore store;
    double value = 1'234'567.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NWCurrencyFormatter::currencyFormattedString(value, true));
        value += 1.0;
    }
}
BENCHMARK(ShortForm);

void ParseCurrencyText(benchmark::State &state)
{
    DollarStore store;
    const NWCurrencyFormatter formatter(2, NWCurrencyFormatter::ApplicationNegativeFormat);
    const QString text = QStringLiteral("($1,234.56)");
    for (auto _ : state)
        benchmark::DoNotOptimize(formatter.valueForString(text));
}
BENCHMARK(ParseCurrencyText);

} // namespace

int main(int argc, char **argv)
{
    // The store posts through Qt's event loop machinery, which wants an application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
