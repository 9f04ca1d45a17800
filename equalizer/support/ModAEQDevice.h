// What the auto-equalizer's amplifier channel can take, and the upload of a finished correction
// to it: the lock query, the crossover-FIR warning, the FIR taps (bridge command 34, 512 taps
// of 24 bits) and the IIR bands (bridge command 33, 5 bytes a band). The control program
// writes what it receives into the amplifier.
//
// An upload goes only as far as the control program confirms: a lock query that fails refuses
// the upload, and a send that is not confirmed stops it with an error; the success message is
// shown only when every part was taken.
#pragma once

#include "amp/FirmwareFeatures.h"

#include <cstdint>
#include <vector>

namespace ModAEQDevice {

// 0 FIR only, 1 IIR only, 2 FIR and IIR.
enum UploadSelector : int16_t { UploadFir = 0, UploadIir = 1, UploadBoth = 2 };

inline int16_t UploadCancelled = 0;     // -1 once an upload was refused, cancelled or failed
// The caller of an upload takes its outcome once: true when it was refused, cancelled or failed.
bool TakeUploadCancelled();

// What the firmware of the equalizer's amplifier has, by its model and the firmware version its
// information block reports (both from the snapshot).
FirmwareFeatures::Features Firmware();
// The crossover mode byte of output channel 8..15 in the snapshot's image (1 runs a FIR, 0 and 2
// none); 0 for an input.
uint8_t OutputMode(int16_t channel);

// PEQ bands a channel takes: 12 for inputs (0..7), 8 for outputs (8..15).
int32_t MaxPeqCount(int16_t device, int16_t channel);
// FIR taps a channel takes: 512 for every channel.
int32_t MaxFirTaps(int16_t device, int16_t channel);
// MaxPeqCount of the equalizer's channel; sets the IIR settings' rate and gain limits.
int32_t IirLimits();
int32_t ChannelMaxTaps();
// 0 FIR can be sent; 255 not (outputs in mode 0 or 2).
int32_t FirState(int16_t device, int16_t channel);
int32_t IirState(int16_t device, int16_t channel);
bool IsXoverFirOutput(int16_t device, int16_t channel);

void UploadAeq(int16_t device, int16_t channel, int16_t selector);

// The payloads as sent (BridgePayload holds them afterwards); true when the control program
// confirmed the request.
bool BuildAeqFirMessage(int16_t device, int16_t channel, const std::vector<double>& taps);
bool BuildAeqIirMessage(int16_t device, int16_t channel, const std::vector<int32_t>& frequencies,
                        const std::vector<int32_t>& gains, const std::vector<int32_t>& qs);

// The 24-bit word of a tap: Round(scale x tap x 2^21), halves to even, held in 24 bits.
int32_t TapWord(double tap, double scale);
// The scale that brings the largest tap magnitude down to 4 (1 when it is 4 or less).
double TapScale(const std::vector<double>& taps);

void Reset();

} // namespace ModAEQDevice
