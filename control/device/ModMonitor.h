// What the device module needs of the meter window: whether it is open. The window sets the
// flag when it opens and clears it when it closes; ModDevice::Views.closeMeterWindow closes it.
#pragma once

#include <cstdint>

namespace ModMonitor {

inline int16_t MeterWindowOpen = 0;    // -1 while the meter window is open; non-zero counts as open

} // namespace ModMonitor
