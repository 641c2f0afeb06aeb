#include "records/RecordEditorModel.h"

#include "model/DateUtilities.h"
#include "model/NWData.h"
#include "model/StringUtilities.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"
#include "platform/Strings.h"
#include "records/RecordEditorText.h"
#include "model/TypedNumber.h"
#include "model/NumberEntry.h"


#include <QLocale>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kMaxDecimalsKey = QStringLiteral("MaxExchangeRateDecimals");
const int kRevealRowsPastSelection = 4;
// A record whose year lies this far out is damaged; its year is not worth a list of rows.
const int kEarliestListedYear = 1;
const int kLatestListedYear = 9999;

QLX_CategoryLogPtr firstLogFor(const QList<QLX_CategoryLogPtr> &logs, const QString &categoryID)
{
    for (const QLX_CategoryLogPtr &log : logs) {
        if (log && log->categoryID() == categoryID)
            return log;
    }
    return nullptr;
}

bool isFinite(const std::optional<double> &value)
{
    return !value || std::isfinite(*value);
}

// The rate a stored log was counted at: its own, else, for a foreign amount stored with a
// value but no rate (data written before rates were kept beside every amount), the rate its
// value implies; nothing for an amount that was never counted.
std::optional<double> countedRate(const QLX_CategoryLog &log)
{
    if (log.exchangeRate() && *log.exchangeRate() > 0.0)
        return log.exchangeRate();
    const double foreign = log.foreignValue().value_or(0.0);
    const double value = log.value().value_or(0.0);
    if (foreign != 0.0 && std::fabs(value) >= 0.005 && std::isfinite(value / foreign) && value / foreign > 0.0)
        return value / foreign;
    return log.exchangeRate();
}

const QList<QLX_CategoryLogPtr> &logsOf(const QLX_NWLog &record, RecordEditorModel::Side side)
{
    return side == RecordEditorModel::Side::Assets ? record.assetLogs() : record.liabilityLogs();
}

} // namespace

RecordEditorModel::RecordEditorModel(NWData &store)
    : m_store(store)
{
    const QDate today = platform::Clock::current().now().date();
    m_currentYear = today.year();
    m_currentMonth = today.month();
    for (int r = 0; r < YearCount; ++r)
        m_yearArray.append(m_currentYear - YearsBeforeCurrent + r);
    m_selectedYearRow = YearsBeforeCurrent;
    m_selectedMonthRow = m_currentMonth - 1;
    m_maxDecimalPlaces = int(store.preferences().integerValue(kMaxDecimalsKey).value_or(5));
}

// ---- Period lists --------------------------------------------------------------------------

QStringList RecordEditorModel::monthStrings()
{
    const QLocale locale;
    QStringList names;
    for (int m = 1; m <= 12; ++m)
        names.append(locale.monthName(m, QLocale::ShortFormat));
    return names;
}

int RecordEditorModel::rowOfYear(int year) const
{
    return int(m_yearArray.indexOf(year));
}

void RecordEditorModel::setSelectedMonthRow(int row)
{
    m_selectedMonthRow = std::clamp(row, 0, 11);
}

void RecordEditorModel::setSelectedYearRow(int row)
{
    m_selectedYearRow = std::clamp(row, 0, int(m_yearArray.size()) - 1);
}

int RecordEditorModel::yearRowToReveal() const
{
    const int row = m_selectedYearRow + kRevealRowsPastSelection;
    return row < m_yearArray.size() ? row : -1;
}

void RecordEditorModel::ensureYearInList(int year)
{
    // The list stays a run of consecutive years, so a record of another age is shown in its
    // place and its year is saved as it was.
    year = std::clamp(year, kEarliestListedYear, kLatestListedYear);
    while (m_yearArray.first() > year)
        m_yearArray.prepend(m_yearArray.first() - 1);
    while (m_yearArray.last() < year)
        m_yearArray.append(m_yearArray.last() + 1);
}

// ---- Loading -----------------------------------------------------------------------------

const QList<QLX_CategoryPtr> &RecordEditorModel::categories(Side side) const
{
    return side == Side::Assets ? m_assetscat : m_liabilitycat;
}

QList<QLX_CategoryPtr> &RecordEditorModel::categoryList(Side side)
{
    return side == Side::Assets ? m_assetscat : m_liabilitycat;
}

