#pragma once

#include <QString>

// One currency the application can convert: its code, names, symbol and its rate in units
// per one euro. Built by the store from the built-in table and never written to the data
// file; only the euro rate changes while the application runs.
class QLX_Currency {
public:
    QLX_Currency() = default;
    // The symbol comes first, as in the built-in table's rows.
    QLX_Currency(QString symbol, QString shortName, QString fullName, QString imageName,
                 double exchRate, QString locID);

    const QString &ShortName() const { return m_shortName; }
    void setShortName(const QString &value) { m_shortName = value; }
    const QString &FullName() const { return m_fullName; }
    void setFullName(const QString &value) { m_fullName = value; }
    const QString &Symbol() const { return m_symbol; }
    void setSymbol(const QString &value) { m_symbol = value; }
    const QString &ImageName() const { return m_imageName; }
    void setImageName(const QString &value) { m_imageName = value; }
    // Units of this currency per one euro.
    double exchangeRate() const { return m_exchangeRate; }
    void setExchangeRate(double value) { m_exchangeRate = value; }
    // The locale that formats amounts of this currency; empty where the table names none.
    const QString &localeID() const { return m_localeID; }
    void setLocaleID(const QString &value) { m_localeID = value; }

private:
    QString m_shortName;
    QString m_fullName;
    QString m_symbol;
    QString m_imageName;
    double m_exchangeRate = 0.0;
    QString m_localeID;
};
