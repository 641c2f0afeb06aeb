// Every query and report builder against a plain reference version, written here straight
// from the rules (linear searches, first match in list order, nothing indexed), on seeded
// random archives with duplicate categories and logs, orphan logs and absent values.

#include "model/DateUtilities.h"
#include "model/ModelValues.h"
#include "model/NWQueries.h"
#include "model/NWReportBuilder.h"

#include "QtPrinters.h"

#include <QStringList>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using Opt = std::optional<QString>;

// An absent identifier matches nothing, not even another absent one. Comparing the optionals
// directly would make two absent values equal and tie a log without a category to a category
// without an ID.
bool eq(const Opt &a, const Opt &b)
{
    return a && b && *a == *b;
}

// ---- reference versions -------------------------------------------------------------

struct Reference {
    // Only a reference, so the archive must outlive this object.
    const QLX_Model &m;

    // With duplicate IDs the first category in the list wins. The two lists are searched by
    // separate functions because one ID can name both an asset and a liability.
    QLX_CategoryPtr getAsset(const Opt &id) const
    {
        for (const auto &c : m.assetscat())
            if (eq(c->ID(), id))
                return c;
        return nullptr;
    }
    QLX_CategoryPtr getLiability(const Opt &id) const
    {
        for (const auto &c : m.liabilitycat())
            if (eq(c->ID(), id))
                return c;
        return nullptr;
    }
    // A null category, as the look-up gives for an orphan log, counts for no type; neither does a
    // category without a type, nor any category when the type asked for is absent.
    static bool countsForType(const QLX_CategoryPtr &c, const Opt &typeID)
    {
        return c && c->TypeID() && typeID && *c->TypeID() == *typeID;
    }
    static bool carriesTag(const QLX_CategoryPtr &c, const Opt &tagID)
    {
        return c && tagID && c->tags().contains(*tagID);
    }

    // At most one log for each record, in the order of the records. Without `zeros`, absent values
    // and amounts of no more than 0.00001 either way are left out.
    QList<QLX_CategoryLogPtr> history(bool asset, const Opt &id, bool zeros) const
    {
        QList<QLX_CategoryLogPtr> out;
        for (const auto &r : m.nwLogArray()) {
            for (const auto &l : asset ? r->assetLogs() : r->liabilityLogs()) {
                if (eq(l->categoryID(), id)) {
                    if (zeros || (l->value() && std::fabs(*l->value()) > 0.00001))
                        out.append(l);
                    // The first matching log settles the record even when it was just left out.
                    // With logs of 0 and then 50 for the same category and `zeros` off, the record
                    // gives nothing, not the 50.
                    break;
                }
            }
        }
        return out;
    }

    // Takes the history with zeros, so a month with an empty amount stays a point of the series.
    QList<NWChartLog> series(bool asset, const Opt &id, bool oldestFirst) const
    {
        const auto logs = history(asset, id, true);
        QList<NWChartLog> out;
        if (oldestFirst) {
            // The index is signed: for an empty list it starts at -1 and the loop ends at once.
            for (qsizetype i = logs.size() - 1; i >= 0; --i)
                out.append(NWChartLog::withAssetLog(*logs[i]));
        } else {
            for (const auto &l : logs)
                out.append(NWChartLog::withAssetLog(*l));
        }
        return out;
    }

    // Every log whose category passes the test is added, duplicates included, unlike in history(),
    // which stops at the first. An absent value adds 0.
    template <class Test>
    double sumWhere(const QList<QLX_CategoryLogPtr> &logs, bool asset, const Test &categoryCounts) const
    {
        double s = 0;
        for (const auto &l : logs)
            if (categoryCounts(asset ? getAsset(l->categoryID()) : getLiability(l->categoryID())))
                s += l->value().value_or(0);
        return s;
    }
    double typeSum(const QList<QLX_CategoryLogPtr> &logs, bool asset, const Opt &typeID) const
    {
        return sumWhere(logs, asset, [&](const QLX_CategoryPtr &c) { return countsForType(c, typeID); });
    }
    double tagSum(const QList<QLX_CategoryLogPtr> &logs, bool asset, const Opt &tagID) const
    {
        return sumWhere(logs, asset, [&](const QLX_CategoryPtr &c) { return carriesTag(c, tagID); });
    }

