#include "control/speakers/ModPresetChannel.h"

#include "control/app/Placeholders.h"

namespace ModPresetChannel {

void ShowChannelPresetName(int16_t device, int16_t channel)
{
    Placeholders::Reached(Placeholders::Id::ShowChannelPresetName, {device, channel});
}

} // namespace ModPresetChannel
