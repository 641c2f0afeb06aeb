#pragma once

#include "model/TypedNumber.h"

#include <QString>
#include <functional>

// The one road from a number field's text to a number. The field hands over the text the
// person left in it with the text it showed them; a text just as it was shown is no edit,
// whatever moved the keyboard (Tab, a click elsewhere, Return, Save), and is not read at
// all: the field stands for the number it was given, not for that number's rounded text
// read back. Only a text the person changed is read, once, and is a number or refused.
class NumberEntry {
public:
    enum class Outcome { AsShown, Number, Refused };

    struct Taken {
        Outcome outcome = Outcome::AsShown;
        double number = 0.0; // the number read, for Outcome::Number
        // Why the text was refused, to be shown beside it: it is no number, or it reads as
        // two numbers under the person's conventions.
        QString problem;

        bool asShown() const { return outcome == Outcome::AsShown; }
        bool isNumber() const { return outcome == Outcome::Number; }
        bool refused() const { return outcome == Outcome::Refused; }
    };

    using Reader = std::function<TypedNumber::Reading(const QString &)>;

    static Taken take(const QString &text, const QString &shown, const Reader &read);

    // The words of a refusal.
    static QString problemOf(const TypedNumber::Reading &reading);
};
