// What the auto-equalizer sends to its amplifier channel, and the channel's limits.
#pragma once

#include <cstdint>

namespace ModAEQDevice {

// PEQ bands a channel takes: 12 for inputs (0..7), 8 for outputs (8..15).
int32_t MaxPeqCount(int16_t device, int16_t channel);
// FIR taps a channel takes: 512 for every channel.
int32_t MaxFirTaps(int16_t device, int16_t channel);

} // namespace ModAEQDevice
