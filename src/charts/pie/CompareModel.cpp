/*
 * Computes the texts and bar values for comparing two months and for setting the user's net worth
 * beside national statistics. The month side has two routes: summary() looks records up by year
 * and month, while categoryRow() and totals() read the pair last given to setCompareLogs(). The
 * chart side goes through groupOf(), which turns a chart number into its statistics group, so an
 * unknown chart gives empty results. Bar 0 is the user's own, and the other bars are table figures
 * multiplied by the rate.
 */
#include "charts/pie/CompareModel.h"

#include "charts/pie/BarChartScale.h"
#include "charts/pie/ChartNumberText.h"
#include "exchange/NWCurrencyFormatter.h"
#include "exchange/PersonalMarks.h"
#include "model/NWData.h"
#include "model/QLX_CategoryLog.h"
#include "model/QLX_Model.h"
#include "model/TypedNumber.h"
#include "platform/UserLocale.h"
#include "platform/Strings.h"

#include <QLocale>
#include <cmath>

namespace {
const NationalStatistics::Group *groupOf(int chart)
{
    const QList<NationalStatistics::Group> &groups = NationalStatistics::groups();
    if (chart < 0 || chart >= CompareModel::charts().size())
        return nullptr;
    const int group = CompareModel::charts()[chart].group;
    // The group's enum value doubles as its position in the list; a list too short for it counts
    // as no group.
    return group < groups.size() ? &groups[group] : nullptr;
}

// The first log with the category's ID decides. A missing record, a missing log and an unset value
// all give 0, so callers test the record themselves where "No record" must differ from zero.
double logValue(const QLX_NWLogPtr &record, bool assets, const std::optional<QString> &categoryID)
{
    if (!record)
        return 0.0;
    for (const QLX_CategoryLogPtr &log : assets ? record->assetLogs() : record->liabilityLogs())
        if (log && log->categoryID() == categoryID)
            return log->value().value_or(0.0);
    return 0.0;
}
} // namespace

const QList<CompareModel::Chart> &CompareModel::charts()
{
    using G = NationalStatistics;
    static const QList<Chart> list{
        {G::Country, false, QStringLiteral("NW_BAR_PLOT")},
        {G::Country, true, QStringLiteral("NW_BAR_PLOT_M")},
        {G::Age, false, QStringLiteral("NW_BAR_PLOT_AGE")},
        {G::Age, true, QStringLiteral("NW_BAR_PLOT_M_AGE")},
        {G::Percentile, false, QStringLiteral("NW_BAR_PLOT_PERCENTILE")},
        {G::Percentile, true, QStringLiteral("NW_BAR_PLOT_M_PERCENTILE")},
        {G::Education, false, QStringLiteral("NW_BAR_PLOT_EDU")},
        {G::Education, true, QStringLiteral("NW_BAR_PLOT_M_EDU")},
    };
    return list;
}

CompareModel::CompareModel(NWData &store)
    : m_store(store)
{
}

QString CompareModel::money(double amount)
{
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(amount);
}

QString CompareModel::changePercent(double v1, double v2)
{
    // Dividing by the magnitude keeps the sign meaning up or down for negative starts: -200 to
    // -100 gives 50.00%, not -50.00%. A start of zero has no ratio and reads 0.00%.
    const double percent = v1 == 0.0 ? 0.0 : 100.0 * (v2 - v1) / std::fabs(v1);
    return ChartNumberText::fixed(percent, 2, 6) + QLatin1Char('%');
}

CompareModel::MonthPair CompareModel::defaultMonths(const QDate &today) const
{
    // The two newest months that have records, however far apart; a single record's month
    // is set beside the month before it.
    QDate newest, before;
    if (const QLX_ModelPtr &model = m_store.appData()) {
        for (const QLX_NWLogPtr &record : model->nwLogArray()) {
            // Records may come in any order, so one pass keeps the two newest distinct months.
            // March, January, March, February: March becomes newest, January before, the second
            // March is skipped, and February replaces January.
            if (!record || !record->year() || !record->month())
                continue;
            const QDate month(int(*record->year()), int(*record->month()), 1);
            if (!month.isValid() || month == newest || month == before)
                continue;
            if (!newest.isValid() || month > newest) {
                // The former newest month must move down before it is overwritten, or it would be
                // lost as the runner-up.
                before = newest;
                newest = month;
            } else if (!before.isValid() || month > before) {
                before = month;
            }
        }
    }
    if (!newest.isValid())
        newest = QDate(today.year(), today.month(), 1);
    // Also covers an archive without records, where newest is today's month. addMonths() crosses
    // the year: January 2024 is paired with December 2023.
    if (!before.isValid())
        before = newest.addMonths(-1);
    // The older month goes first, so summary() called in this order measures change forward in
    // time.
    return {before.month(), before.year(), newest.month(), newest.year()};
}

