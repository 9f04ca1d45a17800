// Gain, mute and polarity of every channel, the two master gains and the master mute.
#pragma once

#include <cstdint>

namespace ModFunc {

// Gain: codes 0..15 channels, 16 input master, 17 output master, 18 the channel page strip.
void SendGain(int16_t device, int16_t code);
void SendGainLinked(int16_t device, int16_t code);
void SendGainLinkedInputs(int16_t device, int16_t code);
void SendGainLinkedOutputs(int16_t device, int16_t code);
void SyncGainFromDevice(int16_t device, int16_t code);
void ShowGroupGain(int16_t device, int16_t code);

// Mute: codes 0..15 and 16 (the channel page).
void SendChannelMute(int16_t device, int16_t code);
void SendChannelMuteLinked(int16_t device, int16_t code);
void ShowChannelMute(int16_t device, int16_t code, int state);
void SyncChannelMuteFromDevice(int16_t device, int16_t code);
void SendMasterMute(int16_t device);
void SyncMasterMuteFromDevice(int16_t device);

// Polarity: codes 0..15 and 16 (the channel page's button).
void ShowPolarity(int16_t device, int16_t channel, int state);
void SendPolarity(int16_t device, int16_t code);
void SendPolarityLinked(int16_t device, int16_t code);
void SyncPolarityFromDevice(int16_t device, int16_t code);

} // namespace ModFunc
