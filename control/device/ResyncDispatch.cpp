/*
 * Hands one resynchronisation request to the matching ModFunc procedure, after offering it to
 * whatever handler is installed. Run drops a request for a slot outside the device range, then
 * asks the handler, and only when that declines does its switch pass on the device and as many of
 * a and b as the procedure takes. The handler is the one piece of shared state here: it stays in
 * force for each later call until it is replaced or Reset empties it.
 */
#include "control/device/ResyncDispatch.h"

#include "platform/ModuleState.h"

#include "control/device/ModVar.h"
#include "control/params/ModFunc.h"

namespace ResyncDispatch {

// What a and b mean depends on proc; a procedure that takes only the device has both dropped
// without notice. Neither is range-checked here, so the caller has to keep to the ranges listed
// beside each Proc.
void Run(Proc proc, int16_t device, int16_t a, int16_t b)
{
    // Checked before the handler is asked, so neither a handler nor a block procedure gets a slot
    // outside 0..DeviceSlots - 1.
    if (device < 0 || device >= ModVar::DeviceSlots)
        return;
    // An empty std::function tests false, and calling one would throw, hence the first test. A
    // handler that returns false can still note the call, because the block procedure then runs as
    // usual.
    if (Installed && Installed(proc, device, a, b))
        return;
    // There is no default: a Proc value added without its own case would do nothing here unless a
    // handler takes it.
    switch (proc) {
    case Proc::SyncAutoswitchFromDevice: ModFunc::SyncAutoswitchFromDevice(device); break;
    case Proc::SyncInputSourceFromDevice: ModFunc::SyncInputSourceFromDevice(device, a); break;
    case Proc::SyncSecondSourceFromDevice: ModFunc::SyncSecondSourceFromDevice(device, a); break;
    case Proc::SyncThirdSourceFromDevice: ModFunc::SyncThirdSourceFromDevice(device, a); break;
    case Proc::SyncNoiseGenEnableFromDevice: ModFunc::SyncNoiseGenEnableFromDevice(device); break;
    case Proc::SyncNoiseGenLevelFromDevice: ModFunc::SyncNoiseGenLevelFromDevice(device); break;
    case Proc::SyncMasterMuteFromDevice: ModFunc::SyncMasterMuteFromDevice(device); break;
    case Proc::SyncStandbyFromDevice: ModFunc::SyncStandbyFromDevice(device); break;
    case Proc::SyncSpeakerDriveFromDevice: ModFunc::SyncSpeakerDriveFromDevice(device, a); break;
    case Proc::SyncGainFromDevice: ModFunc::SyncGainFromDevice(device, a); break;
    case Proc::SyncChannelMuteFromDevice: ModFunc::SyncChannelMuteFromDevice(device, a); break;
    case Proc::SyncPolarityFromDevice: ModFunc::SyncPolarityFromDevice(device, a); break;
    case Proc::SyncNoiseGateFromDevice: ModFunc::SyncNoiseGateFromDevice(device, a); break;
    case Proc::SyncDelayFromDevice: ModFunc::SyncDelayFromDevice(device, a); break;
    case Proc::SyncCompressorFromDevice: ModFunc::SyncCompressorFromDevice(device, a); break;
    // Band first, then channel. ShowPeqPage below takes the same two the other way round, so the
    // arguments can't be copied from one call to the other.
    case Proc::SyncPeqFromDevice: ModFunc::SyncPeqFromDevice(device, a, b); break;
    case Proc::SyncEqBypassFromDevice: ModFunc::SyncEqBypassFromDevice(device, a); break;
    // Here a is a matrix cell, not a channel: output 2 fed from input 3 is 8 x 2 + 3 = 19.
    case Proc::SyncRoutingFromDevice: ModFunc::SyncRoutingFromDevice(device, a); break;
    case Proc::SyncLimiterFromDevice: ModFunc::SyncLimiterFromDevice(device, a); break;
    case Proc::SyncHfLimiterFromDevice: ModFunc::SyncHfLimiterFromDevice(device, a); break;
    case Proc::SyncLoudnessFilterFromDevice: ModFunc::SyncLoudnessFilterFromDevice(device, a); break;
    case Proc::SyncXoverFromDevice: ModFunc::SyncXoverFromDevice(device, a, b); break;
    case Proc::SyncFirEnableFromDevice: ModFunc::SyncFirEnableFromDevice(device, a); break;
    case Proc::SyncXoverModeFromDevice: ModFunc::SyncXoverModeFromDevice(device, a, b); break;
    case Proc::ShowDevicePage: ModFunc::ShowDevicePage(device); break;
    case Proc::ShowChannelPage: ModFunc::ShowChannelPage(device); break;
    case Proc::ShowLockState: ModFunc::ShowLockState(device); break;
    case Proc::ShowDelay: ModFunc::ShowDelay(device, a); break;
    case Proc::ShowGroupGain: ModFunc::ShowGroupGain(device, a); break;
    case Proc::ShowPeqPage: ModFunc::ShowPeqPage(device, a, b); break;
    case Proc::ShowInputLinks: ModFunc::ShowInputLinks(device, a, b); break;
    case Proc::ShowOutputLinks: ModFunc::ShowOutputLinks(device, a, b); break;
    case Proc::ShowChannelNames: ModFunc::ShowChannelNames(device); break;
    case Proc::ShowBridgeMode: ModFunc::ShowBridgeMode(device); break;
    case Proc::SendNoiseGate: ModFunc::SendNoiseGate(device, a); break;
    case Proc::AlignLinkedChannels:
        // The latency alignment belongs to the programs module, which installs a handler.
        break;
    }
}

void Reset()
{
    // Assigning nullptr empties the function, so AlignLinkedChannels does nothing again until a
    // handler is installed anew.
    Installed = nullptr;
}

} // namespace ResyncDispatch

QTA_MODULE_RESET(ResyncDispatch);
