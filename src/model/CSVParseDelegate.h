#pragma once

#include "model/CSVParser.h"

#include <QList>
#include <QStringList>
#include <optional>

// Turns the parser's callbacks into a list of lines, each a list of field texts.
class CSVParseDelegate : public CSVParserDelegate {
public:
    // The parsed lines in file order, each with its fields in field order; absent before the
    // parse and after the parser reported a failure, so that a broken file yields no lines
    // rather than the part of it that came before the fault.
    const std::optional<QList<QStringList>> &lines() const { return m_lines; }
    // For each of lines(), the line of the text on which it begins (from 1), for messages.
    const QList<qsizetype> &textLineNumbers() const { return m_textLineNumbers; }

    void parserDidBeginDocument(CSVParser &parser) override;
    void parserDidBeginLine(CSVParser &parser, qsizetype lineNumber) override;
    void parserDidReadField(CSVParser &parser, const QString &field, qsizetype index) override;
    void parserDidEndLine(CSVParser &parser, qsizetype lineNumber) override;
    void parserDidFailWithError(CSVParser &parser, const platform::Error &error) override;

    // The failure the parser reported, if any.
    const platform::Error &error() const { return m_error; }

private:
    std::optional<QList<QStringList>> m_lines;
    QList<qsizetype> m_textLineNumbers;
    QStringList m_currentLine;
    platform::Error m_error;
};
