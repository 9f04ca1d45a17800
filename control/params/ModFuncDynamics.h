// Dynamics of a channel: output threshold units, the RMS compressor, the peak limiter, the HF
// limiter and the input loudness filter.
#pragma once

#include <QString>
#include <cstdint>

namespace ModFunc {

// Output level units (outputs 8..15).
double LevelInUnit(int16_t device, int16_t code, double level);
QString OutputUnitCaption(int16_t device, int16_t code);
void ShowCompressorThreshold(int16_t device, int16_t code);
void ShowCompressorThresholdUnits(int16_t device, int16_t code);
// Base level in dBu of the output thresholds (compressor and limiter) of a model.
int OutputThresholdBase(int model);

// RMS compressor, channels 0..15.
void SendCompressor(int16_t device, int16_t code);
void SendCompressorOf(int16_t device, int16_t code);
void SendCompressorLinked(int16_t device, int16_t code);
void SyncCompressorFromDevice(int16_t device, int16_t code);
void ShowCompressorForAmpGain(int16_t device, int16_t c);

// Peak limiter, outputs 8..15.
void ShowLimiterMode(int16_t device, int16_t mode);
void ShowLimiterThreshold(int16_t device, int16_t code, int16_t item);
void ShowLimiterThresholdUnits(int16_t device, int16_t code, int16_t item);
void SendLimiter(int16_t device, int16_t code);
void SendLimiterOf(int16_t device, int16_t code);
void SendLimiterLinked(int16_t device, int16_t code);
void SyncLimiterFromDevice(int16_t device, int16_t code);

// HF limiter, outputs 8..15.
int HfLimiterBase(int model);
void ShowHfLimiter(int16_t device, int16_t code);
void SendHfLimiter(int16_t device, int16_t code);
void SendHfLimiterLinked(int16_t device, int16_t code);
void SyncHfLimiterFromDevice(int16_t device, int16_t code);

// Dynamic loudness filter, inputs A..D (0..3).
void ShowLoudnessFilter(int16_t device, int16_t c);
void SendLoudnessFilter(int16_t device, int16_t c);
void SendLoudnessFilterLinked(int16_t device, int16_t c);
void SyncLoudnessFilterFromDevice(int16_t device, int16_t c);

} // namespace ModFunc
