// Until the device-memory module lands in this tree: the least of its state and calls that the
// add window, the search listing and the About window use, spelled as that module spells them.
// This file goes away (with its .cpp) when it lands.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModVar {
inline std::array<QString, 33> FirmwareVersionText{};
// Factory contents of a newly listed slot; nothing to give until the device images exist.
void InitDeviceDefaults(int16_t slot);
} // namespace ModVar
