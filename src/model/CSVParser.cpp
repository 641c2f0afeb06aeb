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

bool CSVParser::parse()
{
    // A parser without a delegate still validates the text.
    CSVParserDelegate fallback;
    CSVParserDelegate &out = m_delegate ? *m_delegate : fallback;

    const QChar *text = m_text.constData();
    const qsizetype n = m_text.size();
    qsizetype i = 0;
    m_lineNumber = 0;

    out.parserDidBeginDocument(*this);
    while (i < n) {
        ++m_lineNumber;
        out.parserDidBeginLine(*this, m_lineNumber);

        // A blank line has no fields at all, not one empty field.
        if (!isLineEnd(text[i])) {
            qsizetype fieldIndex = 0;
            for (;;) {
                QString field;
                if (text[i] == u'"') {
                    ++i;
                    for (;;) {
                        qsizetype quote = i;
                        while (quote < n && text[quote] != u'"')
                            ++quote;
                        if (quote == n) {
                            out.parserDidFailWithError(
                                *this, makeError(UnterminatedQuotedField,
                                                 QStringLiteral("A quoted field that begins on line %1 is not closed.")
                                                     .arg(m_lineNumber)));
                            return false;
                        }
                        field.append(text + i, quote - i);
                        i = quote + 1;
                        if (i < n && text[i] == u'"') {
                            field.append(u'"');
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (i < n && text[i] != u',' && !isLineEnd(text[i])) {
                        out.parserDidFailWithError(
                            *this, makeError(CharacterAfterClosingQuote,
                                             QStringLiteral("Unexpected text after a closing quote on line %1.")
                                                 .arg(m_lineNumber)));
                        return false;
                    }
                } else {
                    const qsizetype start = i;
                    while (i < n && text[i] != u',' && !isLineEnd(text[i]))
                        ++i;
                    field = QString(text + start, i - start);
                }
                out.parserDidReadField(*this, field, fieldIndex++);
                if (i < n && text[i] == u',') {
                    ++i;
                    continue;
                }
                break;
            }
        }

        // One line end: "\r\n", "\n" or a lone "\r".
        if (i < n && text[i] == u'\r') {
            ++i;
            if (i < n && text[i] == u'\n')
                ++i;
        } else if (i < n) {
            ++i;
        }
        out.parserDidEndLine(*this, m_lineNumber);
    }
    out.parserDidEndDocument(*this);
    return true;
}
