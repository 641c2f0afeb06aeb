#pragma once

#include <QString>
#include <QStringView>

// Plain decimal texts of numbers, written and read the same way under every locale (the
// application's locale never decides how a file is written or read).
namespace NumberText {

// The decimal text that "%.16g" gives in the C locale: no grouping, "." as the decimal
// point, integral values without a fraction, at most 16 significant digits, exponent form
// such as "1e+16" for large and small magnitudes.
QString formatG16(double value);

// Reads a whole number from the start of the text: leading white space, an optional sign,
// then digits up to the first other character. Text that does not begin with a number
// reads as 0; a number beyond the 32-bit range is clamped to it.
int readInteger(QStringView text);

// Whether the text begins with a number as readDouble() reads one: after leading white space
// and an optional sign, a digit, or a point followed by a digit ("nan" and "inf" do not).
bool beginsWithNumber(QStringView text);

// Reads a decimal number from the start of the text the same way: optional sign, digits
// with "." as the decimal point, an optional exponent. Text that does not begin with a
// number (including "nan" and "inf") reads as 0; a magnitude beyond the double range
// reads as an infinity of its sign, one below it as 0.
double readDouble(QStringView text);

} // namespace NumberText
