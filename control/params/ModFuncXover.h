// The output crossover: the IIR high-pass and low-pass filters, the low-latency (MIR) fields,
// the crossover mode (IIR, FIR, MIR) with its controls, and the copies to linked outputs.
#pragma once

#include <cstdint>

namespace ModFunc {

// IIR filter 0 high-pass, 1 low-pass; outputs 8..15.
void SendXover(int16_t device, int16_t filter, int16_t code);
void SendXoverLinked(int16_t device, int16_t filter, int16_t code);
void SyncXoverFromDevice(int16_t device, int16_t filter, int16_t code);
void SendLowLatencyXover(int16_t device, int16_t code);

// Crossover mode of an output: 0 IIR, 1 FIR, 2 MIR.
void ApplyXoverMode(int16_t device, int16_t channel, int16_t mode);
void ShowXoverMode(int16_t device, int16_t channel, int16_t mode);
void SyncXoverModeFromDevice(int16_t device, int16_t channel, int16_t mode);
void ShowHpLpControls(int16_t device, int16_t channel);
void ShowLowLatency(int16_t device, int16_t channel);
void ShowFirState(int16_t device, int16_t channel);

// Copies to linked outputs.
void ChangeXoverMode(int16_t device, int16_t channel, int16_t mode);
void SendXoverMode(int16_t device, int16_t source, int16_t target);
void SendLowLatencyXoverLinked(int16_t device, int16_t channel);
void SendLowLatencyXoverOf(int16_t device, int16_t source, int16_t target);

} // namespace ModFunc
