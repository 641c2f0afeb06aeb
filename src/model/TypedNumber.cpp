#include "model/TypedNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

// Spaces people type and spaces locales group with (no-break and narrow no-break).
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009' || c == u'\u2007';
}

bool isMinus(QChar c, const QString &extra)
{
    return c == u'-' || c == u'\u2212' || c == u'\u2012' || c == u'\u2013' || extra.contains(c);
}

QStringView trimSpaces(QStringView text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpace(text[start]))
        ++start;
    while (end > start && isSpace(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

// Strips one affix from the start or the end; which side, through `atStart`.
bool stripAffix(QStringView &text, const QStringList &affixes, bool atStart)
{
    for (const QString &affix : affixes) {
        if (affix.isEmpty() || affix.size() >= text.size())
            continue;
        if (atStart && text.startsWith(affix, Qt::CaseInsensitive)) {
            text = text.mid(affix.size());
            return true;
        }
        if (!atStart && text.endsWith(affix, Qt::CaseInsensitive)) {
            text.chop(affix.size());
            return true;
        }
    }
    return false;
}

} // namespace

QString TypedNumber::withoutDirectionMarks(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool mark = u == 0x200E || u == 0x200F || u == 0x061C || (u >= 0x202A && u <= 0x202E)
                          || (u >= 0x2066 && u <= 0x2069);
        if (!mark)
            out.append(c);
    }
    return out;
}

QString TypedNumber::withPlainWidths(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= 0xFF01 && u <= 0xFF5E)
            c = QChar(char16_t(u - 0xFEE0));
        else if (u == 0x3000)
            c = QChar(u' ');
        else if (u == 0xFFE5)
            c = QChar(u'\u00A5');
        else if (u == 0xFFE1)
            c = QChar(u'\u00A3');
        else if (u == 0xFFE0)
            c = QChar(u'\u00A2');
        else if (u == 0xFFE6)
            c = QChar(u'\u20A9');
    }
    return out;
}

