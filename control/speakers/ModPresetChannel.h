// Channel presets (not built yet beyond what their neighbours use).
#pragma once

#include <cstdint>

namespace ModPresetChannel {

// "Channel preset name = " and the preset name of output channel 8..11 on the channel editor,
// with " (*)" while its preset-changed bit is set.
void ShowChannelPresetName(int16_t device, int16_t channel);

} // namespace ModPresetChannel
