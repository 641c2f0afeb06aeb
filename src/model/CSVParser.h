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
// A blank line is reported as a line without fields. A line is reported once it has been
// read whole. It is not valid quoted text when a quoted field is not closed, or when
// something other than a comma or a line end follows its closing quote. Then, by default,
// the delegate gets parserDidFailWithError and no further callback; with
// setUnquotedFallback(true) the line is read as files written without quoting were: split
// at every comma up to its line end, quotes kept as text.
class CSVParser {
public:
    static inline const QString ErrorDomain = QStringLiteral("CSVParserErrorDomain");
    enum ErrorCode { UnterminatedQuotedField = 1, CharacterAfterClosingQuote = 2 };

    explicit CSVParser(QString csv);

    void setDelegate(CSVParserDelegate *delegate) { m_delegate = delegate; }
    CSVParserDelegate *delegate() const { return m_delegate; }

    // Reads a line that is not valid quoted text as an unquoted line instead of failing.
    void setUnquotedFallback(bool fallback) { m_unquotedFallback = fallback; }
    bool unquotedFallback() const { return m_unquotedFallback; }

    // The line of the text (from 1, counting every line end, also those inside quoted
    // fields) on which the line being reported begins; for messages that name a line.
    qsizetype textLineNumber() const { return m_textLineNumber; }

    // Parses the whole text, calling the delegate in document order, and returns after the
    // last callback. Answers whether the text was parsed without failure.
    bool parse();

private:
    platform::Error makeError(ErrorCode code, const QString &description) const;
    // Reads one line from `i` as quoted CSV into `fields`, leaving `i` after its line end and
    // counting the line ends it passes in `lineEnds`. False (with `error`) when it is not valid.
    bool readQuotedLine(qsizetype &i, QStringList &fields, qsizetype &lineEnds, platform::Error &error) const;
    // Reads one line from `i` split at every comma, quotes as text.
    void readUnquotedLine(qsizetype &i, QStringList &fields) const;
    // Moves `i` past one line end ("\r\n", "\n" or a lone "\r") when it is at one.
    bool skipLineEnd(qsizetype &i) const;

    QString m_text;
    CSVParserDelegate *m_delegate = nullptr;
    qsizetype m_lineNumber = 0;
    qsizetype m_textLineNumber = 0;
    bool m_unquotedFallback = false;
};
