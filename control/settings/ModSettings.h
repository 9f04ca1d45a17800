// The settings, password and firmware windows as the rest of the program opens them: each entry
// point raises the flags its window needs (announces held off, no communication box during a
// firmware update, the settings window refreshed by reported changes), opens the window
// modally through the window host and returns when it has closed. The windows' logic is in
// SettingsEditor, PasswordPrompts, ProgramLocksEditor and FirmwareUpdate.
#pragma once

#include "platform/ViewSlot.h"

#include <cstdint>

namespace ModSettings {

// The modal windows, opened by the main window's host object; each returns when it closed.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    virtual void ShowSettings() {}               // FrmSettings, for ModSettings::Editor's device
    virtual void ShowPasswordPrompt() {}         // FrmPwd, for PasswordPrompts::PwdPromptMode
    virtual void ShowProgramLocks(int16_t device) {}
    virtual void ShowProgramPassword(int16_t device) {}
    virtual void ShowFirmwareUpdate() {}         // FwUpdateDemo, for FirmwareUpdateDevice
    virtual void ShowBootloader() {}             // FrmBootloader, for ModAnnounce::LoaderDeviceIp
};
inline ViewSlot<WindowHost> Windows{"SettingsWindows"};

// The device the firmware update window updates.
inline int16_t FirmwareUpdateDevice = 0;

// The settings window for the device (the channel editor's tool bar).
void ShowSettings(int16_t device);
// The settings window reloaded from the device's images after the amplifier reported changes;
// only when it is open for that device.
void RefreshFormSettings(int16_t device);
// The boost frequency chosen from the main window's generic menu (owner 21).
void AmpFreqItemSelected(int16_t item);

// The lock prompt: GUI lock (mode 0), administrator login (1) or panel lock (10) of the device,
// placed at (left, top) twips.
void ShowPasswordPrompt(int16_t device, int16_t mode, int left, int top);
// The program locks editor before the device's program is exported (administrator only).
void ShowProgramLocks(int16_t device);
// The program password prompt, for the device whose current program is locked.
void ProgramPasswordPrompt(int16_t device);

// The firmware update window for a listed device.
void ShowFirmwareUpdate(int16_t device);
// The firmware loader window for ModAnnounce::LoaderDeviceIp / LoaderDeviceUid.
void ShowBootloader();

void Reset();

} // namespace ModSettings
