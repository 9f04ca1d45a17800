// The user's locale as the programs need it: the decimal separator that typed numbers and
// shown values use. Typed and stored numbers accept both "." and "," whatever the locale.
#pragma once

#include "platform/NumberText.h"

#include <QChar>
#include <QString>
#include <cstdint>

namespace ModCountry {

// Item codes the programs ask for.
constexpr int32_t LocaleDecimalSeparator = 14;
constexpr int32_t LocaleThousandSeparator = 15;

// 1 when the locale's decimal separator is not "." (set once at start-up), else 0: the one
// program-wide flag the shared controls read too.
inline int32_t& CommaDecimal = NumberText::DecimalCommaFlag;

// The locale item as text; locale 0 is the user's default. Unknown items give an empty text.
QString GetLocaleString(int32_t locale, int32_t item);

// Sets CommaDecimal from the user's locale.
void DetectCommaDecimal();

// The separator shown and typed: "," when CommaDecimal is 1, else ".".
QChar DecimalSeparator();

// A number as the programs show it: up to 15 significant digits, no exponent for ordinary
// values, the locale's separator.
QString FormatNumber(double value);
// The same, rounded in decimal to at most `decimals` digits after the separator first.
QString FormatNumber(double value, int decimals);

// A typed or stored number; "." and "," are both taken as the decimal separator and blanks
// around the text are ignored. ok (when given) tells whether the whole text was a number.
double ParseNumber(const QString& text, bool* ok = nullptr);

void Reset();

} // namespace ModCountry