    // One point per record, oldest first; `sum` totals one side's logs of a record.
    template <class Sum>
    QList<NWChartLog> seriesOf(const Sum &sum) const
    {
        QList<NWChartLog> out;
        // The records are stored newest first, so walking back from the end gives the oldest
        // first.
        for (qsizetype i = m.nwLogArray().size() - 1; i >= 0; --i) {
            const auto &r = m.nwLogArray()[i];
            NWChartLog p;
            p.year = ModelValues::int32Value(r->year());
            p.month = ModelValues::int32Value(r->month());
            p.assets = sum(r->assetLogs(), true);
            p.liabilities = sum(r->liabilityLogs(), false);
            p.nw = p.assets - p.liabilities;
            out.append(p);
        }
        return out;
    }

    // An absent or unknown type still gives one point for each record, with all its sums at zero.
    QList<NWChartLog> typeSeries(const Opt &typeID) const
    {
        return seriesOf(
            [&](const QList<QLX_CategoryLogPtr> &logs, bool asset) { return typeSum(logs, asset, typeID); });
    }

    QList<NWChartLog> taggedSeries(const QStringList &selected) const
    {
        // Collects the IDs of the categories that carry at least one selected tag; the break keeps
        // a category with several of them from being listed repeatedly. When two categories share
        // an ID, a tag on either is enough.
        const auto taggedIds = [&](const QList<QLX_CategoryPtr> &categories) {
            QStringList ids;
            for (const auto &c : categories)
                for (const auto &t : selected)
                    if (c->tags().contains(t) && c->ID()) {
                        ids.append(*c->ID());
                        break;
                    }
            return ids;
        };
        const QStringList assetIds = taggedIds(m.assetscat());
        const QStringList liabilityIds = taggedIds(m.liabilitycat());
        // Goes by ID alone, without looking the category up. Since contains() only asks whether
        // the ID is there, a log is added once even if its ID was collected twice.
        return seriesOf([&](const QList<QLX_CategoryLogPtr> &logs, bool asset) {
            const QStringList &ids = asset ? assetIds : liabilityIds;
            double sum = 0;
            for (const auto &l : logs)
                if (l->categoryID() && ids.contains(*l->categoryID()))
                    sum += l->value().value_or(0);
            return sum;
        });
    }

    // Assets less liabilities in the first record of the list, which is the newest one in a sorted
    // archive.
    double valueForType(const Opt &typeID) const
    {
        if (!typeID || m.nwLogArray().isEmpty())
            return 0;
        const auto &r = m.nwLogArray()[0];
        return typeSum(r->assetLogs(), true, typeID) - typeSum(r->liabilityLogs(), false, typeID);
    }
    // Here a log counts only if the first category with its ID on its own side carries the tag.
    // This is narrower than taggedSeries(), where a tag on a later duplicate is enough.
    double valueForTag(const Opt &tagID) const
    {
        if (!tagID || m.nwLogArray().isEmpty())
            return 0;
        const auto &r = m.nwLogArray()[0];
        return tagSum(r->assetLogs(), true, tagID) - tagSum(r->liabilityLogs(), false, tagID);
    }

    // The widest of the tag rules: both lists are searched and every category with the ID is
    // asked, so an asset's ID also counts as tagged through a liability that shares it.
    bool isCategoryTagged(const Opt &id, const QStringList &tags) const
    {
        for (const auto *list : {&m.assetscat(), &m.liabilitycat()})
            for (const auto &c : *list)
                if (eq(c->ID(), id))
                    for (const auto &t : tags)
                        if (c->tags().contains(t))
                            return true;
        return false;
    }

    // The names follow the order of the model's tags, not of the IDs asked for, and an ID given
    // twice writes its name twice.
    QString tagNames(const QStringList &ids) const
    {
        QString s = "(";
        for (const auto &t : m.tags())
            for (const auto &id : ids)
                if (eq(t->ID(), id)) {
                    // Asks whether anything follows the opening bracket, not whether a tag was
                    // already met. An absent name followed by "B" gives "(B)", while "A" followed
                    // by an absent name gives "(A,)".
                    if (s.size() > 1)
                        s += ",";
                    s += t->name().value_or("");
                }
        return s + ")";
    }

