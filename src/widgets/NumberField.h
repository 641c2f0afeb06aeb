#pragma once

#include "model/NumberEntry.h"

#include <QString>

class QLineEdit;

// A number field's side of NumberEntry: the text the program last showed in a line edit
// through show(), and the taking of what the person left there, with the field marked when
// it is refused. Every number the program puts in a number field goes through show().
class NumberField {
public:
    // Puts `text` in the field as the program's own: the text take() compares with.
    static void show(QLineEdit *field, const QString &text);
    static QString shownText(const QLineEdit *field);
    // The field's text through the entry; a refused text is marked with its reason, a
    // number or a text as shown unmarks the field.
    static NumberEntry::Taken take(QLineEdit *field, const NumberEntry::Reader &read);
};
