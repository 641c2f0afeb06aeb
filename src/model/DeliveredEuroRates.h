#pragma once

#include <QDate>
#include <QMap>
#include <QString>

namespace platform {
class Preferences;
} // namespace platform

// The euro rates the reference feed last delivered and the day they are of, kept in the
// preferences (never in the data file, whose format they are no part of), so that a start
// without a network counts with them instead of with nothing. One key holds both, so the
// rates and their day are never of two different downloads.
class DeliveredEuroRates {
public:
    static inline const QString Key = QStringLiteral("DeliveredEuroRates");

    QMap<QString, double> rates; // units per one euro, by code
    QDate day;

    // What the preferences hold; no rates when nothing was kept or the text is damaged.
    static DeliveredEuroRates read(const platform::Preferences &preferences);
    void write(platform::Preferences &preferences) const;
};
