// The gain slider of a PEQ band, as the channel window's and the group editor's PEQ columns show
// it: positions 1 (+15 dB, the top) to 61 (-15 dB, the bottom), one gain code (half a dB) a
// step, 31 at 0 dB. The slider runs the opposite way to the band's gain code (0..60), so a
// position and a code are each 61 minus the other.
#pragma once

#include "platform/aeq/PeqMath.h"

#include <cmath>

namespace PeqGainSlider {

constexpr int Bottom = PeqMath::GainCodeCount;   // 61, the last position
constexpr int ZeroDb = 31;

// The band's gain code (bit 7, the bypass, not included) at a position, and back.
constexpr int CodeAt(int position) { return Bottom - position; }
constexpr int PositionOf(int code) { return Bottom - code; }
// The gain in dB at a position.
constexpr double GainAt(int position) { return PeqMath::GainOfCode(CodeAt(position)); }
// The position of a gain already on the half-dB steps.
inline int PositionOfGain(double db) { return ZeroDb - int(std::lround(2 * db)); }

} // namespace PeqGainSlider
