// Fixed tables of the filter decoding and the curve store: the two Q tables of the PEQ Q code
// and each channel's first band slot. None of them changes while the program runs.
#pragma once

#include "platform/aeq/PeqMath.h"

#include <array>
#include <cstdint>

namespace FilterTables {

// The Q tables live with the amplifier's band math in the platform, shared with the equalizer.
constexpr int QCodeCount = PeqMath::QCodeCount;  // Q codes 0 to 100
inline constexpr const auto& BellQTable = PeqMath::BellQTable;         // Q of a "Bell" band
inline constexpr const auto& AllPassQTable = PeqMath::AllPassQTable;   // Q of an "AP-1" / "AP-2" band

// First band slot of each channel in the band curve table: inputs 12 bands, outputs 8.
constexpr std::array<int16_t, 16> BandSlotBase = {0,  12,  24,  36,  48,  60,  72,  84,
                                                  96, 104, 112, 120, 128, 136, 144, 152};

} // namespace FilterTables
