#pragma once

#include "platform/Error.h"

#include <QString>

class CSVParser;

// Receives the parser's callbacks in document order. Every callback has an empty default,
// so a delegate overrides only what it needs.
class CSVParserDelegate {
public:
    virtual ~CSVParserDelegate() = default;

    virtual void parserDidBeginDocument(CSVParser &parser) { Q_UNUSED(parser); }
    // `lineNumber` counts the lines reported so far, from 1.
    virtual void parserDidBeginLine(CSVParser &parser, qsizetype lineNumber)
    {
        Q_UNUSED(parser);
        Q_UNUSED(lineNumber);
    }
    // `index` is the field's position in its line, from 0.
    virtual void parserDidReadField(CSVParser &parser, const QString &field, qsizetype index)
    {
        Q_UNUSED(parser);
        Q_UNUSED(field);
        Q_UNUSED(index);
    }
    virtual void parserDidEndLine(CSVParser &parser, qsizetype lineNumber)
    {
        Q_UNUSED(parser);
        Q_UNUSED(lineNumber);
    }
    virtual void parserDidEndDocument(CSVParser &parser) { Q_UNUSED(parser); }
    // Called once, instead of parserDidEndDocument, when the text cannot be parsed. The lines
    // already reported stay reported; the delegate decides what they are worth.
    virtual void parserDidFailWithError(CSVParser &parser, const platform::Error &error)
    {
        Q_UNUSED(parser);
        Q_UNUSED(error);
    }
};

// Reads comma-separated text and reports it line by line and field by field.
//
// Fields are separated by commas; a line ends at a line feed, a carriage return followed by a
// line feed, or a lone carriage return. A field that begins with a double quote is a quoted
// field: it runs to the matching closing quote, may hold commas and line breaks, and writes a
// double quote as two. A double quote inside an unquoted field is an ordinary character,
// so files written without any quoting read exactly as they were written.
//
// A blank line is reported as a line without fields. The text cannot be parsed when a quoted
// field is not closed, or when something other than a comma or a line end follows its
// closing quote; the delegate then gets parserDidFailWithError and no further callback.
class CSVParser {
public:
    static inline const QString ErrorDomain = QStringLiteral("CSVParserErrorDomain");
    enum ErrorCode { UnterminatedQuotedField = 1, CharacterAfterClosingQuote = 2 };

    explicit CSVParser(QString csv);

    void setDelegate(CSVParserDelegate *delegate) { m_delegate = delegate; }
    CSVParserDelegate *delegate() const { return m_delegate; }

    // Parses the whole text, calling the delegate in document order, and returns after the
    // last callback. Answers whether the text was parsed without failure.
    bool parse();

private:
    platform::Error makeError(ErrorCode code, const QString &description) const;

    QString m_text;
    CSVParserDelegate *m_delegate = nullptr;
    qsizetype m_lineNumber = 0;
};