const QList<EntryCategoryValue> &RecordEditorModel::records(Side side) const
{
    return side == Side::Assets ? m_assetRecords : m_liabilityRecords;
}

QList<EntryCategoryValue> &RecordEditorModel::rowList(Side side)
{
    return side == Side::Assets ? m_assetRecords : m_liabilityRecords;
}

const QList<QLX_CategoryLogPtr> &RecordEditorModel::keptLogs(Side side) const
{
    return side == Side::Assets ? m_keptAssetLogs : m_keptLiabilityLogs;
}

void RecordEditorModel::setValuesForNWLog(QLX_NWLogPtr record)
{
    if (record)
        m_record = std::move(record);
    m_openedForNewRecord = !m_record;
    refreshLocalAssets();
    refreshLocalLiabilities();
    if (m_record) {
        reloadDataWhenModifyingExistingNWRecord();
        m_note = m_record->note().value_or(QString());
        setSelectedMonthRow(int(m_record->month().value_or(1)) - 1);
        const int year = int(m_record->year().value_or(m_currentYear));
        ensureYearInList(year);
        setSelectedYearRow(rowOfYear(std::clamp(year, kEarliestListedYear, kLatestListedYear)));
    } else {
        m_note.clear();
        m_totalAssets = m_totalLiabilities = m_totalNW = 0;
        setSelectedMonthRow(m_currentMonth - 1);
        setSelectedYearRow(rowOfYear(m_currentYear));
        reloadDataWhenAddingNewNWRecord();
    }
}

void RecordEditorModel::refreshLocalAssets()
{
    refreshLocal(Side::Assets);
}

void RecordEditorModel::refreshLocalLiabilities()
{
    refreshLocal(Side::Liabilities);
}

void RecordEditorModel::refreshLocal(Side side)
{
    QList<QLX_CategoryPtr> &shown = categoryList(side);
    shown.clear();
    const QLX_ModelPtr &model = m_store.appData();
    if (!model)
        return;
    const QList<QLX_CategoryPtr> &stored = side == Side::Assets ? model->assetscat() : model->liabilitycat();
    for (const QLX_CategoryPtr &category : stored) {
        if (!category)
            continue;
        if (category->isHidden() && isZeroValue(side, category->ID().value_or(QString()), m_record))
            continue;
        shown.append(category);
    }
    // Categories that were never ordered get their list order, written into the store's own
    // objects so that the next save keeps it.
    const bool ordered = std::any_of(shown.cbegin(), shown.cend(),
                                     [](const QLX_CategoryPtr &c) { return c->sortOrder() > 0; });
    if (!ordered) {
        for (int i = 0; i < shown.size(); ++i)
            shown[i]->setSortOrder(i);
    }
    std::stable_sort(shown.begin(), shown.end(), [](const QLX_CategoryPtr &a, const QLX_CategoryPtr &b) {
        return a->sortOrder() < b->sortOrder();
    });
}

bool RecordEditorModel::isZeroValueAsset(const QString &categoryID, const QLX_NWLogPtr &record) const
{
    return isZeroValue(Side::Assets, categoryID, record);
}

bool RecordEditorModel::isZeroValueLiability(const QString &categoryID, const QLX_NWLogPtr &record) const
{
    return isZeroValue(Side::Liabilities, categoryID, record);
}

bool RecordEditorModel::isZeroValue(Side side, const QString &categoryID, const QLX_NWLogPtr &record) const
{
    QLX_NWLogPtr log = record;
    if (!log && m_store.appData())
        log = m_store.appData()->currentLog();
    if (!log)
        return false;
    const QLX_CategoryLogPtr found = firstLogFor(logsOf(*log, side), categoryID);
    if (!found)
        return true;
    return found->value().value_or(0.0) < 0.01;
}

