// The device slot table's rules and the device module's shared state.
#pragma once

#include <array>
#include <cstdint>

namespace ModDevice {

inline int16_t LastDeviceResult = 0;
inline int16_t DeviceBusy = 0;
inline int16_t EditorDevice = 0;

// Redraws the on-line state of a listed device (its device window, when one is open).
void ShowOnlineState(int16_t slot);

} // namespace ModDevice
