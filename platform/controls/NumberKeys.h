// The key filter of the programs' number boxes: which typed keys a box takes, what a typed "."
// or "," becomes, and what Enter hands on. Both programs filter every key of their number boxes
// through this one rule, each box with its own options.
#pragma once

#include <QString>
#include <cstdint>

namespace NumberKeys {

constexpr int16_t KeyBackspace = 8;
constexpr int16_t KeyEnter = 13;

struct Options {
    bool decimals = false;     // one decimal separator may be typed
    bool numbersOnly = true;   // letters and every other key but digits are refused
    bool minus = true;         // with numbersOnly: one "-", typed at the start of the text
};

// The usual boxes: a count or a whole number of units, a positive value, a signed value.
constexpr Options Digits{.decimals = false, .numbersOnly = true, .minus = false};
constexpr Options Decimal{.decimals = true, .numbersOnly = true, .minus = false};
constexpr Options SignedDecimal{.decimals = true, .numbersOnly = true, .minus = true};

// Decides whether a box takes a keystroke: keyAscii becomes 0 for a refused key, "." and ","
// become the locale's separator. The key lands on the selection [selectionStart,
// selectionStart + selectionLength), which it replaces (length 0: at the caret), so a "-" or a
// separator is judged against the text the key leaves around it. Digits, Backspace and the
// clipboard keys (3, 22, 24, 26) always pass. Enter turns a ratio shown as "1:4" or "4:1" into
// "4" in text and returns 1 (the caller then takes the text); every other key returns 0.
int16_t Filter(QString& text, int selectionStart, int selectionLength, int16_t& keyAscii, Options options);

} // namespace NumberKeys
