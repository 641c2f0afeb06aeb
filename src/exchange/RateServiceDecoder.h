#pragma once

#include "exchange/RateServiceRecords.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <optional>

// Strict decoding of the rate service's answers: the body must be one JSON object holding
// every field with a value of the field's type (a string only as a string, a double as any
// number, an integer only as an integral number that fits 64 bits); keys it does not know
// are ignored. Any failure answers nothing and puts the reason in `error`, so a caller
// never sees a partly filled record.
class RateServiceDecoder {
public:
    static std::optional<WSXEResponse> euroRates(const QByteArray &body, QString *error = nullptr);
    static std::optional<WSXESingleResponse> goldPrice(const QByteArray &body, QString *error = nullptr);
    static std::optional<WSX_AUXHistoryResponse> history(const QByteArray &body, QString *error = nullptr);

    // The same rules over an already parsed body (maps, lists and numbers as QVariant).
    static std::optional<WSXEResponse> euroRates(const QVariant &object, QString *error = nullptr);
    static std::optional<WSXESingleResponse> goldPrice(const QVariant &object, QString *error = nullptr);
    static std::optional<WSX_AUXHistoryResponse> history(const QVariant &object, QString *error = nullptr);

    // The price index answer walked by "bpi", `code`, "rate_float": the number there, or
    // nothing when any step is missing or of another type.
    static std::optional<double> bitcoinPrice(const QVariant &object, const QString &code);

    // A JSON body as QVariant (invalid with the reason in `error` when it is not JSON).
    static QVariant parse(const QByteArray &body, QString *error);
};
