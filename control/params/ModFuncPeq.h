// PEQ bands of every channel (window band index 0..11 input bands, 12..19 output bands), the
// EQ bypass of a channel, and the removal of a channel group's part from an input.
#pragma once

#include <array>
#include <cstdint>

namespace ModFunc {

// Takes the band's controls into the image and sends the band; the command's 0 / -1 (0 when
// nothing was sent).
int16_t SendPeqBand(int16_t device, int16_t band, int16_t channel);
// A band's five bytes: type, frequency high, frequency low, Q code, gain byte (bit 7 off).
using PeqBandBytes = std::array<uint8_t, 5>;
// The one way a band takes bytes that come from elsewhere than its own controls (a correction,
// a channel group, a marker dragged on the plot, a linked channel's copy): stored, with the
// frequency held to the band's range when it is to be taken as one typed (`entered`), and sent.
// The band's controls load it only where the channel page shows that channel
// (ModDevice::ChannelPageShows); a page of another channel keeps its own band, so an edit there
// stores nothing of this one. The command's 0 / -1 (0 when nothing was sent).
int16_t WritePeqBand(int16_t device, int16_t band, int16_t channel, const PeqBandBytes& bytes, bool entered);
// The band copied to every channel linked with the channel, each through WritePeqBand.
void SendPeqBandLinked(int16_t device, int16_t band, int16_t channel);
// The input's bands redrawn from the image where an open channel page holds the input, each
// through WritePeqBand with nothing sent (a group that let go of them no longer greys them).
void RedrawInputBands(int16_t device, int16_t input);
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
