// The device slot table's rules and the device module's shared state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace ModDevice {

inline int16_t LastDeviceResult = 0;
inline int16_t DeviceBusy = 0;
inline int16_t EditorDevice = 0;

// Window-side redraws that logic modules trigger; each is a no-op until a window installs it.
struct ViewHooks {
    std::function<void(int16_t slot)> showOnlineState;
};
inline ViewHooks Views;

// Redraws the on-line state of a listed device (its device window, when one is open).
void ShowOnlineState(int16_t slot);

} // namespace ModDevice