QStringList TypedNumber::cleanAffixes(QStringList affixes)
{
    for (QString &affix : affixes)
        affix = withPlainWidths(withoutDirectionMarks(affix)).trimmed();
    affixes.removeAll(QString());
    affixes.removeDuplicates();
    std::stable_sort(affixes.begin(), affixes.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return affixes;
}

TypedNumber::Marks TypedNumber::withTypedGroupMarks(Marks marks)
{
    if ((marks.groups.contains(u'\u2019') || marks.groups.contains(u'\u02BC')) && !marks.groups.contains(u'\''))
        marks.groups += u'\'';
    return marks;
}

TypedNumber::Marks TypedNumber::marksOf(const QLocale &locale)
{
    // Qt gives the C locale's group mark as ","; the C locale stands for US English here.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    Marks marks;
    marks.decimal = decimal.size() == 1 ? decimal.front() : QChar(u'.');
    if (group.size() == 1 && group.front() != marks.decimal)
        marks.groups = group;
    // The group sizes, as the locale's own text of a long number shows them: India's
    // "12,34,56,789" groups by two before the last three; where a locale leaves four
    // digits ungrouped ("1234"), Qt also writes a first group of four ("1234.567").
    QList<int> sizes{0};
    for (const char32_t c : locale.toString(123456789.0, 'f', 0).toUcs4()) {
        if (QChar::isDigit(c))
            ++sizes.last();
        else
            sizes.append(0);
    }
    if (sizes.size() > 2 && sizes[1] > 0)
        marks.secondaryGroup = sizes[1];
    if (!locale.toString(1234.0, 'f', 0).contains(group))
        marks.firstGroupMax = 4;
    return withTypedGroupMarks(marks);
}

TypedNumber::Marks TypedNumber::plainMarks()
{
    return Marks{QChar(u'.'), QString()};
}

bool TypedNumber::isBlank(QStringView text)
{
    return trimSpaces(text).isEmpty();
}

std::optional<double> TypedNumber::readDigits(QStringView digits, const Marks &marks)
{
    // Runs of digits and the single marks between them. Code points, not UTF-16 units:
    // some scripts' digits (Chakma, Adlam) lie beyond the basic plane.
    QByteArray plain;
    QList<int> runs;        // digits in each run
    QList<char32_t> between; // the mark after each run but the last
    int run = 0;
    for (const char32_t c : digits.toUcs4()) {
        if (QChar::isDigit(c)) {
            const int value = QChar::digitValue(c);
            if (value < 0 || value > 9)
                return std::nullopt;
            plain.append(char('0' + value));
            ++run;
            continue;
        }
        runs.append(run);
        between.append(c <= 0xFFFF && isSpace(QChar(char16_t(c))) ? U' ' : c);
        run = 0;
    }
    runs.append(run);
    if (plain.isEmpty())
        return std::nullopt;

    // The decimal mark stands at most once, after the last group mark.
    qsizetype decimalAt = -1;
    for (qsizetype i = 0; i < between.size(); ++i) {
        const char32_t mark = between[i];
        if (mark == marks.decimal.unicode()) {
            if (decimalAt >= 0)
                return std::nullopt;
            decimalAt = i;
        } else if (!(mark == U' ' || (mark <= 0xFFFF && marks.groups.contains(QChar(char16_t(mark)))))) {
            return std::nullopt;
        } else if (decimalAt >= 0) {
            return std::nullopt;
        }
    }
    const qsizetype wholeRuns = decimalAt >= 0 ? decimalAt + 1 : runs.size();
    if (decimalAt >= 0 && runs.last() == 0)
        return std::nullopt; // "12." leaves the fraction unsaid
    // One group mark throughout; the last group of three digits, the ones between it and
    // the first all of three or all of the locale's other size, the first of one digit up
    // to that size; a whole part may only be empty before a decimal mark (",5").
    if (wholeRuns == 1) {
        if (runs[0] == 0 && decimalAt < 0)
            return std::nullopt;
    } else {
        for (qsizetype i = 1; i < wholeRuns - 1; ++i) {
            if (between[i] != between[0])
                return std::nullopt;
        }
        if (runs[wholeRuns - 1] != 3)
            return std::nullopt;
        const int middle = wholeRuns > 2 ? runs[1] : qMax(3, marks.secondaryGroup);
        if (wholeRuns > 2 && middle != 3 && middle != marks.secondaryGroup)
            return std::nullopt;
        for (qsizetype i = 1; i < wholeRuns - 1; ++i) {
            if (runs[i] != middle)
                return std::nullopt;
        }
        const int firstMax = marks.firstGroupMax > 3 ? qMax(middle, marks.firstGroupMax) : middle;
        if (runs[0] < 1 || runs[0] > firstMax)
            return std::nullopt;
        // No grouped number starts with a zero: "0,070" is no seventy.
        if (plain.front() == '0')
            return std::nullopt;
    }

    qsizetype wholeDigits = 0;
    for (qsizetype i = 0; i < wholeRuns; ++i)
        wholeDigits += runs[i];
    QByteArray number = plain.left(wholeDigits);
    if (number.isEmpty())
        number = "0";
    if (decimalAt >= 0)
        number += '.' + plain.mid(wholeDigits);
    double value = 0.0;
    const auto result = std::from_chars(number.constData(), number.constData() + number.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != number.constData() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

TypedNumber::Reading TypedNumber::interpret(QStringView text, const Reader &reader)
{
    Reading reading;
    if (text.size() > MaxLength)
        return reading;
    const QString unmarked = withPlainWidths(withoutDirectionMarks(text));
    if (isBlank(unmarked)) {
        reading.value = 0.0;
        return reading;
    }
    const QString minusSigns = withoutDirectionMarks(reader.minusSigns);
    QString decimals;
    for (const Marks &marks : reader.conventions)
        decimals += marks.decimal;
    if (reader.plainForm)
        decimals += u'.';

    QStringView rest = trimSpaces(unmarked);
    bool negative = false;
    bool signSeen = false;
    bool affixAtStart = false;
    bool affixAtEnd = false;
    bool noCents = false;
    bool progress = true;
    while (progress && !rest.isEmpty()) {
        progress = false;
        rest = trimSpaces(rest);
        if (rest.size() >= 2 && rest.front() == u'(' && rest.back() == u')') {
            if (signSeen)
                return reading;
            signSeen = negative = progress = true;
            rest = rest.mid(1, rest.size() - 2);
            continue;
        }
        // "1.234,-": a decimal mark and a dash after the digits stand for no cents.
        if (!noCents && rest.size() >= 3 && (rest.back() == u'-' || rest.back() == u'\u2013' || rest.back() == u'\u2014')
            && decimals.contains(rest[rest.size() - 2]) && rest[rest.size() - 3].isDigit()) {
            noCents = progress = true;
            rest.chop(2);
            continue;
        }
        if (!rest.isEmpty() && (isMinus(rest.front(), minusSigns) || rest.front() == u'+')) {
            if (signSeen)
                return reading;
            signSeen = progress = true;
            negative = rest.front() != u'+';
            rest = rest.mid(1);
            continue;
        }
        if (!rest.isEmpty() && isMinus(rest.back(), minusSigns)) {
            if (signSeen)
                return reading;
            signSeen = negative = progress = true;
            rest.chop(1);
            continue;
        }
        if (!affixAtStart && stripAffix(rest, reader.affixes, true)) {
            affixAtStart = progress = true;
            continue;
        }
        if (!affixAtEnd && stripAffix(rest, reader.affixes, false)) {
            affixAtEnd = progress = true;
            continue;
        }
    }
    rest = trimSpaces(rest);
    if (rest.isEmpty())
        return reading;

    // Every convention of the person's that reads the digits must read the same number;
    // the plain form only where none of theirs reads them at all.
    std::optional<double> found;
    for (const Marks &marks : reader.conventions) {
        const std::optional<double> value = readDigits(rest, marks);
        if (!value)
            continue;
        if (noCents && rest.contains(marks.decimal))
            continue;
        if (found && *found != *value) {
            const double sign = negative ? -1.0 : 1.0;
            reading.twoWays = std::make_pair(sign * *found, sign * *value);
            return reading;
        }
        found = value;
    }
    if (!found && reader.plainForm && !(noCents && rest.contains(u'.')))
        found = readDigits(rest, plainMarks());
    if (found)
        reading.value = negative && *found != 0.0 ? -*found : *found;
    return reading;
}

std::optional<double> TypedNumber::readInLocale(QStringView text, const QLocale &locale, const QStringList &affixes)
{
    Reader reader;
    reader.conventions = {marksOf(locale)};
    reader.affixes = cleanAffixes(affixes);
    reader.minusSigns = locale.negativeSign();
    return read(text, reader);
}
