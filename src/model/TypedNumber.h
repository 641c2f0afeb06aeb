#pragma once

#include <QChar>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>
#include <utility>

// Reads a number a person typed. People type numbers as their own locale writes them (which
// is how the screen shows every amount), or as programs write them; a text is read under
// the first of these conventions that reads it whole and refused when none does. It is
// never read in part, never read as another number by skipping what does not fit, and
// never taken as 0: "12x", "abc" and "1e400" are refused.
//
// A group mark only counts as one between whole groups of digits ("1.234" is 1234 where "."
// groups, "1.5" is no grouping at all), so a mark that one convention groups with and
// another takes as the decimal mark is read by the first convention for which it fits.
// Direction marks, which right-to-left text carries around numbers and signs, are no part
// of a number and are ignored.
class TypedNumber {
public:
    // How one convention writes numbers.
    struct Marks {
        QChar decimal;
        QString groups; // the marks that may stand between groups of digits
        // The size of the groups before the last one, which always has three digits: 2 where
        // the locale groups as India does ("12,34,567"). Groups of three are read as well.
        int secondaryGroup = 3;
        // The most digits the first group may have (a locale whose grouping starts at five
        // digits is written "1234.567" by Qt).
        int firstGroupMax = 3;

        bool operator==(const Marks &) const = default;
    };

    // The marks of a Qt locale (white space always groups as well), with the group marks a
    // keyboard types for them.
    static Marks marksOf(const QLocale &locale);
    // `marks` with the ASCII apostrophe as a group mark wherever a typographic one groups
    // (the Swiss "1’234.56" is typed "1'234.56").
    static Marks withTypedGroupMarks(Marks marks);
    // The form programs write: "." as the decimal mark, no group mark but white space.
    static Marks plainMarks();

    struct Reader {
        // The person's own conventions (their locale's number marks, their country's money
        // marks). Every one that reads the text must read the same number: a text that two
        // of them read as different numbers is read neither way.
        QList<Marks> conventions;
        // Whether the form programs write is taken where none of the conventions reads.
        bool plainForm = true;
        // Texts that may stand before or after the digits: currency symbols and codes, a
        // percent sign. Compared without regard to case.
        QStringList affixes;
        // Extra characters that mean minus (a locale's own minus sign).
        QString minusSigns;
    };

    // What a text reads as: one number, or two under the person's conventions, or nothing.
    struct Reading {
        std::optional<double> value;
        // The two numbers the person's conventions read the text as, where they disagree
        // (an Austrian in English reads "1,234" as 1.234 in Qt's marks and as 1234 in the
        // country's money marks): no value then.
        std::optional<std::pair<double, double>> twoWays;
    };

    // The number the text holds: an optional sign (a leading or trailing minus, or the whole
    // amount in parentheses), affixes at either end, then digits with the marks of the
    // person's conventions (or else the plain form); white space around each part; a
    // trailing decimal mark and dash ("1.234,-") says no cents. Full-width digits, marks
    // and signs stand for their plain forms. Empty text (white space only) is 0; anything
    // else that is not one finite number is nothing.
    static Reading interpret(QStringView text, const Reader &reader);
    static std::optional<double> read(QStringView text, const Reader &reader) { return interpret(text, reader).value; }

    // A plain number typed in `locale` (the programs' form is taken too), with the
    // affixes given; for rates, percentages and ages.
    static std::optional<double> readInLocale(QStringView text, const QLocale &locale,
                                              const QStringList &affixes = {});

    // Affixes as the reader compares them: without direction marks, none empty, none
    // twice, the longest first (so that "US$" is not taken for a "US" before a "$").
    static QStringList cleanAffixes(QStringList affixes);
    // The text without its direction marks (U+200E, U+200F, U+061C and the embedding and
    // isolate controls).
    static QString withoutDirectionMarks(QStringView text);

    // The text with full-width forms (digits, marks, signs, the yen sign) as their plain
    // forms and the ideographic space as a space.
    static QString withPlainWidths(QStringView text);

    // Whether the text is empty or white space only.
    static bool isBlank(QStringView text);

    // The longest text a number field is read from; longer text is refused unread.
    static constexpr int MaxLength = 128;

    // Reads digits and marks alone under one convention; nothing when they do not fit it.
    static std::optional<double> readDigits(QStringView digits, const Marks &marks);
};
