/*
 * Converts between XML property lists and trees of QVariant. Reading pulls tokens from a stream
 * reader and descends recursively, one readValue call for each value; writing mirrors that, with
 * writeValue calling itself for the members of maps and lists. Both directions report trouble
 * through a shared problem string, where an empty string means success, and the two public
 * functions turn a non-empty one into a platform::Error if the caller passed a place for it.
 */
#include "http/PropertyListCodec.h"

#include "http/XMLParser.h"

#include <QDateTime>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace http {

namespace {

// One domain and code serve both reading and writing failures, so only the localized text tells
// them apart.
platform::Error plistError(const QString &text)
{
    return platform::Error(PropertyListCodec::ErrorDomain, 3840, {{platform::Error::LocalizedDescriptionKey, text}});
}

class Reader {
public:
    explicit Reader(const QByteArray &data) : m_xml(data) { m_xml.setEntityResolver(nullptr); }

    // Expects *problem to be empty on entry, since an empty string is taken as success. A plist
    // element without a child gives an invalid QVariant and no problem, so an invalid result alone
    // does not mean failure.
    QVariant readDocument(QString *problem)
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            // The document type comes before the root element, so declared entities are refused
            // before any element text could expand them. A document type that declares none
            // passes.
            if (token == QXmlStreamReader::DTD && !m_xml.entityDeclarations().isEmpty()) {
                *problem = QStringLiteral("Property lists may not declare entities.");
                return {};
            }
            if (token == QXmlStreamReader::StartElement) {
                if (m_xml.name() != u"plist") {
                    *problem = QStringLiteral("The document is not a property list.");
                    return {};
                }
                QVariant value;
                if (!nextElement())
                    value = QVariant();
                else
                    value = readValue(problem, 2); // the plist element is the first level
                if (!problem->isEmpty())
                    return {};
                return value;
            }
        }
        *problem = m_xml.hasError() ? m_xml.errorString() : QStringLiteral("The property list is empty.");
        return {};
    }

private:
    // Moves to the next child's start tag, passing over text and comments, and answers false at
    // the parent's end tag. This works only because readValue leaves the reader on the end tag of
    // the value it read; otherwise a child's end tag would be taken for the parent's.
    bool nextElement()
    {
        while (!m_xml.atEnd()) {
            const auto token = m_xml.readNext();
            if (token == QXmlStreamReader::StartElement)
                return true;
            if (token == QXmlStreamReader::EndElement)
                return false;
        }
        return false;
    }

    // Must be called with the reader on the value's start tag. After a failure the returned value
    // means nothing, so each caller looks at *problem before using it.
    QVariant readValue(QString *problem, int depth)
    {
        // Checked before descending, so that deeply nested input cannot exhaust the stack. The
        // limit itself is still allowed: if it were 4, a string in an array in a dict would sit at
        // level 4 and be read, and anything at level 5 refused.
        if (depth > XMLParser::MaximumElementDepth) {
            *problem = QStringLiteral("The property list nests values more than %1 deep.").arg(XMLParser::MaximumElementDepth);
            return {};
        }
        // Copied because name() is a view of the current token, while the tag is still needed
        // after the reader has moved on.
        const QString tag = m_xml.name().toString();
        if (tag == u"dict") {
            QVariantMap map;
            while (nextElement()) {
                if (m_xml.name() != u"key") {
                    *problem = QStringLiteral("A dictionary entry has no key.");
                    return {};
                }
                const QString key = m_xml.readElementText();
                if (!nextElement()) {
                    *problem = QStringLiteral("The key \u201c%1\u201d has no value.").arg(key);
                    return {};
                }
                // A key that occurs twice keeps its last value, because insert replaces.
                map.insert(key, readValue(problem, depth + 1));
                if (!problem->isEmpty())
                    return {};
            }
            return map;
        }
        if (tag == u"array") {
            QVariantList list;
            while (nextElement()) {
                list.append(readValue(problem, depth + 1));
                if (!problem->isEmpty())
                    return {};
            }
            return list;
        }
        if (tag == u"true" || tag == u"false") {
            // Moves to the end tag, so that the short and the long form of the element leave the
            // reader in the same place.
            m_xml.skipCurrentElement();
            return tag == u"true";
        }
        // Unknown elements come through here too. A child element inside a scalar makes
        // readElementText raise an error, which is reported ahead of any complaint about the tag
        // or the value.
        const QString text = m_xml.readElementText();
        if (m_xml.hasError()) {
            *problem = m_xml.errorString();
            return {};
        }
        // Stays true for strings, which cannot fail. An integer that is empty or does not fit in
        // 64 signed bits clears it.
        bool ok = true;
        QVariant value;
        if (tag == u"string")
            value = text;
        else if (tag == u"integer")
            value = text.trimmed().toLongLong(&ok);
        else if (tag == u"real")
            value = text.trimmed().toDouble(&ok);
        else if (tag == u"date") {
            const QDateTime date = QDateTime::fromString(text.trimmed(), Qt::ISODate);
            ok = date.isValid();
            value = date;
        } else if (tag == u"data") {
            // Strict decoding rejects white space, yet the text may be wrapped and indented.
            // simplified() turns line breaks and tabs into single spaces and remove() drops those:
            // "SGVs", a line break and "bG8=" become "SGVsbG8=", which decodes to "Hello".
            auto decoded = QByteArray::fromBase64Encoding(text.simplified().remove(u' ').toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
            ok = bool(decoded);
            value = *decoded;
        } else {
            *problem = QStringLiteral("Unknown property list element \u201c%1\u201d.").arg(tag);
            return {};
        }
        if (!ok)
            *problem = QStringLiteral("The value of a \u201c%1\u201d element cannot be read.").arg(tag);
        return value;
    }

    QXmlStreamReader m_xml;
};

