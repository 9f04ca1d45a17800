// Channel presets (not built yet beyond what their neighbours use).
#pragma once

#include <QString>
#include <cstdint>

namespace ModPresetChannel {

// "Channel preset name = " and the preset name of output channel 8..11 on the channel editor,
// with " (*)" while its preset-changed bit is set.
void ShowChannelPresetName(int16_t device, int16_t channel);

// The channel preset file to load into the channel (a file dialog and its checks); empty when
// none was chosen.
QString CheckChannelPresetFile(int16_t device, int16_t channel);
void LoadChannelPreset(int16_t device, int16_t channel, const QString& file);
void SaveChannelPreset(int16_t device, int16_t channel);

} // namespace ModPresetChannel
