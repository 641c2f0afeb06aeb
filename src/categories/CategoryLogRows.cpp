/*
 * Turns a category's logs into display texts. Each row is made from its own log and the next one
 * in the list, so the list must run newest first for the change to be measured against the older
 * record.
 */
#include "categories/CategoryLogRows.h"

#include "exchange/NWCurrencyFormatter.h"
#include "exchange/PercentFormat.h"
#include "platform/Strings.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <cmath>

std::optional<QString> CategoryLogRows::changeText(double value, double older)
{
    // The negated test also catches a NaN, which would pass a plain "at most 0.01" check, and it
    // keeps the division below away from zero.
    if (!(std::abs(older) > 0.01))
        return std::nullopt;
    const double change = value - older;
    // Dividing by the size keeps the sign of the change: from -200 to -150 gives 50 / 200 = 0.25,
    // where dividing by -200 would give -0.25.
    const double ratio = change / std::abs(older);
    return PercentFormat::changeText(change, ratio);
}

QList<CategoryLogRow> CategoryLogRows::build(const QList<QLX_CategoryLogPtr> &logs, const QLX_CategoryPtr &category)
{
    QList<CategoryLogRow> rows;
    rows.reserve(logs.size());
    for (int r = 0; r < logs.size(); ++r)
        rows.append(makeRow(logs, r, category));
    return rows;
}

CategoryLogRow CategoryLogRows::makeRow(const QList<QLX_CategoryLogPtr> &logs, int r, const QLX_CategoryPtr &category)
{
    const QLX_CategoryLogPtr &log = logs.at(r);
    CategoryLogRow row;
    row.year = int(log->year().value_or(0));
    row.month = int(log->month().value_or(0));
    row.yearText = QString::number(row.year);
    // The clamp keeps a month outside 1 to 12 from making the date invalid: an unset month reads
    // as January, while row.month stays 0.
    row.monthText =
        QLocale().toString(QDate(row.year, std::clamp(row.month, 1, 12), 1), QStringLiteral("MMM")).toUpper();
    const double value = log->value().value_or(0.0);
    row.amountText = NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).stringFromNumber(value);
    // An amount that counts for nothing has no change to or from it.
    if (r + 1 < logs.size() && !log->isUncountedForeignValue() && !logs.at(r + 1)->isUncountedForeignValue())
        row.changeText = changeText(value, logs.at(r + 1)->value().value_or(0.0)).value_or(QString());
    if (category && category->isForeignCurrency() && log->foreignValue()) {
        const QString currency = category->currency().value_or(QString());
        row.showForeign = true;
        row.foreignText = NWCurrencyFormatter::foreignAmountText(*log->foreignValue(), currency);
        row.flagCurrency = currency;
    }
    if (log->isUncountedForeignValue()) {
        // Not a $0: the holding is there, its value in the base currency is not known.
        row.uncounted = true;
        // Replaces the amount set above, so it has to come after it. A foreign amount already
        // filled in stays.
        row.amountText = platform::localized("not counted (no rate)");
    }
    return row;
}
