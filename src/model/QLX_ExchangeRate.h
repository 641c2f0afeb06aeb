#pragma once

#include <QString>

// One row of the store's rate table: how many base-currency units one unit of the
// currency `ShortName` is worth. Never written to the data file.
class QLX_ExchangeRate {
public:
    QLX_ExchangeRate() = default;
    QLX_ExchangeRate(QString shortName, double exchRate);

    const QString &ShortName() const { return m_shortName; }
    void setShortName(const QString &value) { m_shortName = value; }
    double exchangeRate() const { return m_exchangeRate; }
    void setExchangeRate(double value) { m_exchangeRate = value; }

private:
    QString m_shortName;
    double m_exchangeRate = 0.0;
};
