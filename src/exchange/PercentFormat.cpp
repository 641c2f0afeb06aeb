#include "exchange/PercentFormat.h"

#include "exchange/NWCurrencyFormatter.h"
#include "platform/UserLocale.h"

#include <QLocale>
#include <cmath>

QString PercentFormat::percentText(double fraction)
{
    // The user's own digits and marks, grouped as the amounts beside it are, so that one
    // row never reads a comma as a group mark in the amount and as the decimal mark in its
    // percentage, nor sets Latin digits beside an Arabic decimal mark.
    const QLocale user = platform::UserLocale::format().locale;
    double percent = fraction * 100;
    // A tiny negative change rounds to "-0.0", which reads as a fall where there is none.
    if (std::fabs(percent) < 0.05)
        percent = 0.0;
    return user.toString(percent, 'f', 1) + user.percent();
}

QString PercentFormat::changeText(double change, double fraction)
{
    const QString money = NWCurrencyFormatter(0, std::nullopt).stringFromNumber(change);
    const QString percent = percentText(fraction);
    if (change > 0)
        return QStringLiteral("+%1  (+%2)").arg(money, percent);
    return QStringLiteral("%1  (%2)").arg(money, percent);
}
