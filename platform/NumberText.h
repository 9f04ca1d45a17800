// Numbers as the users type and read them: either "." or "," is taken as the decimal
// separator, and numbers are shown with the separator of the user's locale. Both programs
// set DecimalCommaFlag once at start-up; the key filters of the entry fields turn a typed
// "." or "," into the separator it names.
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace NumberText {

// 1 when the locale's decimal separator is not ".", else 0.
inline int32_t DecimalCommaFlag = 0;

// Back to the start-up value (0).
void Reset();

// Sets DecimalCommaFlag from the user's locale and returns it.
int32_t DetectDecimalComma();

// "," when DecimalCommaFlag is 1, else ".".
QChar Separator();

// A plain decimal number: an optional sign, digits with at most one separator ("." or ","),
// blanks around it allowed. An empty text, a lone sign or a separator alone is no number.
bool IsNumber(const QString& text);

// The value of a text that IsNumber accepts; ok (when given) says whether it was one.
double Parse(const QString& text, bool* ok = nullptr);

// A value as the programs show it: rounded in decimal to 15 significant digits, no exponent,
// no trailing zeros, the locale's separator. 0.1 shows as "0,1" under a comma locale.
QString Format(double value);

// The same, rounded in decimal to at most `decimals` digits after the separator first: the
// value texts of codes on a grid of steps (0.1 dB, 0.05 of a Q, ...) show that grid and never
// the binary remainder of the step sum (0.2, not 0.199999999999999).
QString Format(double value, int decimals);

} // namespace NumberText
