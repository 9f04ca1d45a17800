// Shared flags of the control program that several device procedures consult.
#pragma once

#include <cstdint>

namespace ModCommon {

// -1 while the firmware update window is shown: a failing device transaction then stays silent.
inline int16_t FirmwareUpdateShown = 0;

} // namespace ModCommon
