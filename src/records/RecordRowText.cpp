/*
 * Builds the texts of one table row from a record and its next older neighbour. fieldsForRow
 * derives net worth from the record's two totals, then has moneyText and changeText write the full
 * texts and the shorter... functions list narrower alternatives. The two change functions apply
 * the same near-zero test and the same division, so they must be altered together.
 */
#include "records/RecordRowText.h"

#include "exchange/NWCurrencyFormatter.h"
#include "exchange/PercentFormat.h"
#include "model/DateUtilities.h"

#include <QLocale>
#include <cmath>

QString RecordRowText::moneyText(double amount)
{
    const NWCurrencyFormatter formatter(0, NWCurrencyFormatter::ApplicationNegativeFormat);
    return formatter.stringFromNumber(amount);
}

QStringList RecordRowText::shorterMoneyTexts(double amount)
{
    return NWCurrencyFormatter(0, NWCurrencyFormatter::ApplicationNegativeFormat).shorterForms(amount);
}

QStringList RecordRowText::shorterChangeTexts(double newer, double older)
{
    // The same limit as in changeText: a change that has no full text has no shorter ones either.
    if (std::fabs(older) <= 0.001)
        return {};
    const double delta = newer - older;
    const double fraction = delta / std::fabs(older);
    // Only a rise needs a sign added; for a fall it stays empty and the formatted number has to
    // show the direction itself.
    const QString sign = delta > 0 ? QStringLiteral("+") : QString();
    // Unlike moneyText, no negative format is passed for changes.
    const NWCurrencyFormatter formatter(0, std::nullopt);
    const QStringList shorter = formatter.shorterForms(delta);
    QStringList forms;
    // The order of the list matters: shortened amounts with the percentage, the whole amount
    // alone, shortened amounts alone, and last the percentage alone. The three-argument arg()
    // fills all places in one pass, so a percent sign inside an inserted text is not taken for a
    // place marker.
    for (const QString &money : shorter)
        forms << QStringLiteral("%1%2  (%1%3)").arg(sign, money, PercentFormat::percentText(fraction));
    // A change too wide with its percentage (a rise of millions of percent from a figure near
    // zero) keeps its amount and drops the percentage before it drops the amount.
    forms << sign + formatter.stringFromNumber(delta);
    for (const QString &money : shorter)
        forms << sign + money;
    forms << QStringLiteral("%1%2").arg(sign, PercentFormat::percentText(fraction));
    return forms;
}

QString RecordRowText::percentText(double fraction)
{
    return PercentFormat::percentText(fraction);
}

QString RecordRowText::changeText(double newer, double older)
{
    // Guards the division below: against an older value of 0 a percentage has no meaning, so no
    // change is shown at all.
    if (std::fabs(older) <= 0.001)
        return QString();
    const double delta = newer - older;
    // Divided by the size of the older value, so that the sign of the percentage follows the
    // change: a debt shrinking from -1000 to -500 is a rise of 50 %, not a fall.
    const double fraction = delta / std::fabs(older);
    return PercentFormat::changeText(delta, fraction);
}

RecordRowText::Fields RecordRowText::fieldsForRow(const QList<QLX_NWLogPtr> &records, int row)
{
    Fields fields;
    if (row < 0 || row >= records.size() || !records[row])
        return fields;
    const QLX_NWLog &record = *records[row];
    // A total the record lacks counts as 0, here and for the older record, so net worth can still
    // be worked out.
    const double assets = record.assets().value_or(0);
    const double liabilities = record.liabilities().value_or(0);
    const double nw = assets - liabilities;
    // Records run newest first, so row + 1 is the older one. The last row has none, and its change
    // texts stay empty.
    if (row + 1 < records.size() && records[row + 1]) {
        const QLX_NWLog &older = *records[row + 1];
        const double olderNw = older.assets().value_or(0) - older.liabilities().value_or(0);
        fields.nwDelta = changeText(nw, olderNw);
        fields.nwDeltaShorter = shorterChangeTexts(nw, olderNw);
    }
    fields.nw = moneyText(nw);
    fields.assets = moneyText(assets);
    fields.liabilities = moneyText(liabilities);
    fields.nwShorter = shorterMoneyTexts(nw);
    fields.assetsShorter = shorterMoneyTexts(assets);
    fields.liabilitiesShorter = shorterMoneyTexts(liabilities);
    const int year = int(record.year().value_or(0));
    const int month = int(record.month().value_or(0));
    // "MMM" is the short month name in the default locale, put in capitals: January reads "JAN" in
    // English.
    fields.month = QLocale().toString(DateUtilities::dayWithYear(year, month), QStringLiteral("MMM")).toUpper();
    fields.year = QString::number(year);
    fields.comment = record.note().value_or(QString());
    return fields;
}
