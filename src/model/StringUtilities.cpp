/*
 * Thin static helpers over QString that fix the choices callers share, such as case-sensitive
 * search.
 */
#include "model/StringUtilities.h"

bool StringUtilities::isBlank(const QString &text)
{
    return stringByStrippingWhitespace(text).isEmpty();
}

QString StringUtilities::stringByStrippingWhitespace(const QString &text)
{
    return text.trimmed();
}

bool StringUtilities::contains(const QString &text, const QString &part)
{
    return text.contains(part, Qt::CaseSensitive);
}

QString StringUtilities::substringFrom(const QString &text, qsizetype from, qsizetype to)
{
    return text.mid(from, to - from);
}

QStringList StringUtilities::splitOnChar(const QString &text, QChar separator)
{
    // Qt would split "" into one empty piece, so empty text is answered here with no pieces.
    if (text.isEmpty())
        return {};
    return text.split(separator, Qt::KeepEmptyParts);
}
