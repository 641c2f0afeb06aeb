/*
 * Compares and cleans password text by character category, so that what was pasted can be matched
 * with what is typed. One category test decides which characters are dropped or refused, and the
 * check before storing, the hint and the comparison at the lock all rest on it. The methods keep
 * no state and leave their arguments unchanged.
 */
#include "shell/TypedPassword.h"

#include "platform/Strings.h"

// Tabs, carriage returns and line feeds count as control characters here; plain spaces do not, so
// callers deal with those themselves.
bool TypedPassword::untypeable(QChar c)
{
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return true;
    default: return false;
    }
}

QString TypedPassword::problem(const QString &password)
{
    for (const QChar c : password) {
        // Tested before the general case below, which also covers these characters and would give
        // the vaguer message. The first offending character decides which message is returned.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph)
            return platform::localized("The password holds a line break, which nobody can type at the lock (it "
                                       "came with the paste). Paste it without the line break, or type it.");
        if (c == QLatin1Char('\t'))
            return platform::localized("The password holds a tab, which nobody can type at the lock (it came with "
                                       "the paste). Paste it without the tab, or type it.");
        if (untypeable(c))
            return platform::localized("The password holds a control character, which nobody can type at the lock "
                                       "(it came with the paste). Type the password instead.");
    }
    // The emptiness test must come first, as front() and back() need a character. An empty
    // password therefore reports no problem.
    if (!password.isEmpty() && (password.front().isSpace() || password.back().isSpace()))
        return platform::localized("The password begins or ends with a space, which is easily missed when it is "
                                   "typed at the lock. Leave the space out.");
    return QString();
}

QString TypedPassword::visible(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!untypeable(c))
            kept.append(c);
    // Trimming comes last because dropping a character can bare a space: "ab \n" becomes "ab " and
    // then "ab". Spaces inside the text stay.
    return kept.trimmed();
}

QString TypedPassword::hintLine(const QString &hint)
{
    QString line;
    line.reserve(hint.size());
    bool gap = false;
    for (const QChar c : hint) {
        if (untypeable(c)) {
            gap = true;
            continue;
        }
        // The space is added only between two visible characters: "a\r\nb" gives "a b", and "a
        // \nb" does not get a second space.
        if (gap && !line.isEmpty() && !line.back().isSpace() && !c.isSpace())
            line.append(QLatin1Char(' '));
        gap = false;
        line.append(c);
    }
    return line.trimmed();
}

bool TypedPassword::opens(const QString &typed, const QString &password)
{
    const auto canonical = [](const QString &text) { return text.normalized(QString::NormalizationForm_C); };
    if (canonical(typed) == canonical(password))
        return true;
    const QString visiblePassword = visible(password);
    // A password with nothing visible, such as a lone tab, must be matched in full above; without
    // this guard an empty entry would equal it.
    return !visiblePassword.isEmpty() && canonical(visible(typed)) == canonical(visiblePassword);
}
