#pragma once

#include <QList>
#include <QString>
#include <utility>

// A slice label as its pie is given it: the text, and the part of it that is a name. Where
// room is short the name is shortened; the rest (an amount, a share) is never cut, and a
// label without room for it is left out whole.
struct PieLabelText {
    QString text;
    qsizetype nameStart = 0;
    qsizetype nameLength = 0;
    // The figures in shorter forms, each a whole figure still ("$1.2 M" for "$1,234,567"),
    // longest first: what stands before the name and what after it (for figures alone,
    // the text and nothing). Tried where the name, shortened, finds no room beside the
    // figures as they are.
    QList<std::pair<QString, QString>> shorterFigures;

    PieLabelText() = default;
    // Figures alone: nothing of it may be shortened.
    PieLabelText(const QString &figures) // NOLINT: a plain text converts on purpose
        : text(figures)
    {
    }
    // `lead`, then the name, then `tail`.
    static PieLabelText named(const QString &lead, const QString &name, const QString &tail)
    {
        PieLabelText label(lead + name + tail);
        label.nameStart = lead.size();
        label.nameLength = name.size();
        return label;
    }
    bool isEmpty() const { return text.isEmpty(); }
};
