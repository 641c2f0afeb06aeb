#pragma once

#include <QString>
#include <QStringView>

// Plain decimal texts of numbers, written and read the same way under every locale (the
// application's locale never decides how a file is written or read).
namespace NumberText {

// The decimal text that "%.16g" gives in the C locale: no grouping, "." as the decimal
// point, integral values without a fraction, at most 16 significant digits, exponent form
// such as "1e+16" for large and small magnitudes. Where 16 digits do not read back as the
// same double (0.1 + 0.2, or the largest double, whose 16 digits read as an infinity), the
// text "%.17g" gives instead, so that every finite number reads back exactly.
QString formatG16(double value);

// Whether the whole text, white space around it aside, is one number as readDouble() reads
// one: an optional sign, then digits with "." as the decimal point (at least one digit, a
// point may stand first) and an optional exponent. "1,234.50", "12abc", "1 000", "nan" and
// "inf" are not.
bool isNumber(QStringView text);

// Reads a decimal number from the start of the text the same way: optional sign, digits
// with "." as the decimal point, an optional exponent. Text that does not begin with a
// number (including "nan" and "inf") reads as 0; a magnitude beyond the double range
// reads as an infinity of its sign, one below it as 0.
double readDouble(QStringView text);

} // namespace NumberText
