#pragma once

#include <QString>

class QLineEdit;

// Marks a number field whose text is not a number: its text in the error colour and a
// tooltip that says so, until the text reads again. The field keeps the text, so that the
// person sees what was not taken and corrects it.
class NumberFieldMark {
public:
    // `reason` says why ("Not a number" when none is given).
    static void show(QLineEdit *field, bool notANumber, const QString &reason = QString());
    static bool isShown(const QLineEdit *field);
};
