#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QVariantList>

namespace http {

// Header fields in the order they were set, as requests, responses, serializers and
// session configurations keep them.
using HeaderFields = QList<QPair<QByteArray, QByteArray>>;

namespace headerfields {

// The value of `name`; null when absent. HTTP compares names without case; a serializer's
// default headers are compared exactly.
QByteArray value(const HeaderFields &fields, const QByteArray &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
bool contains(const HeaderFields &fields, const QByteArray &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
// Sets, or with a null value removes, the field `name`.
void set(HeaderFields &fields, const QByteArray &value, const QByteArray &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// A field name, a method or a scheme: one or more of HTTP's token characters, nothing else.
bool isTokenCharacter(char c);
// The space and tab HTTP allows between words of a field.
bool isBlank(char c);
bool isToken(QByteArrayView text);
// A field value that keeps to its own line: no CR, LF or NUL.
bool isFieldValue(QByteArrayView text);

// Archiving: a list of [name, value] pairs.
QVariantList toVariant(const HeaderFields &fields);
HeaderFields fromVariant(const QVariant &value);

} // namespace headerfields
} // namespace http
