/*
 * Tests emptiness on the trimmed name but duplicates on the raw, case-sensitive text, so " Food"
 * passes beside "Food".
 */
#include "categories/EditorNameCheck.h"

QString EditorNameCheck::check(const QString &typedName, const QStringList &otherNames, const QString &emptyMessage,
                               const QString &duplicateMessage)
{
    if (trimWhitespace(typedName).isEmpty())
        return emptyMessage;
    if (otherNames.contains(typedName))
        return duplicateMessage;
    return QString();
}