EntryCategoryValue RecordEditorModel::newRow(Side side, const QLX_CategoryPtr &category) const
{
    std::optional<double> rate;
    if (category->isForeignCurrency())
        rate = storeRate(category->currency().value_or(QString()));

    EntryCategoryValue row(category->categoryName().value_or(QString()), 0.0, false,
                           category->ID().value_or(QString()), category->isForeignCurrency(),
                           category->currency().value_or(QString()), std::nullopt, rate);
    if (!m_previousEntry)
        return row;

    row.prePopulated = true;
    const QLX_CategoryLogPtr log = firstLogFor(logsOf(*m_previousEntry, side), row.categoryID);
    if (!log) {
        // A category made after the previous record: a zero that still counts as copied.
        row.exchangeRate.reset();
        return row;
    }
    double value = log->value().value_or(0.0);
    std::optional<double> foreign = log->foreignValue();
    const double depreciation = category->depreciationRate().value_or(0.0);
    if (category->isDepreciable() && depreciation > 0) {
        value = std::max(0.0, value - value * depreciation);
        const double f = foreign.value_or(0.0);
        foreign = std::max(0.0, f - f * depreciation);
    }
    row.categoryValue = value;
    row.foreignValue = foreign;
    // One month's value never stands beside another month's rate: a foreign amount is
    // counted at today's delivered rate, its value worked out anew; without a rate today the
    // row keeps last month's value with last month's rate, as it does where there is no
    // foreign amount to convert.
    row.exchangeRate = countedRate(*log);
    if (isForeignRow(row) && foreign && *foreign != 0.0 && rate && *rate > 0.0) {
        const double converted = RecordEditorText::roundUp(*foreign * *rate, 2);
        if (std::isfinite(converted)) {
            row.exchangeRate = rate;
            row.categoryValue = converted;
        }
    }
    countWithStoreRate(row);
    return row;
}

void RecordEditorModel::countWithStoreRate(EntryCategoryValue &row) const
{
    if (!isForeignRow(row) || !row.foreignValue || *row.foreignValue == 0.0 || std::fabs(row.categoryValue) >= 0.005)
        return;
    std::optional<double> rate = storeRate(row.currencyName);
    if (rate && !(*rate > 0.0))
        rate.reset();
    row.exchangeRate = rate;
    if (rate) {
        const double converted = RecordEditorText::roundUp(*row.foreignValue * *rate, 2);
        row.categoryValue = std::isfinite(converted) ? converted : 0.0;
    }
}

void RecordEditorModel::reloadDataWhenAddingNewNWRecord()
{
    m_prepopulateValues = true;
    m_keptAssetLogs.clear();
    m_keptLiabilityLogs.clear();
    for (Side side : {Side::Liabilities, Side::Assets}) {
        QList<EntryCategoryValue> &rows = rowList(side);
        rows.clear();
        for (const QLX_CategoryPtr &category : categories(side))
            rows.append(newRow(side, category));
    }
    if (m_previousEntry)
        updateTotals();
}

void RecordEditorModel::reloadDataWhenModifyingExistingNWRecord()
{
    m_prepopulateValues = false;
    for (Side side : {Side::Liabilities, Side::Assets}) {
        const QList<QLX_CategoryLogPtr> &logs = logsOf(*m_record, side);
        QList<EntryCategoryValue> &rows = rowList(side);
        rows.clear();
        for (const QLX_CategoryPtr &category : categories(side)) {
            EntryCategoryValue row(category->categoryName().value_or(QString()), 0.0, false,
                                   category->ID().value_or(QString()), category->isForeignCurrency(),
                                   category->currency().value_or(QString()), std::nullopt, std::nullopt);
            if (const QLX_CategoryLogPtr log = firstLogFor(logs, row.categoryID)) {
                row.categoryValue = log->value().value_or(0.0);
                row.foreignValue = log->foreignValue();
                row.exchangeRate = countedRate(*log);
                if (log->isUncountedForeignValue())
                    countWithStoreRate(row);
            }
            rows.append(row);
        }

        // A hidden category that is near zero in this record is not shown, but its log is
        // the user's data: it stays in the record, and in the record's totals. Logs of
        // categories that no longer exist are left behind.
        QList<QLX_CategoryLogPtr> &kept = side == Side::Assets ? m_keptAssetLogs : m_keptLiabilityLogs;
        kept.clear();
        if (!m_store.appData())
            continue;
        const QList<QLX_CategoryPtr> &stored =
            side == Side::Assets ? m_store.appData()->assetscat() : m_store.appData()->liabilitycat();
        for (const QLX_CategoryPtr &category : stored) {
            if (!category || categories(side).contains(category))
                continue;
            if (const QLX_CategoryLogPtr log = firstLogFor(logs, category->ID().value_or(QString())))
                kept.append(log);
        }
    }
    updateTotals();
}