    // `from` is the later end and `to` the earlier one, both included: from June to January takes
    // in March, and from January to June takes in nothing. If either end is absent, every date
    // passes.
    static bool inPeriod(const QDateTime &d, const std::optional<QDateTime> &from, const std::optional<QDateTime> &to)
    {
        return !from || !to || (!(d > *from) && !(d < *to));
    }
    static QDateTime dateOf(const QLX_NWLog &r)
    {
        return DateUtilities::dateWithYear(ModelValues::int32Value(r.year()), ModelValues::int32Value(r.month()));
    }

    // One row for each record in the period, in list order, with its change against the next
    // record in the list, the older one. 600 after 400 gives a change of 200 and a share of 0.5.
    template <class Amount>
    QList<NWReportRecord> sumReport(const Amount &amountOf, const std::optional<QDateTime> &from,
                                    const std::optional<QDateTime> &to) const
    {
        QList<NWReportRecord> out;
        const auto &rs = m.nwLogArray();
        for (qsizetype i = 0; i < rs.size(); ++i) {
            const QDateTime d = dateOf(*rs[i]);
            if (!inPeriod(d, from, to))
                continue;
            const double amount = amountOf(*rs[i]);
            // Stays 0 when there is no older record or when it lies outside the period; the row
            // then keeps its default change values.
            double previous = 0;
            if (i + 1 < rs.size() && inPeriod(dateOf(*rs[i + 1]), from, to))
                previous = amountOf(*rs[i + 1]);
            NWReportRecord row;
            row.amount = amount;
            row.recordDate = d;
            // An older amount of 0.1 or less either way gives neither change nor share. The share
            // is taken of the absolute amount, so going from -200 to -100 is a rise of 0.5.
            if (std::fabs(previous) > 0.1) {
                row.changeAmount = amount - previous;
                row.changePercent = row.changeAmount / std::fabs(previous);
            }
            out.append(row);
        }
        return out;
    }

    QList<NWReportRecord> typeReport(const Opt &typeID, const std::optional<QDateTime> &from,
                                     const std::optional<QDateTime> &to) const
    {
        return sumReport(
            [&](const QLX_NWLog &r) {
                return typeSum(r.assetLogs(), true, typeID) - typeSum(r.liabilityLogs(), false, typeID);
            },
            from, to);
    }

    // Uses the wide tag rule of isCategoryTagged() for both sides, so its amounts can differ from
    // those of tagSum() when IDs are shared.
    QList<NWReportRecord> tagReport(const QStringList &tags, const std::optional<QDateTime> &from,
                                    const std::optional<QDateTime> &to) const
    {
        return sumReport(
            [&](const QLX_NWLog &r) {
                double a = 0, l = 0;
                for (const auto &x : r.assetLogs())
                    if (isCategoryTagged(x->categoryID(), tags))
                        a += x->value().value_or(0);
                for (const auto &x : r.liabilityLogs())
                    if (isCategoryTagged(x->categoryID(), tags))
                        l += x->value().value_or(0);
                return a - l;
            },
            from, to);
    }

    // Differs from sumReport() in two ways. The older point is used even if it lies outside the
    // period, and the change is filled in however small the older amount was; only the share needs
    // more than 0.1. From 0 to 50 gives a change of 50 and no share.
    QList<NWReportRecord> categoryReport(bool asset, const Opt &id, const std::optional<QDateTime> &from,
                                         const std::optional<QDateTime> &to) const
    {
        const auto points = series(asset, id, false);
        QList<NWReportRecord> out;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QDateTime d = DateUtilities::dateWithYear(points[i].year, points[i].month);
            if (!inPeriod(d, from, to))
                continue;
            NWReportRecord row;
            row.amount = points[i].nw;
            // The next point is the category's previous log, which may be several records back if
            // the records between have none.
            if (i + 1 < points.size()) {
                const double previous = points[i + 1].nw;
                row.changeAmount = row.amount - previous;
                if (previous > 0.1 || previous < -0.1)
                    row.changePercent = row.changeAmount / std::fabs(previous);
            }
            row.recordDate = d;
            out.append(row);
        }
        return out;
    }
};

// ---- random archives ---------------------------------------------------------------

class RandomArchive {
public:
    // The same seed gives the same archive again with the same standard library; the distributions
    // may draw differently in another one.
    explicit RandomArchive(unsigned seed)
        : m_rng(seed) {}

