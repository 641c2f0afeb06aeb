/*
 * Builds a synthetic net worth archive in memory and turns it into data-file bytes. Tags and types
 * are made first, because the categories refer to them by ID; the monthly records come last, with
 * values computed from the plan kept for each category. One seeded engine supplies the random
 * numbers in sequence, so the order of the draws is part of the result: adding, removing or moving
 * one changes the figures generated after it. The bytes of the default archive are built on first
 * use and then shared.
 */
#include "support/ArchiveGenerator.h"

#include "model/DataFileWriter.h"
#include "model/DateUtilities.h"

#include <QUuid>
#include <cmath>
#include <cstdio>
#include <random>

namespace {

const QUuid kNamespace(QStringLiteral("{5b0c7a52-3f1e-4d8a-9a61-0d2c7e4b9f13}"));

// A version 5 UUID is a hash of the namespace and the name, so "tag-3" gives the same ID in each
// run and uses up no random number. Changing the namespace or the name pattern changes the
// generated IDs.
QString idFor(const char *kind, int index)
{
    return QUuid::createUuidV5(kNamespace, QStringLiteral("%1-%2").arg(QLatin1String(kind)).arg(index))
        .toString(QUuid::WithoutBraces)
        .toUpper();
}

// Rounds to two decimals: 1234.567 becomes 123456.7, then 123457, then 1234.57.
double cents(double value)
{
    return std::round(value * 100.0) / 100.0;
}

} // namespace

