/*
 * Splits comma-separated text into lines and fields and hands them to a delegate. For each line
 * parse() first tries the quoted reading; if that fails, it either reports the error and stops or,
 * with the fallback set, reads the same line again as unquoted. Both readers move a shared
 * position past the line they read, and the count of line ends passed keeps the text's line number
 * right for messages.
 */
#include "model/CSVParser.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

} // namespace

CSVParser::CSVParser(QString csv)
    : m_text(std::move(csv))
{
}

platform::Error CSVParser::makeError(ErrorCode code, const QString &description) const
{
    return platform::Error(ErrorDomain, code,
                           {{platform::Error::LocalizedDescriptionKey, description}});
}

// "\r\n" is passed in one step, so it counts as one line end and leaves no false blank line
// behind.
bool CSVParser::skipLineEnd(qsizetype &i) const
{
    const qsizetype n = m_text.size();
    if (i >= n || !isLineEnd(m_text[i]))
        return false;
    if (m_text[i] == u'\r' && i + 1 < n && m_text[i + 1] == u'\n')
        ++i;
    ++i;
    return true;
}

// The caller must pass a position inside the text, since the first character is read without a
// check. On failure the position and fields are left half advanced, so the caller has to restore
// both before another attempt.
bool CSVParser::readQuotedLine(qsizetype &i, QStringList &fields, qsizetype &lineEnds, platform::Error &error) const
{
    const QChar *text = m_text.constData();
    const qsizetype n = m_text.size();
    // A blank line has no fields at all, not one empty field.
    if (isLineEnd(text[i])) {
        skipLineEnd(i);
        ++lineEnds;
        return true;
    }
    for (;;) {
        QString field;
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                qsizetype quote = i;
                while (quote < n && text[quote] != u'"')
                    ++quote;
                if (quote == n) {
                    // The count holds only the breaks in earlier fields here, so the message names
                    // the line where this field opens: a line that begins on 5 after one quoted
                    // break gives 6.
                    error = makeError(UnterminatedQuotedField,
                                      QStringLiteral("A quoted field that begins on line %1 is not closed.")
                                          .arg(m_textLineNumber + lineEnds));
                    return false;
                }
                field.append(text + i, quote - i);
                i = quote + 1;
                // A quote right after a quote is text, not the end: "a""b" gives a"b, put together
                // in two passes of the loop.
                if (i < n && text[i] == u'"') {
                    field.append(u'"');
                    ++i;
                    continue;
                }
                break;
            }
            // Line ends inside the quotes move the text's line count on.
            for (qsizetype k = 0; k < field.size(); ++k) {
                // A carriage return before a line feed is left for the line feed to count, so a
                // field holding "a\r\nb" adds 1, not 2.
                if (field[k] == u'\n' || (field[k] == u'\r' && (k + 1 == field.size() || field[k + 1] != u'\n')))
                    ++lineEnds;
            }
            if (i < n && text[i] != u',' && !isLineEnd(text[i])) {
                error = makeError(CharacterAfterClosingQuote,
                                  QStringLiteral("Unexpected text after a closing quote on line %1.")
                                      .arg(m_textLineNumber + lineEnds));
                return false;
            }
        } else {
            const qsizetype start = i;
            while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                ++i;
            field = QString(text + start, i - start);
        }
        fields.append(field);
        if (i < n && text[i] == u',') {
            ++i;
            continue;
        }
        break;
    }
    if (skipLineEnd(i))
        ++lineEnds;
    return true;
}

void CSVParser::readUnquotedLine(qsizetype &i, QStringList &fields) const
{
    const qsizetype n = m_text.size();
    if (isLineEnd(m_text[i])) {
        skipLineEnd(i);
        return;
    }
    qsizetype start = i;
    for (;; ++i) {
        // The end of the text closes a field as a comma does, so "a," gives two fields, the second
        // one empty.
        if (i == n || m_text[i] == u',' || isLineEnd(m_text[i])) {
            fields.append(m_text.mid(start, i - start));
            if (i == n || isLineEnd(m_text[i]))
                break;
            start = i + 1;
        }
    }
    skipLineEnd(i);
}

bool CSVParser::parse()
{
    // A parser without a delegate still validates the text.
    CSVParserDelegate fallback;
    CSVParserDelegate &out = m_delegate ? *m_delegate : fallback;

    const qsizetype n = m_text.size();
    qsizetype i = 0;
    m_lineNumber = 0;
    m_textLineNumber = 1;

    out.parserDidBeginDocument(*this);
    while (i < n) {
        const qsizetype lineStart = i;
        QStringList fields;
        qsizetype lineEnds = 0;
        platform::Error error;
        if (!readQuotedLine(i, fields, lineEnds, error)) {
            if (!m_unquotedFallback) {
                out.parserDidFailWithError(*this, error);
                return false;
            }
            // Written before texts were quoted: a text that began with a quote ("Big" month)
            // was written as it stood.
            i = lineStart;
            fields.clear();
            readUnquotedLine(i, fields);
            // An unquoted line cannot span lines; the count from the failed attempt must not be
            // kept.
            lineEnds = 1;
        }

        ++m_lineNumber;
        out.parserDidBeginLine(*this, m_lineNumber);
        for (qsizetype f = 0; f < fields.size(); ++f)
            out.parserDidReadField(*this, fields[f], f);
        out.parserDidEndLine(*this, m_lineNumber);
        // Moved on only after the callbacks, so that textLineNumber() still names the line's
        // beginning while they run.
        m_textLineNumber += lineEnds;
    }
    out.parserDidEndDocument(*this);
    return true;
}
