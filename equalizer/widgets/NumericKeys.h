// Key filters of the equalizer's numeric entry fields and the level steps of the routing
// cell. A filter sees each typed key (Enter, Backspace and the clipboard keys as their
// control codes) and says what the field does with it.
#pragma once

#include <QChar>
#include <cstdint>

namespace NumericKeys {

enum class Action {
    Pass,      // the key goes on unchanged
    Replace,   // the key becomes `key` (the decimal separator)
    Enter,     // the field reports its text
    Restore,   // the field reports the key and shows its remembered text again
    Warn,      // the field warns and the key becomes "?"
};

struct Outcome {
    Action action = Action::Pass;
    QChar key;
};

// Numeric text fields: digits, signs, Backspace and the clipboard keys pass; "." and ","
// become the locale's separator while decimals are allowed; anything else restores.
Outcome ShapeTextKey(QChar key, bool decimalEnabled);

// Routing cell: as above, but decimals are always allowed and any other key is warned about.
Outcome RoutKey(QChar key);

// The routing level step (0 to 30, level = step - 30 dB) nearest to a value already within
// -30..0 dB; a value half-way between two levels goes to the lower one.
int16_t NearestStep(double level);

} // namespace NumericKeys