// Writes one value and, through recursion, what it contains. On false the elements begun so far
// stay open in the writer, so the caller has to discard the output.
bool writeValue(QXmlStreamWriter &xml, const QVariant &value, QString *problem)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(QStringLiteral("dict"));
        const QVariantMap map = value.toMap();
        // QVariantMap iterates in key order, so equal maps give the same text.
        for (auto it = map.begin(); it != map.end(); ++it) {
            xml.writeTextElement(QStringLiteral("key"), it.key());
            if (!writeValue(xml, it.value(), problem))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement(QStringLiteral("array"));
        // toList() also converts a QStringList, whose elements then arrive as QString variants.
        for (const QVariant &element : value.toList())
            if (!writeValue(xml, element, problem))
                return false;
        xml.writeEndElement();
        return true;
    }
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
        xml.writeTextElement(QStringLiteral("integer"), value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough to read back the same double: 0.1 is written as
        // 0.10000000000000001.
        xml.writeTextElement(QStringLiteral("real"), QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QString:
        xml.writeTextElement(QStringLiteral("string"), value.toString());
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement(QStringLiteral("data"), QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    case QMetaType::QDateTime:
        // Converted to UTC so that the text ends in Z and does not depend on the local zone.
        // Qt::ISODate leaves out fractions of a second.
        xml.writeTextElement(QStringLiteral("date"), value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    // An invalid variant ends here as well; it has no type name, hence the fallback.
    default:
        *problem = QStringLiteral("A value of type %1 cannot be written to a property list.")
                       .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "(none)"));
        return false;
    }
}

} // namespace

QVariant PropertyListCodec::read(const QByteArray &data, platform::Error *error)
{
    Reader reader(data);
    QString problem;
    const QVariant value = reader.readDocument(&problem);
    if (!problem.isEmpty()) {
        if (error)
            *error = plistError(problem);
        return {};
    }
    return value;
}

QByteArray PropertyListCodec::write(const QVariant &value, platform::Error *error)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("plist"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    QString problem;
    // By now the buffer holds at least the opening of the document, so a failure returns fresh
    // null bytes instead of that fragment.
    if (!writeValue(xml, value, &problem)) {
        if (error)
            *error = plistError(problem);
        return {};
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace http
