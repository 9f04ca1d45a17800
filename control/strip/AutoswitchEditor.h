// The input auto-switch editor (not built yet beyond what its neighbours use).
#pragma once

#include <cstdint>

namespace AutoswitchEditor {

// The editor reloaded from the device's images.
void RefreshFormAutoSwitch(int16_t device);

} // namespace AutoswitchEditor
