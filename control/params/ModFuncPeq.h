// PEQ bands of every channel (window band index 0..11 input bands, 12..19 output bands), the
// EQ bypass of a channel, and the removal of a channel group's part from an input.
#pragma once

#include <cstdint>

namespace ModFunc {

// Takes the band's controls into the image and sends the band; the command's 0 / -1 (0 when
// nothing was sent).
int16_t SendPeqBand(int16_t device, int16_t band, int16_t channel);
void SendPeqBandLinked(int16_t device, int16_t band, int16_t channel);
void SyncPeqFromDevice(int16_t device, int16_t band, int16_t channel);
void ShowPeqBandBypass(int16_t device, int16_t band);
void ShowPeqBandEnable(int16_t device, int16_t channel, int16_t band);
void ShowPeqPage(int16_t device, int16_t channel, int16_t band);
void ShowPeqCursors(int16_t device, int16_t channel);
void ShowPeqCursorPositions(int16_t device, int16_t channel);
// True when the band of the input belongs to its channel group.
bool PeqBandGroupOwned(int16_t device, int input, int band);

// side 0 input, any other value output.
void SendEqBypass(int16_t device, int16_t side, int16_t channel);
void SendEqBypassLinked(int16_t device, int16_t channel);
void ShowEqBypass(int16_t device, int16_t side, int16_t channel);
void SyncEqBypassFromDevice(int16_t device, int16_t channel);

void ResetInputGroupPart(int16_t device, int16_t input);
void ResetInputGroupPartAll(int16_t device, int16_t input);

} // namespace ModFunc
