#include "control/speakers/ModPresetChannel.h"

#include "control/app/Placeholders.h"

namespace ModPresetChannel {

void ShowChannelPresetName(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::ShowChannelPresetName, {device, channel});
}

QString CheckChannelPresetFile(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::CheckChannelPresetFile, {device, channel});
    return {};
}

void LoadChannelPreset(int16_t device, int16_t channel, const QString& file)
{
    Placeholders::Reached(Placeholders::Id::LoadChannelPreset, {device, channel}, file);
}

void SaveChannelPreset(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::SaveChannelPreset, {device, channel});
}

} // namespace ModPresetChannel