// ---- Totals --------------------------------------------------------------------------------

void RecordEditorModel::updateTotals()
{
    auto sum = [this](const QList<EntryCategoryValue> &rows, const QList<QLX_CategoryLogPtr> &kept) {
        double total = 0;
        // A row the editor calls not counted adds nothing, whatever base value it carries
        // (a month pre-filled from one whose rate was missing).
        for (const EntryCategoryValue &row : rows)
            total += isUncounted(row) ? 0.0 : row.categoryValue;
        for (const QLX_CategoryLogPtr &log : kept)
            total += log->value().value_or(0.0);
        return total;
    };
    m_totalAssets = sum(m_assetRecords, m_keptAssetLogs);
    m_totalLiabilities = sum(m_liabilityRecords, m_keptLiabilityLogs);
    m_totalNW = m_totalAssets - m_totalLiabilities;
}

// ---- Rows and edits ------------------------------------------------------------------------

int RecordEditorModel::rowForCategoryID(Side side, const QString &categoryID) const
{
    const QList<EntryCategoryValue> &rows = records(side);
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].categoryID == categoryID)
            return i;
    }
    return -1;
}

bool RecordEditorModel::isForeignRow(const EntryCategoryValue &row) const
{
    return row.isForeignCurrency && m_store.supportsForeignCurrencies();
}

RecordEditorModel::CellContent RecordEditorModel::cellContent(Side side, int row) const
{
    CellContent content;
    const QList<EntryCategoryValue> &rows = records(side);
    if (row < 0 || row >= rows.size()) {
        content.valueText = RecordEditorText::toCurrencyString(0);
        return content;
    }
    const EntryCategoryValue &r = rows[row];
    content.categoryName = r.categoryName;
    content.prePopulated = r.prePopulated;
    content.foreign = isForeignRow(r);
    content.valueText = valueText(side, row);
    content.valueUnread = r.unreadValueText.has_value();
    content.valueProblem = r.unreadValueProblem;
    content.rateProblem = r.unreadRateProblem;
    if (!content.foreign || !r.foreignValue) {
        if (content.foreign)
            content.flagCurrency = r.currencyName;
        return content;
    }
    content.flagCurrency = r.currencyName;
    content.rateEnabled = true;
    content.uncounted = isUncounted(r);
    if (r.unreadRateText) {
        content.rateUnread = true;
        content.rateText = *r.unreadRateText;
    } else if (r.exchangeRate && (r.categoryValue < -0.01 || r.categoryValue > 0.01)) {
        content.rateText = RecordEditorText::toDecimalExchRateString(*r.exchangeRate, m_maxDecimalPlaces);
    }
    return content;
}

namespace {

// The text of a row's amounts as the value field shows them.
QString amountText(const EntryCategoryValue &r, bool foreign)
{
    if (foreign && r.foreignValue)
        return RecordEditorText::toForeignCurrencyString(*r.foreignValue, std::nullopt, r.currencyName);
    return RecordEditorText::toCurrencyString(r.categoryValue);
}

} // namespace

QString RecordEditorModel::valueText(Side side, int row) const
{
    const EntryCategoryValue *r = row >= 0 && row < records(side).size() ? &records(side)[row] : nullptr;
    if (!r)
        return RecordEditorText::toCurrencyString(0);
    if (r->unreadValueText)
        return *r->unreadValueText;
    return amountText(*r, isForeignRow(*r));
}

QString RecordEditorModel::rateText(Side side, int row) const
{
    return cellContent(side, row).rateText;
}

bool RecordEditorModel::isUncounted(const EntryCategoryValue &row) const
{
    return isForeignRow(row) && row.foreignValue && *row.foreignValue != 0.0
           && !(row.exchangeRate && *row.exchangeRate > 0.0);
}

bool RecordEditorModel::rateEditable(const EntryCategoryValue &row) const
{
    if (!isForeignRow(row) || !row.foreignValue)
        return false;
    return *row.foreignValue > 0.0 || isUncounted(row);
}

NumberEntry::Taken RecordEditorModel::takeAmount(Side side, int row, const QString &text) const
{
    const EntryCategoryValue &r = records(side)[row];
    const bool foreign = isForeignRow(r);
    return NumberEntry::take(text, valueText(side, row), [&r, foreign](const QString &typed) {
        return RecordEditorText::interpretAmount(typed, foreign ? r.currencyName : QString());
    });
}

