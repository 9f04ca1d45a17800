#include "control/programs/ModFuncPrograms.h"

#include "control/app/Placeholders.h"

namespace ModFunc {

using Placeholders::Id;
using Placeholders::Reached;

void AlignLinkedChannels(int16_t device) { Reached(Id::AlignLinkedChannels, {device}); }
void SetLevelMeterScale(int model, int16_t device) { Reached(Id::SetLevelMeterScale, {model, device}); }
void ShowThresholdUnits(int model, int16_t device, int channel) { Reached(Id::ShowThresholdUnits, {model, device, channel}); }

} // namespace ModFunc
