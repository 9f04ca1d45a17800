// Whole-page refreshes of the channel window (device page, channel page), the meter scales and
// threshold units by model, and the lock covers and lock state of the window.
#pragma once

#include <cstdint>

namespace ModFunc {

void ShowDevicePage(int16_t device);
void ShowChannelNames(int16_t device);
void ShowChannelPage(int16_t device);

void ShowLevelMeterScale(int16_t device);
void ShowMeterForAmpGain(int16_t device);
void SetLevelMeterScaleByModel(int16_t device);
void ShowThresholdUnitsByModel(int16_t device);
// The number of the per-model meter and threshold procedures a model uses (38 and 39 use 32's);
// 0 for a model without them.
int ModelProcedure(int model);

void ShowBlockLocks(int16_t device, int16_t channel);
void ShowGainPageLocks(int16_t device);
void ShowParamPageLocks(int16_t device);
void ShowLockState(int16_t device);

} // namespace ModFunc
