// Delay of every channel (whole milliseconds and 1/96 ms steps), the input limit together
// with the group delay, and the group delay display.
#pragma once

#include <QString>
#include <cstdint>

namespace ModFunc {

// Largest own delay plus group delay of an input, in 1/96 ms steps (300 ms and 95 steps).
constexpr int InputDelayLimit = 28895;

void SendDelay(int16_t device, int16_t code);
void SendDelayLinked(int16_t device, int16_t code);
void SyncDelayFromDevice(int16_t device, int16_t code);
void ShowDelay(int16_t device, int16_t code);
QString GroupDelayText(int16_t device);
void RefreshGroupDelay(int16_t device, int16_t code);

// The shown number of a delay in the device's unit (milliseconds, or metres at 340 m/s).
QString DelayText(int16_t device, int milliseconds, int steps);
// Splits a delay of `steps` 1/96 ms into whole milliseconds and steps the way the amplifier's
// limit is computed (step size 0.01041666); a negative delay becomes 0.
void SplitDelay(int steps, int& milliseconds, int& fraction);

} // namespace ModFunc
