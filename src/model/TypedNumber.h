#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// Reads a number a person typed. People type numbers as their own locale writes them, or
// as the screen showed them (a currency's own format, with its symbol), or as programs
// write them; a text is read under the first of these conventions that reads it whole and
// refused when none does. It is never read in part, never read as another number by
// skipping what does not fit, and never taken as 0: "12x", "abc" and "1e400" are refused.
//
// A group mark only counts as one between groups of three digits ("1.234" is 1234 where "."
// groups, "1.5" is no grouping at all), so a mark that one convention groups with and
// another takes as the decimal mark is read by the first convention for which it fits.
class TypedNumber {
public:
    // How one convention writes numbers.
    struct Marks {
        QChar decimal;
        QString groups; // the marks that may stand between groups of three digits

        bool operator==(const Marks &) const = default;
    };

    // The marks of a Qt locale (white space always groups as well).
    static Marks marksOf(const QLocale &locale);
    // The form programs write: "." as the decimal mark, no group mark but white space.
    static Marks plainMarks();

    struct Reader {
        // The conventions, in order of preference.
        QList<Marks> conventions;
        // Texts that may stand before or after the digits: currency symbols and codes, a
        // percent sign. Compared without regard to case.
        QStringList affixes;
        // The order used instead when the text carries one of the affixes (it was typed
        // as the screen shows it); empty: the same order.
        QList<Marks> conventionsWithAffix;
        // Extra characters that mean minus (a locale's own minus sign).
        QString minusSigns;
    };

    // The number the text holds: an optional sign (a leading or trailing minus, or the whole
    // amount in parentheses), affixes at either end, then digits with the marks of one
    // convention; white space around each part. Empty text (white space only) is 0;
    // anything else that is not one finite number is nothing.
    static std::optional<double> read(QStringView text, const Reader &reader);

    // A plain number typed in `locale` (the programs' form is taken too), with the
    // affixes given; for rates, percentages and ages.
    static std::optional<double> readInLocale(QStringView text, const QLocale &locale,
                                              const QStringList &affixes = {});

    // Whether the text is empty or white space only.
    static bool isBlank(QStringView text);

    // The longest text a number field is read from; longer text is refused unread.
    static constexpr int MaxLength = 128;

    // Reads digits and marks alone under one convention; nothing when they do not fit it.
    static std::optional<double> readDigits(QStringView digits, const Marks &marks);
};