QString CompareModel::noRecordText()
{
    return platform::localized("No record");
}

QLX_NWLogPtr CompareModel::nwLogWithYear(int year, int month) const
{
    return m_store.nwLogWithYear(year, month);
}

CompareModel::Summary CompareModel::summary(int month1, int year1, int month2, int year2) const
{
    const QLX_NWLogPtr r1 = nwLogWithYear(year1, month1);
    const QLX_NWLogPtr r2 = nwLogWithYear(year2, month2);
    Summary s;
    auto fill = [](const QLX_NWLogPtr &r, QString &a, QString &l, QString &nw) {
        if (!r) {
            a = l = nw = noRecordText();
            return;
        }
        const double assets = r->assets().value_or(0.0), liabilities = r->liabilities().value_or(0.0);
        a = money(assets);
        l = money(liabilities);
        nw = money(assets - liabilities); // computed, not the stored figure
    };
    fill(r1, s.a1, s.l1, s.nw1);
    fill(r2, s.a2, s.l2, s.nw2);
    // One missing record is enough to dash all six differences and percentages, while the month
    // that exists keeps its amounts from fill().
    if (!r1 || !r2) {
        s.ad = s.ld = s.nwd = s.ap = s.lp = s.nwp = QStringLiteral("-");
        return s;
    }
    const double a1 = r1->assets().value_or(0.0), l1 = r1->liabilities().value_or(0.0);
    const double a2 = r2->assets().value_or(0.0), l2 = r2->liabilities().value_or(0.0);
    s.ad = money(a2 - a1);
    s.ld = money(l2 - l1);
    // Net worth change from the same assets and liabilities as above: 500 less 200 growing to 650
    // less 250 gives 100.
    s.nwd = money((a2 - l2) - (a1 - l1));
    s.ap = changePercent(a1, a2);
    s.lp = changePercent(l1, l2);
    s.nwp = changePercent(a1 - l1, a2 - l2);
    return s;
}

// Either record may be null, which shows as "No record". Texts already cached by a
// CompareCategoryRows stay as they are until its reload().
void CompareModel::setCompareLogs(QLX_NWLogPtr first, QLX_NWLogPtr second)
{
    m_log1 = std::move(first);
    m_log2 = std::move(second);
}

int CompareModel::categoryCount(bool assets) const
{
    const QLX_ModelPtr &model = m_store.appData();
    if (!model)
        return 0;
    return int(assets ? model->assetscat().size() : model->liabilitycat().size());
}

CompareModel::CategoryRow CompareModel::categoryRow(bool assets, int row) const
{
    CategoryRow result;
    const QLX_ModelPtr &model = m_store.appData();
    if (!model)
        return result;
    const QList<QLX_CategoryPtr> &list = assets ? model->assetscat() : model->liabilitycat();
    // An index outside the list or a null category gives a row of empty texts, not "No record".
    if (row < 0 || row >= list.size() || !list[row])
        return result;
    const QLX_CategoryPtr &category = list[row];
    result.name = category->categoryName().value_or(QString());
    const double v1 = logValue(m_log1, assets, category->ID());
    const double v2 = logValue(m_log2, assets, category->ID());
    // A month without a record has no amounts to set against the other's.
    result.value1 = m_log1 ? money(v1) : noRecordText();
    result.value2 = m_log2 ? money(v2) : noRecordText();
    // First less second, the opposite direction to summary(): 100 then 150 gives -50 here and 50
    // there.
    result.diff = m_log1 && m_log2 ? money(v1 - v2) : QStringLiteral("-");
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    if (m_log1)
        result.shorter1 = formatter.shorterForms(v1);
    if (m_log2)
        result.shorter2 = formatter.shorterForms(v2);
    if (m_log1 && m_log2)
        result.shorterDiff = formatter.shorterForms(v1 - v2);
    return result;
}

