#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <memory>

namespace http {

class XMLParserDelegate;

// An event-driven XML parser over a body, created unstarted: the caller sets a delegate
// and the namespace switch, then calls parse(), which reports the document to the delegate
// as it reads it. No external entity is ever fetched, and a document with a DTD stops
// with an error before its first element, since a DTD's entities would otherwise reach
// attribute values.
class XMLParser {
public:
    static inline const QString ErrorDomain = QStringLiteral("app.quillmere.error.xml");
    enum ErrorCode : qint64 {
        InternalError = 1,
        EmptyDocumentError = 4,
        PrematureDocumentEndError = 5,
        NotWellFormedError = 64,
        DTDNotAllowedError = 67,
        DelegateAbortedParseError = 512,
        // Elements nested deeper than MaximumElementDepth.
        NestingTooDeepError = 513,
    };

    // The deepest nesting of elements read; a deeper document fails with NestingTooDeepError.
    static constexpr int MaximumElementDepth = 256;

    explicit XMLParser(QByteArray data);

    QByteArray data() const { return m_data; }
    void setDelegate(XMLParserDelegate *delegate) { m_delegate = delegate; }
    XMLParserDelegate *delegate() const { return m_delegate; }
    bool shouldProcessNamespaces() const { return m_processNamespaces; }
    void setShouldProcessNamespaces(bool on) { m_processNamespaces = on; }

    // Reads the whole document; answers whether it was read without error.
    bool parse();
    // Called from a delegate callback: stops after the current event.
    void abortParsing() { m_aborted = true; }
    platform::Error parserError() const { return m_error; }
    qint64 lineNumber() const { return m_lineNumber; }
    qint64 columnNumber() const { return m_columnNumber; }

private:
    void fail(qint64 code, const QString &description);

    QByteArray m_data;
    XMLParserDelegate *m_delegate = nullptr;
    bool m_processNamespaces = false;
    bool m_aborted = false;
    platform::Error m_error;
    qint64 m_lineNumber = 0;
    qint64 m_columnNumber = 0;
};

} // namespace http

Q_DECLARE_METATYPE(std::shared_ptr<http::XMLParser>)
