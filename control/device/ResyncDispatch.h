// The one door through which the resynchronisation reaches the channel blocks' procedures
// (ModFunc): each block's "...FromDevice" procedure (the block's differing bytes taken from the
// compare copy into the image and the block redrawn, its command not sent while sending is
// suppressed) and the redraw-only "Show..." procedures.
//
// A handler installed here sees every call first and may take it (tests record the calls;
// the programs module takes the latency alignment, which has no block procedure here).
#pragma once

#include <cstdint>
#include <functional>

namespace ResyncDispatch {

enum class Proc {
    // Information block, device-wide.
    SyncAutoswitchFromDevice,             // (device)
    SyncInputSourceFromDevice,            // (device, input)
    SyncSecondSourceFromDevice,           // (device, input)
    SyncThirdSourceFromDevice,            // (device, input)
    SyncNoiseGenEnableFromDevice,         // (device)
    SyncNoiseGenLevelFromDevice,          // (device)
    SyncMasterMuteFromDevice,             // (device)
    SyncStandbyFromDevice,                // (device)
    // Parameter block, per channel: channel codes 0..7 inputs, 8..15 outputs.
    SyncSpeakerDriveFromDevice,           // (device, output 0..7)
    SyncGainFromDevice,                   // (device, code; 16 input master, 17 output master)
    SyncChannelMuteFromDevice,            // (device, channel)
    SyncPolarityFromDevice,               // (device, channel)
    SyncNoiseGateFromDevice,              // (device, input)
    SyncDelayFromDevice,                  // (device, channel)
    SyncCompressorFromDevice,             // (device, channel)
    SyncPeqFromDevice,                    // (device, band 0..11 input / 12..19 output, channel)
    SyncEqBypassFromDevice,               // (device, channel)
    SyncRoutingFromDevice,                // (device, cell 8 x output + input)
    SyncLimiterFromDevice,                // (device, output channel)
    SyncHfLimiterFromDevice,              // (device, output channel)
    SyncLoudnessFilterFromDevice,         // (device, input)
    SyncXoverFromDevice,                  // (device, 0 high-pass / 1 low-pass, output channel)
    SyncFirEnableFromDevice,              // (device, channel)
    SyncXoverModeFromDevice,              // (device, output channel, mode)
    // Redraws only.
    ShowDevicePage,                       // (device)
    ShowChannelPage,                      // (device)
    ShowLockState,                        // (device)
    ShowDelay,                            // (device, channel)
    ShowGroupGain,                        // (device, channel)
    ShowPeqPage,                          // (device, channel, band)
    ShowInputLinks,                       // (device, first, second)
    ShowOutputLinks,                      // (device, first, second)
    ShowChannelNames,                     // (device)
    ShowBridgeMode,                       // (device)
    SendNoiseGate,                        // (device, input): a redraw while sending is suppressed
    AlignLinkedChannels,                  // (device)
};

// Returns true when it handled the call.
using Handler = std::function<bool(Proc proc, int16_t device, int16_t a, int16_t b)>;
inline Handler Installed;

void Run(Proc proc, int16_t device, int16_t a = 0, int16_t b = 0);

void Reset();

} // namespace ResyncDispatch
