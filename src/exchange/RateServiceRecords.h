#pragma once

#include <QList>
#include <QString>

// The answers of the exchange-rate service, one field per JSON key (same spelling). Every
// field is required; RateServiceDecoder builds them whole or not at all.

// One rate of the euro list: units of `code` per one euro.
struct XRate {
    QString code;
    double rate = 0.0;
};

// The euro-rate answer; `date` is carried as received and never read.
struct WSXEResponse {
    QString date;
    QList<XRate> values;
};

// The gold answer: `exchangeRate` base-currency units per troy ounce; the rest is not read.
struct WSXESingleResponse {
    QString codeFrom;
    QString codeTo;
    double exchangeRate = 0.0;
    qint64 year = 0;
    qint64 month = 0;
    qint64 day = 0;
};

// One point of a rate history.
struct AuxExch {
    QString ts;
    double x = 0.0;
};

// A rate-history answer. No request asks for one yet; it decodes by the same rules.
struct WSX_AUXHistoryResponse {
    qint64 status = 0;
    QList<AuxExch> xchg;
};