CompareModel::Totals CompareModel::totals(bool assets) const
{
    // Uses the record's own totals rather than adding up category rows, so the line does not
    // depend on which categories are listed.
    auto total = [assets](const QLX_NWLogPtr &r) {
        return r ? (assets ? r->assets() : r->liabilities()).value_or(0.0) : 0.0;
    };
    Totals t;
    t.log1 = m_log1 ? money(total(m_log1)) : noRecordText();
    t.log2 = m_log2 ? money(total(m_log2)) : noRecordText();
    t.diff = (m_log1 && m_log2) ? money(total(m_log1) - total(m_log2)) : QStringLiteral("-");
    return t;
}

std::optional<double> CompareModel::parseRate(const QString &text)
{
    return interpretRate(text).value;
}

TypedNumber::Reading CompareModel::interpretRate(const QString &text)
{
    TypedNumber::Reading reading;
    // A blank text returns an untouched reading, without going through the interpreter.
    if (TypedNumber::isBlank(text))
        return reading;
    reading = PersonalMarks::interpret(text);
    // Just the value is dropped for a negative or non-finite rate; the rest of the reading still
    // reaches the caller. Zero is accepted.
    if (reading.value && (!std::isfinite(*reading.value) || *reading.value < 0.0))
        reading.value.reset();
    return reading;
}

QString CompareModel::rateText(double rate)
{
    QLocale locale = platform::UserLocale::locale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Six significant digits, not six decimals: 0.123456789 is written as 0.123457, with the
    // locale's decimal point.
    return locale.toString(rate, 'g', 6);
}

int CompareModel::barCount(int chart) const
{
    const NationalStatistics::Group *group = groupOf(chart);
    return group ? int(group->labels.size()) : 0;
}

std::optional<double> CompareModel::shownValue(int chart, int index) const
{
    const NationalStatistics::Group *group = groupOf(chart);
    if (!group || index < 0 || index >= group->labels.size())
        return std::nullopt;
    // The user's figure is returned without the rate; a table figure of 50,000 at a rate of 1.1
    // becomes 55,000.
    if (index == 0)
        return m_myNW;
    const QList<double> &table = charts()[chart].median ? group->median : group->average;
    // The index was tested against the labels alone, so both tables must be at least as long as
    // the label list, with slot 0 standing for the user's bar.
    return table[index] * m_rate;
}

CompareModel::ChartAxes CompareModel::axes(int chart) const
{
    ChartAxes axes;
    const NationalStatistics::Group *group = groupOf(chart);
    // Starting smallest at 0 keeps it from rising above zero when all bars are positive. With no
    // bars, largest stays at its starting value.
    double largest = -99999999.0, smallest = 0.0;
    for (int i = 0; group && i < group->labels.size(); ++i) {
        axes.xLabels.append({group->labels[i], double(i)});
        const double value = shownValue(chart, i).value_or(0.0);
        largest = std::max(largest, value);
        smallest = std::min(smallest, value);
    }
    axes.largest = largest;
    axes.smallest = smallest;
    // A "You" bar below zero hangs from a labelled zero line, with a label of its own side.
    const long long unit = ChartNumberText::leadingDigitUnit(0.25 * BarChartScale::magnitude(largest, smallest, true));
    // The unit is a quarter of the magnitude cut to its leading digit: 61,728 gives 60,000, and
    // the half passed beside it is 30,000. The halving is integer division, so a unit of 1 gives
    // 0.
    const BarChartScale scale = BarChartScale::make(largest, smallest, unit, unit / 2, true);
    for (double v : scale.labelValues)
        axes.yLabels.append({money(v), v});
    axes.yRange = scale.range;
    return axes;
}

QString CompareModel::title(int chart) const
{
    const NationalStatistics::Group *group = groupOf(chart);
    if (!group)
        return QString();
    return charts()[chart].median ? group->medianTitle : group->averageTitle;
}

QString CompareModel::caption(int chart, int index) const
{
    const NationalStatistics::Group *group = groupOf(chart);
    if (!group || index < 0 || index >= group->labels.size())
        return QString();
    const QString &label = group->labels[index];
    switch (charts()[chart].group) {
    case NationalStatistics::Country:
        // A country without an entry in names falls back to its axis label.
        return index == 0 ? QStringLiteral("Your Net Worth") : group->names.value(index, label);
    case NationalStatistics::Age:
        return index == 0 ? QStringLiteral("Your Net Worth") : QStringLiteral("Age group: %1 years").arg(label);
    case NationalStatistics::Percentile:
        // Bar 0 gets no wording of its own in this group or in Education; its label is used as for
        // the others.
        return QStringLiteral("Percentile of income: %1").arg(label);
    case NationalStatistics::Education:
        return label;
    }
    return label;
}
