#pragma once

#include <QStringList>
#include <QTextBoundaryFinder>

// The names people give their categories and tags that are made of more than one code
// point a character: joined emoji, skin tones, flags, combining marks, Thai and Devanagari.
namespace hardnames {

inline const QStringList &all()
{
    static const QStringList names = {
        QStringLiteral("Wallet ") + QString::fromUcs4(U"\U0001F4B5") + QStringLiteral(" cash"),
        QStringLiteral("Family ") + QString::fromUcs4(U"\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466")
            + QStringLiteral(" savings account"),
        QStringLiteral("Tips ") + QString::fromUcs4(U"\U0001F44D\U0001F3FD\U0001F44D\U0001F3FF") + QStringLiteral(" jar"),
        QStringLiteral("Trip ") + QString::fromUcs4(U"\U0001F1EF\U0001F1F5\U0001F1E9\U0001F1EA") + QStringLiteral(" fund"),
        QStringLiteral("Cafe\u0301 de\u0301penses pre\u0301vues"),
        QStringLiteral(u"น้ำมันเชื้อเพลิงรถยนต์"),
        QStringLiteral(u"क्षेत्रीय बचत खाता"),
    };
    return names;
}

inline bool isGraphemeBoundary(const QString &text, qsizetype at)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(at);
    return finder.isAtBoundary();
}

// `shown` is `whole`, or a start of it cut between whole characters and ending in "…".
inline bool wholeOrCutBetweenCharacters(const QString &shown, const QString &whole)
{
    if (shown == whole)
        return true;
    if (!shown.endsWith(QChar(0x2026)))
        return false;
    QString start = shown.chopped(1);
    return whole.startsWith(start) && isGraphemeBoundary(whole, start.size());
}

} // namespace hardnames