RecordEditorModel::RateField RecordEditorModel::unchangedRow(const EntryCategoryValue &r)
{
    updateTotals();
    RateField field;
    field.enabled = rateEditable(r) || r.unreadRateText.has_value();
    return field;
}

RecordEditorModel::RateField RecordEditorModel::refuseValue(EntryCategoryValue &r, const QString &text,
                                                             const QString &problem)
{
    // Not a number: never a 0 nor a part of the text. The row keeps its amounts and the
    // field its text until the user corrects it.
    r.unreadValueText = text;
    r.unreadValueProblem = problem;
    r.prePopulated = false;
    updateTotals();
    RateField field;
    field.enabled = rateEditable(r);
    return field;
}

RecordEditorModel::RateField RecordEditorModel::applyValueEdit(Side side, int row, const QString &text)
{
    QList<EntryCategoryValue> &rows = rowList(side);
    if (row < 0 || row >= rows.size()) {
        updateTotals();
        return RateField{};
    }
    EntryCategoryValue &r = rows[row];
    const NumberEntry::Taken amount = takeAmount(side, row, text);
    if (amount.refused())
        return refuseValue(r, text, amount.problem);
    if (amount.asShown()) {
        // Passing through a field changes nothing: a row that holds a value without a
        // foreign amount (a record imported from CSV, or made before its category became
        // foreign) keeps that value until an amount is typed, and a row keeps its amounts
        // however the rate has moved since; only an amount still waiting for its rate is
        // counted once one is known.
        if (!isUncounted(r))
            return unchangedRow(r);
        return applyAmount(r, *r.foreignValue, storeRate(r.currencyName));
    }
    // The rate the row has (the store's current one when it has none yet) converts the amount.
    return applyAmount(r, amount.number, r.exchangeRate ? r.exchangeRate : storeRate(r.currencyName));
}

RecordEditorModel::RateField RecordEditorModel::applyRateEdit(Side side, int row, const QString &valueText,
                                                              const QString &rateText,
                                                              const std::optional<QString> &shownRateText)
{
    QList<EntryCategoryValue> &rows = rowList(side);
    if (row < 0 || row >= rows.size()) {
        updateTotals();
        return RateField{};
    }
    EntryCategoryValue &r = rows[row];
    if (!isForeignRow(r))
        return applyValueEdit(side, row, valueText);

    // The rate field left as it showed the rate changes nothing: a rate worked out from the
    // feed (1.1915/0.7827) has more digits than the field shows, and the value of a row
    // stored at another rounding stays the one stored. A blank field asks for the store's
    // rate; any other text is read once.
    const QString shown = shownRateText.value_or(this->rateText(side, row));
    const NumberEntry::Taken rate = NumberEntry::take(rateText, shown, [](const QString &typed) {
        TypedNumber::Reading reading;
        if (TypedNumber::isBlank(typed))
            reading.value = 0.0;
        else
            reading = RecordEditorText::interpretRate(typed);
        return reading;
    });
    if (rate.asShown())
        return unchangedRow(r);
    if (rate.refused()) {
        // Not a rate: the field keeps what was typed, marked, and the row its amounts.
        r.unreadRateText = rateText;
        r.unreadRateProblem = rate.problem;
        r.prePopulated = false;
        updateTotals();
        return RateField{true, std::nullopt};
    }
    r.unreadRateText.reset();
    r.unreadRateProblem.clear();

    const NumberEntry::Taken amount = takeAmount(side, row, valueText);
    if (amount.refused())
        return refuseValue(r, valueText, amount.problem);
    const double v = amount.asShown() ? r.foreignValue.value_or(r.categoryValue) : amount.number;
    // A typed rate is kept as typed, every digit of it.
    return applyAmount(r, v, TypedNumber::isBlank(rateText) ? storeRate(r.currencyName) : std::optional<double>(rate.number));
}

