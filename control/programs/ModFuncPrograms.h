// The block procedures of the programs subsystem (not built yet beyond what their neighbours
// use): latency alignment of linked channels and the per-model meter and threshold scales.
#pragma once

#include <QString>
#include <cstdint>

namespace ModFunc {

// Recomputes the latency alignment of the device's latency-linked inputs and outputs and stores
// and sends it (command 6, unless sending is suppressed).
void AlignLinkedChannels(int16_t device);
// The output level meter scale of the device, and an output channel's meter and thresholds, in
// the output unit; model picks the procedure of the model family (32, 33, ... 41).
void SetLevelMeterScale(int model, int16_t device);
void ShowThresholdUnits(int model, int16_t device, int channel);

// -1 when every character of a file name (without its extension) has a code 32..127; else 0,
// after telling the user (titled for loading with mode 0, for saving with any other mode).
int16_t CheckFileName(const QString& name, int16_t mode);

} // namespace ModFunc
