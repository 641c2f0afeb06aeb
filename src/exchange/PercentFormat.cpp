#include "exchange/PercentFormat.h"

#include "exchange/NWCurrencyFormatter.h"

#include <QLocale>

QString PercentFormat::percentText(double fraction)
{
    // The decimal mark of the amounts beside it, so that one row never reads a comma as a
    // group mark in the amount and as the decimal mark in its percentage.
    const QLocale plain = QLocale::c();
    QString number = plain.toString(fraction * 100, 'f', 1);
    // A tiny negative change rounds to "-0.0", which reads as a fall where there is none.
    if (number == QStringLiteral("-0.0"))
        number = QStringLiteral("0.0");
    number.replace(u'.', NWCurrencyFormatter().decimalMark());
    return number + QLocale().percent();
}

QString PercentFormat::changeText(double change, double fraction)
{
    const QString money = NWCurrencyFormatter(0, std::nullopt).stringFromNumber(change);
    const QString percent = percentText(fraction);
    if (change > 0)
        return QStringLiteral("+%1  (+%2)").arg(money, percent);
    return QStringLiteral("%1  (%2)").arg(money, percent);
}
