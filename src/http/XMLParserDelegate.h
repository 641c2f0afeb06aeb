#pragma once

#include "platform/Error.h"

#include <QMap>
#include <QString>

namespace http {

class XMLParser;

// The calls an XMLParser makes while it reads a document, in document order. Every call
// has an empty default, so a delegate overrides only what it needs.
class XMLParserDelegate {
public:
    virtual ~XMLParserDelegate() = default;
    virtual void parserDidStartDocument(XMLParser &) {}
    virtual void parserDidEndDocument(XMLParser &) {}
    // With namespace processing on, `elementName` is the local name and `namespaceURI` and
    // `qualifiedName` are filled; otherwise `elementName` is the name as written.
    virtual void didStartElement(XMLParser &, const QString & /*elementName*/, const QString & /*namespaceURI*/,
                                 const QString & /*qualifiedName*/, const QMap<QString, QString> & /*attributes*/) {}
    virtual void didEndElement(XMLParser &, const QString & /*elementName*/, const QString & /*namespaceURI*/,
                               const QString & /*qualifiedName*/) {}
    virtual void foundCharacters(XMLParser &, const QString &) {}
    virtual void foundCDATA(XMLParser &, const QString &) {}
    virtual void foundComment(XMLParser &, const QString &) {}
    virtual void parseErrorOccurred(XMLParser &, const platform::Error &) {}
};

} // namespace http
