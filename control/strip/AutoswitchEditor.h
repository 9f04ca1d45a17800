// The input auto-switch editor (not built yet beyond what its neighbours use).
#pragma once

#include <cstdint>

namespace AutoswitchEditor {

// The editor reloaded from the device's images.
void RefreshFormAutoSwitch(int16_t device);
// The editor, modal, for the device; returns when it has closed.
void ShowAutoswitchEditor(int16_t device);

} // namespace AutoswitchEditor
