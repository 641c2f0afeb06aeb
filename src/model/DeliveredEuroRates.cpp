/*
 * Keeps the euro rates and their day as one compact JSON text in the preferences; reading accepts
 * only what it can make sense of.
 */
#include "model/DeliveredEuroRates.h"

#include "platform/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kDayKey = QStringLiteral("day");
const QString kRatesKey = QStringLiteral("rates");
} // namespace

DeliveredEuroRates DeliveredEuroRates::read(const platform::Preferences &preferences)
{
    DeliveredEuroRates kept;
    const std::optional<QString> text = preferences.stringValue(Key);
    if (!text)
        return kept;
    // Text that is not JSON gives an empty object here, so the day below is invalid and nothing is
    // kept.
    const QJsonObject root = QJsonDocument::fromJson(text->toUtf8()).object();
    const QDate day = QDate::fromString(root.value(kDayKey).toString(), Qt::ISODate);
    if (!day.isValid())
        return kept;
    const QJsonObject rates = root.value(kRatesKey).toObject();
    for (auto it = rates.constBegin(); it != rates.constEnd(); ++it) {
        if (it.value().isDouble())
            kept.rates.insert(it.key(), it.value().toDouble());
    }
    // A day is never returned without rates: a valid day with {"rates":{}} leaves it invalid.
    if (!kept.rates.isEmpty())
        kept.day = day;
    return kept;
}

void DeliveredEuroRates::write(platform::Preferences &preferences) const
{
    QJsonObject rateObject;
    for (auto it = rates.cbegin(); it != rates.cend(); ++it)
        rateObject.insert(it.key(), it.value());
    const QJsonObject root{{kDayKey, day.toString(Qt::ISODate)}, {kRatesKey, rateObject}};
    preferences.setValue(Key, QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
}
