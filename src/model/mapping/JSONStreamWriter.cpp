#include "model/mapping/JSONStreamWriter.h"

#include "model/mapping/JSONAdapter.h"
#include "model/mapping/JSONArrayTransformer.h"
#include "model/mapping/ModelClass.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

void appendEscapedLatin1(QByteArray &out, char16_t c)
{
    static const char hex[] = "0123456789abcdef";
    switch (c) {
    case u'"': out += "\\\""; return;
    case u'\\': out += "\\\\"; return;
    case u'\b': out += "\\b"; return;
    case u'\f': out += "\\f"; return;
    case u'\n': out += "\\n"; return;
    case u'\r': out += "\\r"; return;
    case u'\t': out += "\\t"; return;
    default:
        break;
    }
    if (c < 0x20 || (c >= 0xD800 && c < 0xE000)) {
        const char escape[] = {'\\', 'u', hex[(c >> 12) & 0xF], hex[(c >> 8) & 0xF], hex[(c >> 4) & 0xF], hex[c & 0xF]};
        out.append(escape, 6);
        return;
    }
    out += char(c);
}

void appendString(QByteArray &out, const QString &text)
{
    out += '"';
    const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t c = *p;
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\')
                out += char(c);
            else
                appendEscapedLatin1(out, c);
            ++p;
            continue;
        }
        if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            out += QStringView(p, 2).toUtf8();
            p += 2;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            appendEscapedLatin1(out, c); // a lone half of a pair has no UTF-8 form
            ++p;
            continue;
        }
        out += QStringView(p, 1).toUtf8();
        ++p;
    }
    out += '"';
}

void appendNumber(QByteArray &out, double value, const ModelProperty &p, const ModelClass &cls)
{
    if (!std::isfinite(value)) {
        JSONAdapter::noteNonFinite(p, cls);
        out += "null";
        return;
    }
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec);
    out.append(buffer, end - buffer);
}

void appendInteger(QByteArray &out, qint64 value)
{
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec);
    out.append(buffer, end - buffer);
}

void appendJSON(QByteArray &out, const QJsonValue &value, const ModelProperty &p, const ModelClass &cls)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out += "null";
        return;
    case QJsonValue::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QJsonValue::Double:
        // An integer is written from its own digits: beyond 2^53 the double would change it.
        if (const QVariant number = value.toVariant(); number.typeId() == QMetaType::LongLong)
            appendInteger(out, number.toLongLong());
        else
            appendNumber(out, value.toDouble(), p, cls);
        return;
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array:
        out += QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        return;
    case QJsonValue::Object:
        out += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        return;
    }
}

void appendVariant(QByteArray &out, const QVariant &value, const ModelProperty &p, const ModelClass &cls)
{
    if (!value.isValid() || ModelObject::isNullMarker(value)) {
        out += "null";
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        appendString(out, value.toString());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        appendNumber(out, value.toDouble(), p, cls);
        return;
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
        appendInteger(out, value.toLongLong());
        return;
    case QMetaType::QStringList: {
        out += '[';
        bool first = true;
        for (const QString &text : value.toStringList()) {
            if (!first)
                out += ',';
            first = false;
            appendString(out, text);
        }
        out += ']';
        return;
    }
    case QMetaType::QJsonValue:
        appendJSON(out, value.toJsonValue(), p, cls);
        return;
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<ModelObjectList>()) {
        out += '[';
        bool first = true;
        for (const ModelObjectPtr &model : value.value<ModelObjectList>()) {
            if (!model)
                continue;
            if (!first)
                out += ',';
            first = false;
            JSONStreamWriter::appendModel(*model, out);
        }
        out += ']';
        return;
    }
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>()) {
        const ModelObjectPtr model = value.value<ModelObjectPtr>();
        if (model)
            JSONStreamWriter::appendModel(*model, out);
        else
            out += "null";
        return;
    }
    appendJSON(out, JSONAdapter::JSONFromVariant(value, p, cls), p, cls);
}

bool hasNestedKeyPaths(const ModelClass &cls)
{
    for (const ModelProperty &p : cls.properties()) {
        if (p.jsonKeyPath && p.jsonKeyPathComponents.size() != 1)
            return true;
    }
    return false;
}

} // namespace

QByteArray JSONStreamWriter::toJson(const ModelObject &model, qsizetype sizeHint)
{
    QByteArray out;
    out.reserve(std::max<qsizetype>(sizeHint, 64));
    appendModel(model, out);
    return out;
}

void JSONStreamWriter::appendModel(const ModelObject &model, QByteArray &out)
{
    const ModelClass &cls = model.modelClass();
    if (hasNestedKeyPaths(cls)) {
        out += QJsonDocument(JSONAdapter::JSONDictionaryFromModel(model)).toJson(QJsonDocument::Compact);
        return;
    }
    out += '{';
    bool first = true;
    for (const ModelProperty &p : cls.properties()) {
        if (!p.jsonKeyPath)
            continue;
        if (!first)
            out += ',';
        first = false;
        appendString(out, *p.jsonKeyPath);
        out += ':';
        QVariant value = p.get(model);
        const std::shared_ptr<ValueTransformer> transformer = JSONAdapter::transformerFor(cls, p);
        if (transformer && transformer->allowsReverseTransformation()
            && !dynamic_cast<const JSONArrayTransformer *>(transformer.get())) {
            // The array transformer's reverse is the element walk appendVariant does anyway.
            value = transformer->reverseTransformedValue(value);
        }
        appendVariant(out, value, p, cls);
    }
    out += '}';
}
