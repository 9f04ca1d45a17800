/*
 * Sorts a typed key into what its field has to do with it, and turns a routing level into a whole
 * step.
 */
#include "equalizer/widgets/NumericKeys.h"

#include "platform/NumberText.h"

#include <algorithm>
#include <cmath>

namespace NumericKeys {

namespace {

bool Plain(QChar key)
{
    const char16_t c = key.unicode();
    // The codes below 32 are Backspace (8) and Ctrl+C, V, X and Z (3, 22, 24, 26).
    return (c >= u'0' && c <= u'9') || c == u'-' || c == u'+' || c == 8 || c == 3 || c == 22 || c == 24 || c == 26;
}

} // namespace

Outcome ShapeTextKey(QChar key, bool decimalEnabled)
{
    if (Plain(key))
        return {Action::Pass, key};
    if ((key == QLatin1Char('.') || key == QLatin1Char(',')) && decimalEnabled)
        return {Action::Replace, NumberText::Separator()};
    if (key.unicode() == 13)
        return {Action::Enter, key};
    return {Action::Restore, key};
}

Outcome RoutKey(QChar key)
{
    if (Plain(key))
        return {Action::Pass, key};
    if (key == QLatin1Char('.') || key == QLatin1Char(','))
        return {Action::Replace, NumberText::Separator()};
    if (key.unicode() == 13)
        return {Action::Enter, key};
    return {Action::Warn, QChar('?')};
}

// -10.5 dB gives ceil(19.0) = 19, shown as -11, while -10.4 gives ceil(19.1) = 20, shown as -10.
int16_t NearestStep(double level)
{
    // Half-way goes down: the step just below the half.
    const double step = std::ceil(level + 30.0 - 0.5);
    return int16_t(std::clamp(step, 0.0, 30.0));
}

} // namespace NumericKeys