RecordEditorModel::RateField RecordEditorModel::applyAmount(EntryCategoryValue &r, double v,
                                                            std::optional<double> knownRate)
{
    RateField field;
    r.unreadValueText.reset();
    r.unreadValueProblem.clear();
    const bool foreign = isForeignRow(r);
    if (!foreign)
        knownRate.reset();
    if (knownRate && !(*knownRate > 0.0 && std::isfinite(*knownRate)))
        knownRate.reset();
    if (foreign && !knownRate) {
        // No rate to convert with: the amount is kept and counts as nothing until the user
        // types the rate.
        r.exchangeRate.reset();
        r.categoryValue = 0.0;
        r.foreignValue = v;
        if (v != 0.0) {
            field.enabled = true;
            field.text = QString();
        }
    } else if (foreign) {
        const double rate = *knownRate;
        double converted = RecordEditorText::roundUp(v * rate, 2);
        if (!std::isfinite(converted)) {
            // Each finite, their product not: the amount is as unusable as unreadable text.
            v = 0.0;
            converted = 0.0;
        }
        r.exchangeRate = rate;
        r.categoryValue = converted;
        r.foreignValue = v;
        // A rate only means something for an amount above 0; otherwise its field keeps its text.
        if (v > 0) {
            field.enabled = true;
            field.text = RecordEditorText::toDecimalExchRateString(rate, 5);
        }
    } else {
        r.categoryValue = v;
        r.foreignValue.reset();
    }
    if (r.unreadRateText && foreign) {
        // The rate field still holds the rate that is not a number: it stays as typed.
        field.enabled = true;
        field.text.reset();
    }
    r.prePopulated = false;
    updateTotals();
    return field;
}

std::optional<double> RecordEditorModel::storeRate(const QString &code) const
{
    if (!m_store.hasSourcedRate(code))
        return std::nullopt;
    return m_store.getExchangeRateFor(code);
}

int RecordEditorModel::nextEditRow(Side side, int row, Movement movement) const
{
    const int count = int(categories(side).size());
    if (count == 0 || movement == Movement::None)
        return -1;
    if (movement == Movement::Tab)
        return row + 1 > count - 1 ? -1 : row + 1;
    return row < 1 ? -1 : row - 1;
}

// ---- Saving --------------------------------------------------------------------------------

QString RecordEditorModel::duplicatePeriodMessage()
{
    return platform::localized("ERROR: A net worth record for this period already exists.");
}

QString RecordEditorModel::recordGoneMessage()
{
    return platform::localized("ERROR: This net worth record no longer exists; it was deleted or replaced.");
}

QString RecordEditorModel::amountTooLargeMessage()
{
    return platform::localized("ERROR: An amount is too large to be saved.");
}

QString RecordEditorModel::notANumberMessage(const QString &categoryName)
{
    return platform::localized("ERROR: The amount of \u201C%1\u201D is not a number.").arg(categoryName);
}

QString RecordEditorModel::rateNotANumberMessage(const QString &categoryName)
{
    return platform::localized("ERROR: The exchange rate of \u201C%1\u201D is not a number.").arg(categoryName);
}

QString RecordEditorModel::noRateMessage(const QString &categoryName)
{
    return platform::localized("ERROR: \u201C%1\u201D has no exchange rate yet; type its rate to count its amount.")
        .arg(categoryName);
}

QString RecordEditorModel::notice(Side side) const
{
    // Every row that keeps the side from being saved, so that mending one does not reveal
    // the next only afterwards.
    QStringList reasons;
    for (const EntryCategoryValue &row : records(side)) {
        if (row.unreadValueText || row.unreadRateText)
            reasons << platform::localized("%1: not a number").arg(row.categoryName);
        else if (isUncounted(row))
            reasons << platform::localized("%1: no rate, not counted").arg(row.categoryName);
    }
    return reasons.join(QStringLiteral("; "));
}

QString RecordEditorModel::rowProblem() const
{
    QStringList problems;
    for (Side side : {Side::Assets, Side::Liabilities}) {
        for (const EntryCategoryValue &row : records(side)) {
            if (row.unreadValueText)
                problems << notANumberMessage(row.categoryName);
            else if (row.unreadRateText)
                problems << rateNotANumberMessage(row.categoryName);
            else if (isUncounted(row))
                problems << noRateMessage(row.categoryName);
        }
    }
    return problems.join(QLatin1Char(' '));
}

