#pragma once

#include <QString>
#include <QStringList>

// Small text tests and splitting.
class StringUtilities {
public:
    // True when the text without white space and line breaks at both ends is "".
    static bool isBlank(const QString &text);
    static QString stringByStrippingWhitespace(const QString &text);
    // Exact, case-sensitive search.
    static bool contains(const QString &text, const QString &part);
    // The characters from index `from` up to, not including, index `to`.
    static QString substringFrom(const QString &text, qsizetype from, qsizetype to);
    // The pieces between occurrences of `separator`, in order; "" gives no pieces, and a
    // leading, doubled or trailing separator gives an empty piece.
    static QStringList splitOnChar(const QString &text, QChar separator);
};
