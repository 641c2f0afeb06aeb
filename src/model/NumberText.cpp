#include "model/NumberText.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace NumberText {

namespace {

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Skips leading white space and an optional sign; returns the index of the first character
// after them and sets `negative`.
qsizetype skipSpaceAndSign(QStringView text, bool &negative)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return i;
}

} // namespace

QString formatG16(double value)
{
    // 16 significant digits, a sign, a point and an exponent of up to three digits fit
    // well within 32 characters.
    std::array<char, 32> buffer;
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 16);
    if (std::isfinite(value)) {
        double back = 0.0;
        const auto read = std::from_chars(buffer.data(), result.ptr, back, std::chars_format::general);
        if (read.ec != std::errc() || back != value)
            result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
    }
    return QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
}

bool isNumber(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    qsizetype i = skipSpaceAndSign(text, negative);
    if (i < text.size() && isSpace(text[i]))
        return false; // "- 5": the sign belongs to no number
    qsizetype digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        ++digits;
    if (i < text.size() && text[i] == u'.') {
        for (++i; i < text.size() && isDigit(text[i]); ++i)
            ++digits;
    }
    if (digits == 0)
        return false;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
            ++i;
        const qsizetype exponent = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        if (i == exponent)
            return false;
    }
    return i == text.size();
}

double readDouble(QStringView text)
{
    bool negative = false;
    const qsizetype start = skipSpaceAndSign(text, negative);
    // Only the characters a decimal number can hold are handed on, as Latin-1 bytes.
    QByteArray bytes;
    for (qsizetype i = start; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!(isDigit(c) || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-'))
            break;
        bytes.append(char(c.unicode()));
    }
    if (bytes.isEmpty() || !(isDigit(QChar(bytes[0])) || bytes[0] == '.'))
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), value,
                                        std::chars_format::general);
    if (result.ec == std::errc::invalid_argument)
        return 0.0;
    if (result.ec == std::errc::result_out_of_range) {
        // The digits before any exponent tell overflow from underflow: an exponent that
        // sends a nonzero mantissa out of range upwards is the only way to overflow.
        const qsizetype exponentAt = bytes.indexOf('e') >= 0 ? bytes.indexOf('e') : bytes.indexOf('E');
        const bool negativeExponent = exponentAt >= 0 && exponentAt + 1 < bytes.size()
                                      && bytes[exponentAt + 1] == '-';
        value = negativeExponent ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

} // namespace NumberText
