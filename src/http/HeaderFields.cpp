/*
 * Looks up, changes, checks and archives an ordered list of header fields by scanning it from the
 * front. Where a name occurs more than once, lookups and set() deal with the first match alone.
 * NetworkConnection::open refuses a request whose field names or method fail isToken, or whose
 * values fail isFieldValue.
 */
#include "http/HeaderFields.h"

#include <algorithm>

namespace http::headerfields {

QByteArray value(const HeaderFields &fields, const QByteArray &name, Qt::CaseSensitivity cs)
{
    for (const auto &field : fields)
        if (field.first.compare(name, cs) == 0)
            return field.second;
    return {};
}

bool contains(const HeaderFields &fields, const QByteArray &name, Qt::CaseSensitivity cs)
{
    for (const auto &field : fields)
        if (field.first.compare(name, cs) == 0)
            return true;
    return false;
}

// An empty value that is not null is stored like any other; only a null one removes. A replaced
// field keeps its place in the order.
void set(HeaderFields &fields, const QByteArray &value, const QByteArray &name, Qt::CaseSensitivity cs)
{
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (it->first.compare(name, cs) == 0) {
            if (value.isNull())
                fields.erase(it);
            else
                it->second = value;
            return;
        }
    }
    if (!value.isNull())
        fields.append({name, value});
}

bool isTokenCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
        || QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isToken(QByteArrayView text)
{
    // all_of holds for an empty range, so emptiness is ruled out first.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isFieldValue(QByteArrayView text)
{
    for (const char c : text)
        if (c == '\r' || c == '\n' || c == '\0')
            return false;
    return true;
}

QVariantList toVariant(const HeaderFields &fields)
{
    QVariantList list;
    // The explicit QVariant keeps each pair nested; a bare QVariantList would pick the append
    // overload that adds its elements one by one.
    for (const auto &field : fields)
        list.append(QVariant(QVariantList{field.first, field.second}));
    return list;
}

HeaderFields fromVariant(const QVariant &value)
{
    HeaderFields fields;
    // A value that is not a list gives no fields, and entries without exactly two elements are
    // skipped.
    for (const QVariant &entry : value.toList()) {
        const QVariantList pair = entry.toList();
        if (pair.size() == 2)
            fields.append({pair.at(0).toByteArray(), pair.at(1).toByteArray()});
    }
    return fields;
}

} // namespace http::headerfields
