/*
 * Opens the settings, password, program lock and firmware windows modally. Each opener that takes
 * a device ignores an invalid slot. It then holds ModRxTx::LinkBusyFlag through a FlagScope for as
 * long as the window is up, and calls the registered WindowHost. Where the host method takes no
 * argument, the window's parameters are left in module variables or in Editor beforehand.
 */
#include "control/settings/ModSettings.h"

#include "control/app/FlagScope.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/settings/PasswordPrompts.h"
#include "control/settings/SettingsEditor.h"
#include "platform/ModuleState.h"

namespace ModSettings {

void ShowSettings(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    // Announces wait while the window is open; the main tick keeps polling, and reported
    // changes refresh the window.
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    const FlagScope open(ModCommon::SettingsWindowOpen);
    // The host's ShowSettings carries no device, so the editor must be loaded first; it is emptied
    // only after the modal call has returned.
    Editor.FormLoad(device);
    Windows.Call(&WindowHost::ShowSettings);
    Editor.Close();
}

void RefreshFormSettings(int16_t device)
{
    if (ModCommon::SettingsWindowOpen != 0)
        Editor.RefreshFormSettings(device);
}

void AmpFreqItemSelected(int16_t item)
{
    // The editor does not test for an open window itself, and a choice there is sent to the
    // amplifier at once, so a late menu choice must stop here.
    if (ModCommon::SettingsWindowOpen != 0)
        Editor.AmpFreqItemSelected(item);
}

void ShowPasswordPrompt(int16_t device, int16_t mode, int left, int top)
{
    if (!ModDevice::ValidSlot(device))
        return;
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    PasswordPrompts::PromptDevice = device;
    PasswordPrompts::PwdPromptMode = mode;
    PasswordPrompts::PasswordPromptPos = {left, top};
    Windows.Call(&WindowHost::ShowPasswordPrompt);
}

void ShowProgramLocks(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    Windows.Call(&WindowHost::ShowProgramLocks, device);
}

void ProgramPasswordPrompt(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    Windows.Call(&WindowHost::ShowProgramPassword, device);
}

void ShowFirmwareUpdate(int16_t device)
{
    if (!ModDevice::ValidSlot(device))
        return;
    // While the window is open no announce is taken and a lost link shows no box: the update
    // takes the amplifier off-line on purpose.
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    const FlagScope firmware(ModCommon::FirmwareUpdateShown);
    FirmwareUpdateDevice = device;
    Windows.Call(&WindowHost::ShowFirmwareUpdate);
}

void ShowBootloader()
{
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    Windows.Call(&WindowHost::ShowBootloader);
}

void Reset()
{
    FirmwareUpdateDevice = 0;
    Editor.Close();
}

} // namespace ModSettings

QTA_MODULE_RESET(ModSettings);
