/*
 * Walks a model object by its class's property table and puts out JSON text depth first:
 * appendModel writes the keys of one object, appendVariant picks the form of each value, and the
 * two call each other for nested models. Everything written passes through one Output, the only
 * state the walk shares, which decides after each append whether a piece is due for the sink. The
 * appending functions return nothing; a refusal by the sink is remembered in Output and surfaces
 * at the end. The walk must therefore be followed by finish() when there is a sink, or by
 * takeBytes() when there is none.
 */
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

// The text as it is written: one buffer, handed to the sink and reused each time it holds a
// piece's worth, or (without a sink) the whole text.
class Output {
public:
    // `sink` is kept as a pointer, so it must outlive the Output. With a null sink `pieceSize` has
    // no effect and the bytes just accumulate.
    Output(qsizetype reserve, qsizetype pieceSize, const JSONStreamWriter::Sink *sink)
        : m_pieceSize(pieceSize)
        , m_sink(sink)
    {
        m_bytes.reserve(reserve);
    }

    void operator+=(char c)
    {
        m_bytes += c;
        spill();
    }
    void operator+=(const char *text)
    {
        m_bytes += text;
        spill();
    }
    void operator+=(const QByteArray &bytes)
    {
        m_bytes += bytes;
        spill();
    }
    // The size is explicit because the callers' small buffers carry no terminating null.
    void append(const char *data, qsizetype size)
    {
        m_bytes.append(data, size);
        spill();
    }

    // Hands what is left to the sink; false when the sink refused a piece.
    bool finish()
    {
        // The tail is still shorter than a piece here. An empty tail is not handed over, so a text
        // that ends just as a piece was spilled causes no extra call.
        if (m_sink && m_ok && !m_bytes.isEmpty())
            m_ok = (*m_sink)(QByteArrayView(m_bytes));
        m_bytes.resize(0);
        return m_ok;
    }
    QByteArray takeBytes() { return std::move(m_bytes); }

private:
    // Runs after an append, never in the middle of one, so a piece can exceed m_pieceSize but
    // never splits a UTF-8 sequence: with a size of 100 and 98 bytes held, a four-byte character
    // makes a piece of 102. The sink gets a view of the buffer that is overwritten next, so it
    // must copy whatever it wants to keep.
    void spill()
    {
        if (!m_sink || m_bytes.size() < m_pieceSize)
            return;
        // After a refusal the text is still walked to its end, but nothing more is kept.
        if (m_ok)
            m_ok = (*m_sink)(QByteArrayView(m_bytes));
        m_bytes.resize(0); // keeps the capacity: the same memory serves every piece
    }

    QByteArray m_bytes;
    qsizetype m_pieceSize;
    const JSONStreamWriter::Sink *m_sink;
    // Once false it stays false, since both places that assign it test it first.
    bool m_ok = true;
};

void appendModel(const ModelObject &model, Output &out);

void appendEscapedLatin1(Output &out, char16_t c)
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

void appendString(Output &out, const QString &text)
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
        // The bounds test comes before p[1] is read, so a high half at the very end falls through
        // to the lone-surrogate case. A full pair consumes two units: D83D DE00 is U+1F600 and
        // gives F0 9F 98 80.
        if (QChar::isHighSurrogate(c) && p + 1 < end && QChar::isLowSurrogate(p[1])) {
            const char32_t u = QChar::surrogateToUcs4(c, p[1]);
            const char bytes[] = {char(0xF0 | (u >> 18)), char(0x80 | ((u >> 12) & 0x3F)), char(0x80 | ((u >> 6) & 0x3F)),
                                  char(0x80 | (u & 0x3F))};
            out.append(bytes, 4);
            p += 2;
            continue;
        }
        if (QChar::isSurrogate(c)) {
            appendEscapedLatin1(out, c); // a lone half of a pair has no UTF-8 form
            ++p;
            continue;
        }
        // Two bytes hold 11 bits, three hold 16: U+00E9 gives C3 A9, U+20AC gives E2 82 AC.
        if (c < 0x800) {
            const char bytes[] = {char(0xC0 | (c >> 6)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 2);
        } else {
            const char bytes[] = {char(0xE0 | (c >> 12)), char(0x80 | ((c >> 6) & 0x3F)), char(0x80 | (c & 0x3F))};
            out.append(bytes, 3);
        }
        ++p;
    }
    out += '"';
}

