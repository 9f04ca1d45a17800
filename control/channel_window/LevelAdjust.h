// The level-adjust frame of the channel window: five rows of three service values written to the
// amplifier with command 64, and "Load Default". The window keeps the frame hidden; building the
// window restores the defaults with sending suppressed, so only the sliders and captions change.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace LevelAdjust {

constexpr int Rows = 5;
using Row = std::array<uint8_t, 3>;
constexpr std::array<Row, Rows> Defaults = {{{0, 2, 0}, {0, 0, 128}, {0, 2, 0}, {0, 0, 128}, {127, 255, 0}}};

inline std::array<Row, Rows> Table = Defaults;

// The three values of a row as two-digit upper-case hexadecimal numbers ("00 02 80").
QString RowCaption(const Row& row);
// Reads row i back from its sliders (shown inverted: 127 - b0, 255 - b1, 255 - b2), captions it
// and writes it to the amplifier (four transactions, one per DSP k = 1..4).
void WriteRow(int16_t device, int row);
// Defaults into the table and the sliders, then every row written.
void LoadDefaults();
// "Load Default": asks first.
void LoadDefaultClicked();

void Reset();

} // namespace LevelAdjust
