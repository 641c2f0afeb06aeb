/*
 * Gathers each line's fields in a buffer and, when the line ends, appends them to the list
 * together with the line's number in the text, so both lists keep the same length and index.
 */
#include "model/CSVParseDelegate.h"

void CSVParseDelegate::parserDidBeginDocument(CSVParser &)
{
    m_lines.emplace();
    m_textLineNumbers.clear();
    m_error = platform::Error();
}

void CSVParseDelegate::parserDidBeginLine(CSVParser &, qsizetype)
{
    m_currentLine.clear();
}

void CSVParseDelegate::parserDidReadField(CSVParser &, const QString &field, qsizetype)
{
    m_currentLine.append(field);
}

void CSVParseDelegate::parserDidEndLine(CSVParser &parser, qsizetype)
{
    if (m_lines) {
        m_lines->append(m_currentLine);
        m_textLineNumbers.append(parser.textLineNumber());
    }
    m_currentLine.clear();
}

void CSVParseDelegate::parserDidFailWithError(CSVParser &, const platform::Error &error)
{
    // Resetting the optional, not emptying it, tells a failed parse from an empty text.
    m_lines.reset();
    m_textLineNumbers.clear();
    m_currentLine.clear();
    m_error = error;
}
