#pragma once

#include <QString>

// A password as a person types it at the lock: characters a keyboard gives a text field.
// A paste brings more along (a line end copied from a terminal or a password manager, a
// tab, a space at either end) that nobody types afterwards, so the settings form refuses
// such a password, naming why, and the lock opens for the visible characters of one that
// was stored with them before.
class TypedPassword {
public:
    // Why `password` cannot be stored as a person will type it; empty when it can.
    static QString problem(const QString &password);
    // The characters of `text` a person sees and types: without line ends, tabs or other
    // control characters, and without spaces at either end.
    static QString visible(const QString &text);
    // A hint as it is shown on one line: each run of line ends, tabs and other control
    // characters becomes one space, and spaces at either end go.
    static QString hintLine(const QString &hint);
    // Whether `typed` opens the lock of the stored `password`: the same text (canonically
    // equal texts match: a composed "é" opens a password stored decomposed), or the same
    // visible characters.
    static bool opens(const QString &typed, const QString &password);

private:
    static bool untypeable(QChar c);
};