bool RecordEditorModel::amountsAreFinite() const
{
    if (!std::isfinite(m_totalAssets) || !std::isfinite(m_totalLiabilities) || !std::isfinite(m_totalNW))
        return false;
    for (Side side : {Side::Assets, Side::Liabilities}) {
        for (const EntryCategoryValue &row : records(side)) {
            if (!std::isfinite(row.categoryValue) || !isFinite(row.foreignValue) || !isFinite(row.exchangeRate))
                return false;
        }
        for (const QLX_CategoryLogPtr &log : keptLogs(side)) {
            if (!isFinite(log->value()) || !isFinite(log->foreignValue()) || !isFinite(log->exchangeRate()))
                return false;
        }
    }
    return true;
}

bool RecordEditorModel::storeHoldsRecord() const
{
    const QLX_ModelPtr &model = m_store.appData();
    return m_record && model && model->nwLogArray().contains(m_record);
}

QString RecordEditorModel::saveRecord()
{
    // A record deleted, restored over or cleared away while the editor was open would take the
    // edits and never reach the file, while the save reported success.
    if (m_record && !storeHoldsRecord())
        return recordGoneMessage();
    // A field that is not a number, or an amount with no rate, would be saved as another
    // amount than the one typed.
    if (const QString problem = rowProblem(); !problem.isEmpty())
        return problem;
    // Finite amounts can still add up beyond the largest number: refused before anything is
    // inserted or written.
    if (!amountsAreFinite())
        return amountTooLargeMessage();
    if (periodIsTaken())
        return duplicatePeriodMessage();
    m_unsaved.noteBefore(m_record, copyWithOwnLogs);
    if (!m_record)
        m_record = m_store.insertNewNWLog();
    fillRecord(*m_record);
    return QString();
}

bool RecordEditorModel::periodIsTaken() const
{
    const int year = selectedYear();
    const int month = selectedMonth();
    const bool ownPeriod = m_record && int(m_record->month().value_or(0)) == month
                        && int(m_record->year().value_or(0)) == year;
    return !ownPeriod && m_store.haveNWLogWithYear(year, month);
}

QLX_NWLogPtr RecordEditorModel::copyWithOwnLogs(const QLX_NWLog &record)
{
    // The logs a save keeps (hidden categories) are changed in place: the copy holds its own.
    QLX_NWLogPtr copy = record.copyAs<QLX_NWLog>();
    for (QList<QLX_CategoryLogPtr> *logs : {&copy->assetLogs(), &copy->liabilityLogs()}) {
        for (QLX_CategoryLogPtr &log : *logs) {
            if (log)
                log = log->copyAs<QLX_CategoryLog>();
        }
    }
    return copy;
}

bool RecordEditorModel::putBackUnsavedRecord()
{
    return m_unsaved.putBack(
        m_record, [this](const QLX_NWLogPtr &inserted) { m_store.deleteNWLog(inserted); },
        [this] {
            if (const QLX_ModelPtr &model = m_store.appData())
                m_store.sortNWArray(model->nwLogArray());
        });
}

QList<QLX_CategoryLogPtr> RecordEditorModel::logsForSave(Side side, int year, int month) const
{
    QList<QLX_CategoryLogPtr> logs;
    for (const EntryCategoryValue &row : records(side)) {
        auto log = std::make_shared<QLX_CategoryLog>();
        log->setMonth(month);
        log->setYear(year);
        log->setValue(row.categoryValue);
        log->setForeignValue(row.foreignValue);
        log->setExchangeRate(row.exchangeRate);
        if (!row.categoryID.isEmpty())
            log->setCategoryID(row.categoryID);
        logs.append(log);
    }
    // A log already in the archive may be held by a save still being written: it gets a
    // copy with the new period rather than a change in place.
    for (const QLX_CategoryLogPtr &log : keptLogs(side)) {
        auto moved = std::make_shared<QLX_CategoryLog>(*log);
        moved->setMonth(month);
        moved->setYear(year);
        logs.append(moved);
    }
    return logs;
}

void RecordEditorModel::fillRecord(QLX_NWLog &record) const
{
    const int year = selectedYear();
    const int month = selectedMonth();
    record.setNote(m_note);
    record.setMonth(month);
    record.setYear(year);
    record.setTS(double(DateUtilities::dayStampForMonth(year, month)));
    record.setAssets(m_totalAssets);
    record.setLiabilities(m_totalLiabilities);
    record.setNw(m_totalNW);
    record.setAssetLogs(logsForSave(Side::Assets, year, month));
    record.setLiabilityLogs(logsForSave(Side::Liabilities, year, month));
}