    // IDs come from small pools, so the same ID appears in both lists, twice in one list
    // and in logs of records that have no such category.
    QLX_ModelPtr make()
    {
        auto m = std::make_shared<QLX_Model>();
        m->setAssetscat({});
        m->setLiabilitycat({});
        m->setNwLogArray({});
        m->setTags({});
        for (int i = 0, n = pick(0, 5); i < n; ++i) {
            auto t = std::make_shared<QLX_Tags>();
            t->setID(maybe(tagId(), 0.9));
            t->setName(maybe(QString("name%1").arg(pick(0, 3)), 0.8));
            m->tags().append(t);
        }
        for (auto *list : {&m->assetscat(), &m->liabilitycat()}) {
            for (int i = 0, n = pick(0, 6); i < n; ++i) {
                auto c = std::make_shared<QLX_Category>();
                c->setID(maybe(categoryId(), 0.9));
                c->setTypeID(maybe(QString("type%1").arg(pick(0, 2)), 0.7));
                if (chance(0.8))
                    for (int k = 0, nt = pick(0, 3); k < nt; ++k)
                        c->tags().append(tagId());
                // The reference never reads this flag, so hidden categories have to count in the
                // queries like any others.
                c->setIsHidden(chance(0.2));
                list->append(c);
            }
        }
        int year = 2020 + pick(0, 4), month = pick(1, 12);
        for (int r = 0, n = pick(0, 14); r < n; ++r) {
            auto rec = std::make_shared<QLX_NWLog>();
            // Mostly one month older each time; sometimes the same month again or no month.
            if (chance(0.9)) {
                // In one case of ten the first test fails and the month is not lowered, which
                // gives two records of the same month. Otherwise it goes back by one, and January
                // is followed by December of the year before.
                if (!chance(0.1) && --month == 0) {
                    month = 12;
                    --year;
                }
                rec->setYear(year);
                rec->setMonth(month);
            }
            rec->setAssetLogs({});
            rec->setLiabilityLogs({});
            for (auto *logs : {&rec->assetLogs(), &rec->liabilityLogs()}) {
                // Up to eight logs draw on eight category IDs while a list has at most six
                // categories, so repeated and orphan logs are both common.
                for (int k = 0, nl = pick(0, 8); k < nl; ++k) {
                    auto l = std::make_shared<QLX_CategoryLog>();
                    l->setCategoryID(maybe(categoryId(), 0.95));
                    if (chance(0.9))
                        l->setValue(value());
                    logs->append(l);
                }
            }
            m->nwLogArray().append(rec);
        }
        return m;
    }

    Opt categoryId() { return QString("c%1").arg(pick(0, 7)); }
    QString tagId() { return QString("t%1").arg(pick(0, 4)); }
    QStringList tagList()
    {
        QStringList ids;
        for (int i = 0, n = pick(0, 3); i < n; ++i)
            ids.append(tagId());
        return ids;
    }
    Opt typeId() { return maybe(QString("type%1").arg(pick(0, 2)), 0.9); }
    // Every draw advances the one generator, so adding, removing or moving a draw changes all that
    // follows for every seed.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(m_rng); }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

private:
    // Half of the draws are ordinary amounts; the other half sit at zero or near the limits that
    // the rules compare with.
    double value()
    {
        switch (pick(0, 5)) {
        case 0:
            return 0.0;
        case 1:
            // Exactly at the limit of the reports, which ask for more than 0.1.
            return 0.1 * (pick(0, 1) ? 1 : -1);
        case 2:
            // Lies around the limit of the history: two steps make 0.00001 and are left out as
            // zero, three make 0.000015 and are kept.
            return 0.000005 * pick(-3, 3);
        default:
            return std::uniform_real_distribution<double>(-5000, 5000)(m_rng);
        }
    }
    // The value is drawn by the caller before the chance is, so both draws are used up even when
    // the result is absent.
    Opt maybe(const Opt &v, double p) { return chance(p) ? v : std::nullopt; }

    std::mt19937 m_rng;
};

std::ostream &operator<<(std::ostream &os, const NWChartLog &p)
{
    return os << p.year << "-" << p.month << " " << p.assets << "/" << p.liabilities << "/" << p.nw;
}

} // namespace

