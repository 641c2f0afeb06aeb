#pragma once

#include "model/TypedNumber.h"

#include <QLocale>
#include <QString>
#include <optional>

// The depreciation rate's text form: a fraction written as a percentage with one decimal.
class PercentText {
public:
    // 0.125 -> "12.5%" (in `locale`'s digits and signs).
    static QString write(double fraction, const QLocale &locale = QLocale());
    // "12.5%", "12.5 %" and "12.5" all read 0.125 (in `locale`'s marks, or the plain form
    // programs write); empty text is 0; nothing for text that is not one number.
    static std::optional<double> read(const QString &text, const QLocale &locale = QLocale());
    // The same, in the user's marks, saying where the text reads two ways.
    static TypedNumber::Reading interpret(const QString &text);
};
