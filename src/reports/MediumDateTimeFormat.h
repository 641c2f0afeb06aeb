#pragma once

#include <QDateTime>
#include <QString>

// A date and time in the locale's medium date style and medium time style, as the printed
// reports' footers show them ("Jun 15, 2016, 10:30:00 AM" in US English). QLocale knows
// only short and long styles, so the locale's own medium patterns come from ICU.
class MediumDateTimeFormat {
public:
    // `moment` in its own offset from UTC; `icuLocale` an ICU identifier ("en_US").
    static QString text(const QDateTime &moment, const QString &icuLocale);
};
