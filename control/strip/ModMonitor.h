// The meter window's module (not built yet beyond what its neighbours use): whether the window
// is open, and its layout. The window sets the flag when it opens and clears it when it closes.
#pragma once

#include "control/device/DeviceLink.h"

#include <array>
#include <cstdint>

namespace ModMonitor {

inline int16_t MeterWindowOpen = 0;    // -1 while the meter window is open; non-zero counts as open

// The meter window's layout, kept in the session and project files: per device the input and
// output meter tap choices, and the window's size in twips.
inline std::array<int16_t, DeviceLink::Slots> MeterTapIn{};
inline std::array<int16_t, DeviceLink::Slots> MeterTapOut{};
inline float MeterWindowWidth = 0;
inline float MeterWindowHeight = 0;

void Reset();

} // namespace ModMonitor
