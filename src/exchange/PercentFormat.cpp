#include "exchange/PercentFormat.h"

#include "exchange/NWCurrencyFormatter.h"

#include <QLocale>

QString PercentFormat::percentText(double fraction)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    QString number = locale.toString(fraction * 100, 'f', 1);
    // A tiny negative change rounds to "-0.0", which reads as a fall where there is none.
    if (number == QStringLiteral("-") + locale.toString(0.0, 'f', 1))
        number = locale.toString(0.0, 'f', 1);
    return number + locale.percent();
}

QString PercentFormat::changeText(double change, double fraction)
{
    const QString money = NWCurrencyFormatter(0, std::nullopt).stringFromNumber(change);
    const QString percent = percentText(fraction);
    if (change > 0)
        return QStringLiteral("+%1  (+%2)").arg(money, percent);
    return QStringLiteral("%1  (%2)").arg(money, percent);
}
