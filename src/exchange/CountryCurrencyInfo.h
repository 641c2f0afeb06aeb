#pragma once

#include <QMap>
#include <QString>

// One currency as the rate service describes it to people: the region and currency name,
// the symbol used locally, the region code (for its flag) and a formatting locale. Every
// field is "" until set.
class CountryCurrencyInfo {
public:
    CountryCurrencyInfo() = default;
    CountryCurrencyInfo(QString isoSymbol, QString regionCode, QString name, QString localSymbol,
                        QString localeID);
    // Without a locale identifier, which stays "".
    CountryCurrencyInfo(QString isoSymbol, QString regionCode, QString name, QString localSymbol);

    QString ISOSymbol;   // ISO 4217 code, the table's key
    QString Name;        // "<region> - <currency>"
    QString LocalSymbol;
    QString regionCode;  // two letters; "" for gold and bitcoin
    QString localeID;    // "" where none is given

    // The 44 currencies the rate service knows, keyed by ISO code; a fresh table each
    // call. The texts are exact, trailing and leading spaces included.
    static QMap<QString, CountryCurrencyInfo> makeTable();

    bool operator==(const CountryCurrencyInfo &other) const = default;
};
