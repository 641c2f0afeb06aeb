#pragma once

#include "model/TypedNumber.h"

#include <QList>
#include <QString>
#include <QStringList>

// The marks a person writes numbers with: their locale's number marks (Qt's, which the
// screen writes), their country's money marks (ICU's currency format for their locale: an
// Austrian writes "€ 1.234,56" where Qt groups with a space), the Latin digits' marks of a
// locale whose own digits are others ("1,234.56" beside "١٬٢٣٤٫٥٦"), and the apostrophe the
// Swiss group with. Main thread only, like the user's locale.
class PersonalMarks {
public:
    // The conventions for the user's locale, worked out once per locale.
    static const QList<TypedNumber::Marks> &conventions();
    // The same for any locale (an ICU identifier and its Qt locale).
    static QList<TypedNumber::Marks> conventionsOf(const QString &icuId, const QLocale &locale);
    // The user's conventions for amounts of `currencyCode`, whose money some countries write
    // with marks of its own (an English Dane writes euros "1,234.00 €", kroner "1.234,00 kr.").
    static QList<TypedNumber::Marks> conventionsForMoney(const QString &currencyCode);

    // A plain number typed by the person (a rate, a percentage, an age), with the affixes
    // given: in their conventions, else in the plain form programs write.
    static TypedNumber::Reading interpret(QStringView text, const QStringList &affixes = {});
    static std::optional<double> read(QStringView text, const QStringList &affixes = {})
    {
        return interpret(text, affixes).value;
    }
};