QLX_ModelPtr ArchiveGenerator::makeModel(const Options &options)
{
    std::mt19937 random(options.seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const QStringList colours{"BLUE", "RED", "YELLOW", "ORANGE", "GREEN", "PINK", "GRAY", "WHITE"};
    const QStringList currencies{"USD", "GBP", "CHF", "JPY", "XAU", "BTC"};

    auto model = std::make_shared<QLX_Model>();
    model->setVersion(QStringLiteral("2.12"));
    model->setBaseCurrency(QStringLiteral("EUR"));
    model->setNetWorthGoal(2500000.0);
    model->setUpdateTS(QJsonValue(QStringLiteral("2024-03-02 08:15:00 +0000")));

    QList<QLX_TagsPtr> tags;
    for (int i = 0; i < options.tags; ++i) {
        auto tag = std::make_shared<QLX_Tags>();
        tag->setID(idFor("tag", i));
        tag->setName(QStringLiteral("Tag %1").arg(i));
        tag->setDesc(QStringLiteral("Description of tag %1").arg(i));
        tag->setHexColorString(colours[i % colours.size()]);
        tags.append(tag);
    }
    model->setTags(tags);

    QList<QLX_TypePtr> types;
    for (int i = 0; i < options.types; ++i) {
        auto type = std::make_shared<QLX_Type>();
        type->setID(idFor("type", i));
        type->setName(QStringLiteral("Type %1").arg(i));
        type->setDesc(std::nullopt);
        types.append(type);
    }
    model->setTypes(types);

    // Each category: a starting value, a monthly drift, and for some a foreign currency.
    struct Plan {
        QString id;
        double start;
        double drift;
        bool foreign;
    };
    const auto makeCategories = [&](const char *kind, int count, QList<Plan> &plans) {
        QList<QLX_CategoryPtr> list;
        for (int i = 0; i < count; ++i) {
            auto cat = std::make_shared<QLX_Category>();
            // Braced initialisers are evaluated from left to right, so the draws are start, drift,
            // foreign, in that order. The start lies between 1000 and 251000, the drift between
            // -0.4 % and +0.6 % a month, and about one category in five is foreign.
            const Plan plan{idFor(kind, i), 1000.0 + unit(random) * 250000.0, (unit(random) - 0.4) * 0.01,
                            unit(random) < 0.2};
            cat->setID(plan.id);
            cat->setCategoryName(QStringLiteral("%1 category %2").arg(QLatin1String(kind)).arg(i));
            // Every third category, from index 0, has no description, so that absent values occur
            // in the data too. Index 4 reads "Held since 1994".
            cat->setDesc(i % 3 ? std::optional<QString>(QStringLiteral("Held since %1").arg(1990 + i % 30))
                               : std::nullopt);
            cat->setIsForeignCurrency(plan.foreign);
            cat->setCurrency(plan.foreign ? std::optional<QString>(currencies[i % currencies.size()]) : std::nullopt);
            // The list sizes are divisors here and for the type below, so options that ask for
            // categories need at least one tag and one type. With the default 12 tags, category 1
            // gets tags 1 and 10, and the two picks never coincide.
            cat->setTags({tags[i % tags.size()]->ID().value(), tags[(i * 7 + 3) % tags.size()]->ID().value()});
            cat->setIsDepreciable(i % 5 == 0);
            cat->setDepreciationRate(i % 5 == 0 ? std::optional<double>(0.02) : std::nullopt);
            cat->setSortOrder(i);
            cat->setIsHidden(i % 17 == 0);
            cat->setTypeID(types[i % types.size()]->ID());
            list.append(cat);
            plans.append(plan);
        }
        return list;
    };
    // Filled in category order by makeCategories and read again for each month. The assets draw
    // their random numbers before the liabilities.
    QList<Plan> assetPlans, liabilityPlans;
    model->setAssetscat(makeCategories("asset", options.assetCategories, assetPlans));
    model->setLiabilitycat(makeCategories("liability", options.liabilityCategories, liabilityPlans));

    const int lastYear = 2024;
    const int lastMonth = 3;
    QList<QLX_NWLogPtr> logs;
    logs.reserve(options.months);
    for (int back = 0; back < options.months; ++back) {
        // Months are counted from year 0, so stepping back needs no special case in January. With
        // back = 3, 2024 * 12 + 2 - 3 = 24287, which is year 2023, remainder 11: December 2023.
        const int index = lastYear * 12 + (lastMonth - 1) - back;
        const int year = index / 12;
        const int month = index % 12 + 1;
        const int age = options.months - 1 - back; // months since the first record
        auto log = std::make_shared<QLX_NWLog>();
        log->setYear(year);
        log->setMonth(month);
        log->setTS(double(DateUtilities::dayStampForMonth(year, month)));
        log->setNote(back % 4 ? std::optional<QString>(QStringLiteral("Month %1/%2").arg(month).arg(year))
                              : std::nullopt);
        // Makes one entry per plan, in plan order, and adds the rounded values to `total`, so that
        // the record's sums agree with the entries they stand over.
        const auto makeLogs = [&](const QList<Plan> &plans, double &total) {
            QList<QLX_CategoryLogPtr> entries;
            entries.reserve(plans.size());
            for (const Plan &plan : plans) {
                auto entry = std::make_shared<QLX_CategoryLog>();
                entry->setCategoryID(plan.id);
                entry->setYear(year);
                entry->setMonth(month);
                // Compound growth since the first record, times a noise factor between 0.97 and
                // 1.03. A start of 100000 with a drift of 0.005 reaches about 106168 at age 12,
                // before noise.
                const double value = cents(plan.start * std::pow(1.0 + plan.drift, age) * (0.97 + unit(random) * 0.06));
                entry->setValue(value);
                if (plan.foreign) {
                    // Between 0.5001 and 2.0001, so the division below never meets zero. The rate
                    // is drawn for foreign plans only.
                    const double rate = cents(0.5 + unit(random) * 1.5) + 0.0001;
                    entry->setExchangeRate(rate);
                    entry->setForeignValue(cents(value / rate));
                }
                total += value;
                entries.append(entry);
            }
            return entries;
        };
        double assets = 0, liabilities = 0;
        log->setAssetLogs(makeLogs(assetPlans, assets));
        log->setLiabilityLogs(makeLogs(liabilityPlans, liabilities));
        // The entries are whole cents already; rounding again removes the floating-point residue
        // of adding them up.
        log->setAssets(cents(assets));
        log->setLiabilities(cents(liabilities));
        log->setNw(cents(assets - liabilities));
        log->setGold(QJsonValue(cents(1200.0 + unit(random) * 900.0)));
        // The newest 150 months have a price and older ones an explicit JSON null. The null branch
        // draws no random number.
        log->setBitcoin(back < 150 ? QJsonValue(cents(unit(random) * 60000.0)) : QJsonValue(QJsonValue::Null));
        logs.append(log);
    }
    model->setNwLogArray(logs);
    return model;
}

QByteArray ArchiveGenerator::makeBytes(const Options &options)
{
    // An archive that cannot be serialised gives empty bytes, not an error.
    return DataFileWriter::serialize(*makeModel(options)).value_or(QByteArray());
}

const QByteArray &ArchiveGenerator::sharedBytes()
{
    // The first call pays for generating and serialising the archive; later calls return the same
    // array, which lives until the program ends.
    static const QByteArray bytes = makeBytes();
    return bytes;
}

void ArchiveGenerator::describeSharedBytes()
{
    // Printing the size also builds the archive, so a call before the benchmarks start keeps that
    // cost out of their timings.
    std::printf("archive: %lld bytes\n", static_cast<long long>(sharedBytes().size()));
}
