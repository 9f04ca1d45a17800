#include "control/settings/ModSettings.h"

#include "control/app/Placeholders.h"

namespace ModSettings {

using Placeholders::Id;
using Placeholders::Reached;

void RefreshFormSettings(int16_t device) { Reached(Id::RefreshFormSettings, {device}); }
void ShowFirmwareUpdate(int16_t device) { Reached(Id::ShowFirmwareUpdate, {device}); }
void ShowBootloader() { Reached(Id::ShowBootloader); }
void ProgramPasswordPrompt(int16_t device) { Reached(Id::ProgramPasswordPrompt, {device}); }

} // namespace ModSettings
