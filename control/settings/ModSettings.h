// The settings, password and firmware update windows (not built yet beyond what their
// neighbours use): the windows other subsystems open or refresh.
#pragma once

#include <cstdint>

namespace ModSettings {

// The settings window reloaded from the device's images.
void RefreshFormSettings(int16_t device);
// The firmware update window, modal, for the device.
void ShowFirmwareUpdate(int16_t device);
// The firmware loader window, modal, for ModAnnounce::LoaderDeviceIp / LoaderDeviceUid.
void ShowBootloader();
// The program password prompt, modal, for the device the channel editor shows.
void ProgramPasswordPrompt(int16_t device);

} // namespace ModSettings
