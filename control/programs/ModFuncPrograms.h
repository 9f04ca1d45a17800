// Block procedures of the programs subsystem that the page refreshes and the channel window
// call: the latency alignment of latency-linked channels and the per-model meter scales and
// threshold units of the outputs.
#pragma once

#include <QString>
#include <cstdint>

namespace ModFunc {

// ---- Latency alignment (ModFuncLatency.cpp) ----------------------------------------------
// Every linked channel of the device's LatencySide gets an alignment delay that brings it to
// the latency of the slowest linked channel; command 6 with side code 3 (inputs) or 4
// (outputs) sends a changed delay unless sending is suppressed. The display is always updated.
void AlignLinkedChannels(int16_t device);
void ComputeChannelLatencies(int16_t device, int side);
int MaxLinkedLatency(int16_t device, int side);
void ComputeAlignmentDelays(int16_t device, int side, int largest);
void ApplyLatencyAlignment(int16_t device, int side);
// A latency in samples as the display shows it: ms to 3 decimals, at most 5 characters.
QString LatencyText(double samples);

// ---- Meter scales and threshold units (ModFuncUnits.cpp) ---------------------------------
// The model argument picks the family member: 32 (models 32, 38, 39), 33, 34, 35, 36, 37,
// 40 or 41.
void SetLevelMeterScale(int model, int16_t device);
void ShowThresholdUnits(int model, int16_t device, int channel);
// Scale kind (2 V, 3 W at 4 ohm, 4 W at 8 ohm, 5 dBu, 6 W at 2 ohm) for an output unit and a
// speaker-drive code; 0 when the unit has no scale. The bridged form is the selected-channel
// meter's of models 35 and 37.
int MeterScaleKind(int unit, int drive);
int MeterScaleKindBridgeAware(int unit, int drive, bool bridged);
// Top of the output level scale in dBu by the device's model, and 3 dB below it.
int16_t MeterTopLevel(int16_t device);
int16_t MeterTopLevelLow(int16_t device);

} // namespace ModFunc
