// What the device module needs of the meter window: whether it is open, and its layout. The
// window sets the flag when it opens and clears it when it closes;
// ModDevice::Views.closeMeterWindow closes it.
#pragma once

#include <array>
#include <cstdint>

namespace ModMonitor {

inline int16_t MeterWindowOpen = 0;    // -1 while the meter window is open; non-zero counts as open

// The meter window's layout, kept in the session and project files: per device the input and
// output meter tap choices, and the window's size in twips.
inline std::array<int16_t, 33> MeterTapIn{};
inline std::array<int16_t, 33> MeterTapOut{};
inline float MeterWindowWidth = 0;
inline float MeterWindowHeight = 0;

} // namespace ModMonitor
