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

TypedNumber::Marks TypedNumber::marksOf(const QLocale &locale)
{
    // Qt gives the C locale's group mark as ","; the C locale stands for US English here.
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    Marks marks;
    marks.decimal = decimal.size() == 1 ? decimal.front() : QChar(u'.');
    if (group.size() == 1 && group.front() != marks.decimal)
        marks.groups = group;
    return marks;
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
    // Runs of digits and the single marks between them.
    QByteArray plain;
    QList<int> runs; // digits in each run
    QString between; // the mark after each run but the last
    int run = 0;
    for (const QChar c : digits) {
        if (c.isDigit()) {
            const int value = c.digitValue();
            if (value < 0 || value > 9)
                return std::nullopt;
            plain.append(char('0' + value));
            ++run;
            continue;
        }
        runs.append(run);
        between.append(isSpace(c) ? QChar(u' ') : c);
        run = 0;
    }
    runs.append(run);
    if (plain.isEmpty())
        return std::nullopt;

    // The decimal mark stands at most once, after the last group mark.
    qsizetype decimalAt = -1;
    for (qsizetype i = 0; i < between.size(); ++i) {
        const QChar mark = between[i];
        if (mark == marks.decimal) {
            if (decimalAt >= 0)
                return std::nullopt;
            decimalAt = i;
        } else if (!(mark == u' ' || marks.groups.contains(mark))) {
            return std::nullopt;
        } else if (decimalAt >= 0) {
            return std::nullopt;
        }
    }
    const qsizetype wholeRuns = decimalAt >= 0 ? decimalAt + 1 : runs.size();
    if (decimalAt >= 0 && runs.last() == 0)
        return std::nullopt; // "12." leaves the fraction unsaid
    // One group mark throughout, the first group of one to three digits, every later
    // group of three; a whole part may only be empty before a decimal mark (",5").
    for (qsizetype i = 0; i < wholeRuns; ++i) {
        if (wholeRuns == 1) {
            if (runs[0] == 0 && decimalAt < 0)
                return std::nullopt;
            break;
        }
        if (i > 0 && between[i - 1] != between[0])
            return std::nullopt;
        if (i == 0 ? (runs[0] < 1 || runs[0] > 3) : runs[i] != 3)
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

std::optional<double> TypedNumber::read(QStringView text, const Reader &reader)
{
    if (isBlank(text))
        return 0.0;
    if (text.size() > MaxLength)
        return std::nullopt;

    QStringView rest = trimSpaces(text);
    bool negative = false;
    bool signSeen = false;
    bool affixAtStart = false;
    bool affixAtEnd = false;
    bool progress = true;
    while (progress && !rest.isEmpty()) {
        progress = false;
        rest = trimSpaces(rest);
        if (rest.size() >= 2 && rest.front() == u'(' && rest.back() == u')') {
            if (signSeen)
                return std::nullopt;
            signSeen = negative = progress = true;
            rest = rest.mid(1, rest.size() - 2);
            continue;
        }
        if (!rest.isEmpty() && (isMinus(rest.front(), reader.minusSigns) || rest.front() == u'+')) {
            if (signSeen)
                return std::nullopt;
            signSeen = progress = true;
            negative = rest.front() != u'+';
            rest = rest.mid(1);
            continue;
        }
        if (!rest.isEmpty() && isMinus(rest.back(), reader.minusSigns)) {
            if (signSeen)
                return std::nullopt;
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
        return std::nullopt;

    const bool withAffix = affixAtStart || affixAtEnd;
    const QList<Marks> &order =
        withAffix && !reader.conventionsWithAffix.isEmpty() ? reader.conventionsWithAffix : reader.conventions;
    for (const Marks &marks : order) {
        if (const std::optional<double> value = readDigits(rest, marks))
            return negative && *value != 0.0 ? -*value : *value;
    }
    return std::nullopt;
}

std::optional<double> TypedNumber::readInLocale(QStringView text, const QLocale &locale, const QStringList &affixes)
{
    Reader reader;
    reader.conventions = {marksOf(locale), plainMarks()};
    reader.affixes = affixes;
    reader.minusSigns = locale.negativeSign();
    return read(text, reader);
}
