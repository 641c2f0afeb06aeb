#include "categories/PercentText.h"

#include "model/TypedNumber.h"

QString PercentText::write(double fraction, const QLocale &locale)
{
    return locale.toString(fraction * 100.0, 'f', 1) + locale.percent();
}

std::optional<double> PercentText::read(const QString &text, const QLocale &locale)
{
    const std::optional<double> percent =
        TypedNumber::readInLocale(text, locale, {locale.percent(), QStringLiteral("%")});
    if (!percent)
        return std::nullopt;
    return *percent / 100.0;
}