void appendNumber(Output &out, double value, const ModelProperty &p, const ModelClass &cls)
{
    // Must come before to_chars, which would write "inf" or "nan", and neither is JSON.
    if (!std::isfinite(value)) {
        JSONAdapter::noteNonFinite(p, cls);
        out += "null";
        return;
    }
    // The shortest round-trip form of a double takes at most 24 characters, so the conversion
    // cannot run out of room and `ec` needs no check. A whole value has no fraction: 3.0 is
    // written as 3.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec);
    out.append(buffer, end - buffer);
}

void appendInteger(Output &out, qint64 value)
{
    // The longest value, -9223372036854775808, takes 20 characters.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    Q_UNUSED(ec);
    out.append(buffer, end - buffer);
}

// `p` and `cls` serve only to name the property when a number turns out not to be finite.
void appendJSON(Output &out, const QJsonValue &value, const ModelProperty &p, const ModelClass &cls)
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

void appendVariant(Output &out, const QVariant &value, const ModelProperty &p, const ModelClass &cls)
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
    // A float is widened first, so its digits are those of the double: 0.1f comes out as
    // 0.10000000149011612.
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
    // These ids are assigned when the types are registered at run time, so they cannot be case
    // labels above.
    if (value.typeId() == qMetaTypeId<ModelObjectList>()) {
        out += '[';
        bool first = true;
        for (const ModelObjectPtr &model : value.value<ModelObjectList>()) {
            // Null entries are dropped, and before `first` changes, so no stray comma appears:
            // null, A, B gives [A,B]. A single null model below is written as null instead.
            if (!model)
                continue;
            if (!first)
                out += ',';
            first = false;
            appendModel(*model, out);
        }
        out += ']';
        return;
    }
    if (value.typeId() == qMetaTypeId<ModelObjectPtr>()) {
        const ModelObjectPtr model = value.value<ModelObjectPtr>();
        if (model)
            appendModel(*model, out);
        else
            out += "null";
        return;
    }
    // Types not handled above, unsigned integers among them, are first turned into a JSON value by
    // the adapter.
    appendJSON(out, JSONAdapter::JSONFromVariant(value, p, cls), p, cls);
}

// One such property sends the whole object through the adapter: paths like a.b and a.c share the
// enclosing object a, which a walk writing one table entry at a time cannot merge. Properties
// without a key path do not count.
bool hasNestedKeyPaths(const ModelClass &cls)
{
    for (const ModelProperty &p : cls.properties()) {
        if (p.jsonKeyPath && p.jsonKeyPathComponents.size() != 1)
            return true;
    }
    return false;
}

void appendModel(const ModelObject &model, Output &out)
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
        // The value stays as the property holds it unless a transformer that can be reversed
        // applies; a one-way transformer is ignored here.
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

} // namespace

QByteArray JSONStreamWriter::toJson(const ModelObject &model, qsizetype sizeHint)
{
    Output out(std::max<qsizetype>(sizeHint, 64), 0, nullptr);
    appendModel(model, out);
    return out.takeBytes();
}

bool JSONStreamWriter::write(const ModelObject &model, qsizetype pieceSize, const Sink &sink)
{
    // Room for a piece and the longest single text that may follow it before it is handed on.
    Output out(pieceSize + pieceSize / 4, pieceSize, &sink);
    appendModel(model, out);
    // Flushes the tail and also reports a refusal from any earlier piece.
    return out.finish();
}
