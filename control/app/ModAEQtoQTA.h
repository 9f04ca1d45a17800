// What the auto-equalizer's requests do on the amplifier: the channel's lock state, the EQ and
// FIR switches, the FIR taps and the PEQ bands of the equalizer's channel, each copied to the
// channels linked with it, through the same block procedures as the channel window's edits.
// An apply acts only on a device whose equalizer is connected and whose channel window is
// open, on the channel that equalizer was launched for, and only on a stage that the channel
// has and that is not locked; it returns whether it was carried out.
#pragma once

#include "amp/DeviceLink.h"

#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ModAEQtoQTA {

constexpr int FirTaps = 512;
inline const char* const FirNameInput = "Tunora IN";
inline const char* const FirNameOutput = "Tunora OUT";

// Lock state of a channel: bit 0 the EQ (IIR) stage, bit 1 the FIR stage may not be changed.
int16_t AeqChannelAvailable(int16_t& device, int16_t& channel);

// EQ stage (bridge command 30): bypass bit of the channel = value (1 sets, anything else clears).
bool ApplyAeqChannelSetting(int32_t device, int16_t channel, uint8_t value);
void ApplyAeqChannelSettingInput(int16_t device, int16_t channel, uint8_t value);
void ApplyAeqChannelSettingOutput(int16_t device, int16_t channel, uint8_t value);

// FIR stage (bridge command 31): FIR enable bit of the channel = value.
bool ApplyAeqChannelSwitch(int32_t device, int16_t channel, uint8_t value);
void ApplyAeqChannelSwitchInput(int16_t device, int16_t channel, uint8_t value);
void ApplyAeqChannelSwitchOutput(int16_t device, int16_t channel, uint8_t value);

// FIR taps (bridge command 34) for the channel and its linked channels. A FIR correction holds
// no IIR band: the bands an earlier correction left live are switched off, as ApplyAeqIir does.
bool ApplyAeqFir(int32_t device, int16_t channel, const std::array<double, FirTaps>& taps);
// Store the taps into one channel; false when the taps could not be analysed (nothing written).
bool ApplyAeqFirInput(int16_t device, int16_t channel, std::span<const double> taps);
bool ApplyAeqFirOutput(int16_t device, int16_t channel, std::span<const double> taps);
void CopyAeqFirToLinkedInput(int16_t device, int16_t source, int16_t target);
void CopyAeqFirToLinkedOutput(int16_t device, int16_t source, int16_t target);

// PEQ bands (bridge command 33): five bytes a band (type, frequency high, low, Q code, gain
// byte), band 0 first; refused whole when a band's type, Q or gain code is outside its field's
// range. The payload is the channel's whole correction: a band an earlier correction left live
// that this one does not write is switched off (its bypass bit set), so that the amplifier holds
// only the correction the equalizer shows. Each band is written through ModFunc::WritePeqBand:
// the channel window's band controls take it only where its page holds that channel.
bool ApplyAeqIir(int16_t device, int16_t channel, const QByteArray& payload);

// The bands the corrections left live, per device slot and channel, as they were written (type,
// frequency high, low, Q code, gain byte). A band that no longer holds these bytes was changed
// since (in the channel window, by a recall, on the amplifier) and is no correction's any more.
// Kept for the run.
using BandBytes = std::array<uint8_t, 5>;
using ChannelCorrectionBands = std::array<std::optional<BandBytes>, 12>;
extern std::array<std::array<ChannelCorrectionBands, 16>, DeviceLink::Slots> CorrectionBands;

void Reset();

} // namespace ModAEQtoQTA