TEST(NWQueriesEquivalence, IndexedQueriesAgreeWithThePlainRulesOnRandomArchives)
{
    for (unsigned seed = 1; seed <= 250; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomArchive gen(seed);
        const QLX_ModelPtr m = gen.make();
        const Reference ref{*m};
        // The queries and the report builder get a bare pointer; `m` keeps the archive alive for
        // the whole round, and nothing changes it after they are built.
        const NWQueries q(m.get());
        const NWReportBuilder b(m.get());

        QList<Opt> ids = {std::nullopt};
        // c8 is one past the generator's pool, so it asks for a category that no archive has.
        for (int i = 0; i <= 8; ++i)
            ids.append(QString("c%1").arg(i));
        for (const Opt &id : ids) {
            for (bool zeros : {true, false}) {
                // These are lists of shared pointers, so both sides must return the very same log
                // objects in the same order; equal values would not do.
                ASSERT_EQ(q.recordsForAssetCategoryLogs(id, zeros), ref.history(true, id, zeros));
                ASSERT_EQ(q.recordsForLiabilityCategoryLogs(id, zeros), ref.history(false, id, zeros));
            }
            // The plain names return the oldest log first, the "Sorted" ones the newest first.
            ASSERT_EQ(q.arrayOfAssetLogsFor(id), ref.series(true, id, true));
            ASSERT_EQ(q.arrayOfLiabilityLogsFor(id), ref.series(false, id, true));
            ASSERT_EQ(q.arrayOfSortedAssetLogsFor(id), ref.series(true, id, false));
            ASSERT_EQ(q.arrayOfSortedLiabilityLogsFor(id), ref.series(false, id, false));
            const QStringList tags = gen.tagList();
            ASSERT_EQ(q.isCategoryTagged(id, tags), ref.isCategoryTagged(id, tags));
        }

        for (const Opt &typeID : {Opt(), Opt("type0"), Opt("type1"), Opt("type2"), Opt("none")}) {
            ASSERT_EQ(q.arrayOfTypeCategoryLogs(typeID), ref.typeSeries(typeID));
            // Compared without a tolerance, so both sides have to add in an order that rounds
            // alike.
            ASSERT_EQ(q.getValueForType(typeID), ref.valueForType(typeID));
        }
        for (int t = -1; t <= 5; ++t) {
            // -1 stands for an absent tag, and t5 is one that the generator never gives out.
            const Opt tagID = t < 0 ? Opt() : Opt(QString("t%1").arg(t));
            ASSERT_EQ(q.getValueForTag(tagID), ref.valueForTag(tagID));
        }
        for (int k = 0; k < 4; ++k) {
            // The list may be empty or name a tag twice, and both cases have to agree.
            const QStringList selected = gen.tagList();
            ASSERT_EQ(q.arrayOfTaggedCategoryLogs(selected), ref.taggedSeries(selected));
            ASSERT_EQ(q.getTagNames(selected), ref.tagNames(selected));
        }

        // Periods: absent, one end absent, record months, reversed, around the records.
        QList<std::pair<std::optional<QDateTime>, std::optional<QDateTime>>> periods = {
            {std::nullopt, std::nullopt},
            {DateUtilities::dateWithYear(2023, 1), std::nullopt},
        };
        // The ends are drawn independently, so some periods run from the later month to the
        // earlier one and others the wrong way round, where no record may appear.
        for (int k = 0; k < 4; ++k) {
            const QDateTime a = DateUtilities::dateWithYear(2019 + gen.pick(0, 5), gen.pick(1, 12));
            const QDateTime c = DateUtilities::dateWithYear(2019 + gen.pick(0, 5), gen.pick(1, 12));
            periods.append({a, c});
        }
        for (const auto &[from, to] : periods) {
            for (const Opt &typeID : {Opt(), Opt("type0"), Opt("type1")})
                ASSERT_EQ(b.getTypeReportRecords(typeID, from, to), ref.typeReport(typeID, from, to));
            const QStringList tags = gen.tagList();
            ASSERT_EQ(b.getTaggedRecords(tags, from, to), ref.tagReport(tags, from, to));
            for (const Opt &id : ids) {
                ASSERT_EQ(b.getAssetReportRecords(id, from, to), ref.categoryReport(true, id, from, to));
                ASSERT_EQ(b.getLiabilityReportRecords(id, from, to), ref.categoryReport(false, id, from, to));
            }
        }
    }
}
