// FIR and MIR design of the outputs (not built yet beyond what their neighbours use).
#pragma once

#include <cstdint>

namespace ModFirMir {

// The crossover FIR of output channel 8..15, designed from its crossover settings and written
// to the device's FIR area of the channel.
void DesignOutputXoverFir(int16_t device, int16_t channel);
// The MIR response of output channel 8..15, its 256-tap block written to the device.
void ComputeChannelMirResponse(int16_t device, int16_t channel);

} // namespace ModFirMir
