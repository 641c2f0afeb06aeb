#include "http/XMLParser.h"

#include "http/XMLParserDelegate.h"

#include <QXmlStreamReader>

namespace http {

XMLParser::XMLParser(QByteArray data) : m_data(std::move(data)) {}

void XMLParser::fail(qint64 code, const QString &description)
{
    m_error = platform::Error(ErrorDomain, code, {{platform::Error::LocalizedDescriptionKey, description}});
    if (m_delegate)
        m_delegate->parseErrorOccurred(*this, m_error);
}

bool XMLParser::parse()
{
    m_error = {};
    m_aborted = false;
    QXmlStreamReader reader(m_data);
    reader.setNamespaceProcessing(m_processNamespaces);
    reader.setEntityResolver(nullptr);
    bool started = false;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        m_lineNumber = reader.lineNumber();
        m_columnNumber = reader.columnNumber();
        if (token == QXmlStreamReader::Invalid)
            break;
        switch (token) {
        case QXmlStreamReader::StartDocument:
            started = true;
            if (m_delegate)
                m_delegate->parserDidStartDocument(*this);
            break;
        case QXmlStreamReader::DTD:
            fail(DTDNotAllowedError, QStringLiteral("Documents with a document type definition are not accepted."));
            return false;
        case QXmlStreamReader::StartElement: {
            // Each level costs the reader a look through every level above it for the
            // namespaces in scope; no document this client reads nests anywhere near this.
            if (++depth > MaximumElementDepth) {
                fail(NestingTooDeepError, QStringLiteral("The document nests elements more than %1 deep.").arg(MaximumElementDepth));
                return false;
            }
            if (!started) {
                started = true;
                if (m_delegate)
                    m_delegate->parserDidStartDocument(*this);
            }
            if (!m_delegate)
                break;
            QMap<QString, QString> attributes;
            for (const QXmlStreamAttribute &a : reader.attributes())
                attributes.insert(m_processNamespaces ? a.name().toString() : a.qualifiedName().toString(),
                                  a.value().toString());
            if (m_processNamespaces)
                m_delegate->didStartElement(*this, reader.name().toString(), reader.namespaceUri().toString(),
                                            reader.qualifiedName().toString(), attributes);
            else
                m_delegate->didStartElement(*this, reader.qualifiedName().toString(), {}, {}, attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            if (!m_delegate)
                break;
            if (m_processNamespaces)
                m_delegate->didEndElement(*this, reader.name().toString(), reader.namespaceUri().toString(),
                                          reader.qualifiedName().toString());
            else
                m_delegate->didEndElement(*this, reader.qualifiedName().toString(), {}, {});
            break;
        case QXmlStreamReader::Characters:
            if (m_delegate) {
                if (reader.isCDATA())
                    m_delegate->foundCDATA(*this, reader.text().toString());
                else
                    m_delegate->foundCharacters(*this, reader.text().toString());
            }
            break;
        case QXmlStreamReader::Comment:
            if (m_delegate)
                m_delegate->foundComment(*this, reader.text().toString());
            break;
        case QXmlStreamReader::EntityReference:
            // An entity the reader could not resolve (it resolves no external ones).
            fail(NotWellFormedError, QStringLiteral("Undefined entity \u201c%1\u201d.").arg(reader.name().toString()));
            return false;
        default:
            break;
        }
        if (m_aborted) {
            fail(DelegateAbortedParseError, QStringLiteral("The delegate stopped the parse."));
            return false;
        }
    }
    if (reader.hasError()) {
        switch (reader.error()) {
        case QXmlStreamReader::PrematureEndOfDocumentError:
            fail(m_data.trimmed().isEmpty() ? EmptyDocumentError : PrematureDocumentEndError, reader.errorString());
            break;
        case QXmlStreamReader::NotWellFormedError:
            fail(NotWellFormedError, reader.errorString());
            break;
        default:
            fail(InternalError, reader.errorString());
            break;
        }
        return false;
    }
    if (m_delegate)
        m_delegate->parserDidEndDocument(*this);
    return true;
}

} // namespace http
