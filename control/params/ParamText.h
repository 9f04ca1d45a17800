// Number texts of the channel window: the locale's decimal separator, no thousands separator,
// no trailing zeros; rounding of an exact half to the even neighbour.
#pragma once

#include <QString>

namespace ParamText {

double RoundHalfEven(double value, int decimals);
// At most 15 significant digits, as the window shows typed and computed values.
QString Number(double value);
// Parses a typed number; "." and "," both count as the decimal separator.
bool Parse(const QString& text, double& value);

} // namespace ParamText
