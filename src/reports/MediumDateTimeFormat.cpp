#include "reports/MediumDateTimeFormat.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/simpletz.h>
#include <unicode/unistr.h>

#include <QLocale>
#include <memory>

QString MediumDateTimeFormat::text(const QDateTime &moment, const QString &icuLocale)
{
    if (!moment.isValid())
        return QString();
    const icu::Locale locale(icuLocale.toUtf8().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, locale));
    if (!format)
        return QLocale().toString(moment, QLocale::ShortFormat);
    // The moment's own offset, not ICU's idea of the zone: the clock a caller hands in
    // (a test's fixed one included) decides the wall time printed.
    format->adoptTimeZone(new icu::SimpleTimeZone(moment.offsetFromUtc() * 1000, icu::UnicodeString(u"local")));
    icu::UnicodeString out;
    format->format(static_cast<UDate>(moment.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}
