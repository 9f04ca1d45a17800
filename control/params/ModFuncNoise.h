// The amplifier's noise generator and the noise gate of every input.
#pragma once

#include <cstdint>

namespace ModFunc {

int16_t SendNoiseGenEnable(int16_t device);
void SendNoiseGenLevel(int16_t device);
void SyncNoiseGenEnableFromDevice(int16_t device);
void SyncNoiseGenLevelFromDevice(int16_t device);

// Inputs 0..7; the page's three sliders hold the values.
void SendNoiseGate(int16_t device, int16_t c);
void SendNoiseGateLinked(int16_t device, int16_t c);
void SyncNoiseGateFromDevice(int16_t device, int16_t c);

} // namespace ModFunc
