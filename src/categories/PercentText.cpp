#include "categories/PercentText.h"

QString PercentText::write(double fraction, const QLocale &locale)
{
    return locale.toString(fraction * 100.0, 'f', 1) + locale.percent();
}

std::optional<double> PercentText::read(const QString &text, const QLocale &locale)
{
    QString number = text.trimmed();
    if (number.endsWith(locale.percent()))
        number.chop(locale.percent().size());
    else if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    number = number.trimmed();
    if (number.isEmpty())
        return std::nullopt;
    bool ok = false;
    double value = locale.toDouble(number, &ok);
    if (!ok)
        return std::nullopt;
    return value / 100.0;
}
