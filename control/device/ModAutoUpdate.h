// Resynchronisation of an amplifier whose settings changed without this program (front panel,
// program recall on the amplifier, another control program). The main tick hands over a device
// whose status reply carries change bits; the pass re-reads what changed, brings the images and
// the state record up to date, redraws the windows that show the device with sending
// suppressed (so that nothing is echoed to the amplifier), writes back the few group fields
// that belong to this program's groups and tells a connected auto-equalizer.
//
// A pass applies only blocks it read from this amplifier itself: when the change report has no
// block bit, or a block read fails, the images are left alone and only the program, speaker and
// FIR reads and the redraws run. One pass runs at a time.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModAutoUpdate {

// Colours of the editor's lock buttons (0xBBGGRR).
constexpr uint32_t LockOnColour = 0x0080FF;
constexpr uint32_t LockOffColour = 0xC0C0C0;

// Windows and subsystems the pass redraws or asks; each is skipped until installed.
struct Services {
    std::function<void(bool shown)> showGuiUpdating;              // "GUI updating..........."
    // Channel editor.
    std::function<void(const QString& caption)> setEditorCaption;
    // Tool-bar lock button (4 GUI, 15 panel): text colour, caption (empty: unchanged), tool tip.
    std::function<void(int16_t index, uint32_t colour, const QString& caption, const QString& tip)> setLockButton;
    std::function<void(int16_t device, int16_t output)> showChannelPresetName;
    std::function<bool()> settingsWindowOpen;
    std::function<void(int16_t device)> refreshFormSettings;
    std::function<bool()> autoswitchEditorOpen;
    std::function<void(int16_t device)> refreshFormAutoSwitch;
    std::function<void(int16_t device)> refreshDeviceMeterMutes;
    // Speaker library.
    std::function<void(int16_t device)> readSpeakerLibrary;
    std::function<void(int16_t device)> readChannelCalibration;
    std::function<bool()> speakerWindowOpen;
    std::function<void(int16_t device)> refreshListLibrary;
    std::function<void(int16_t device, int16_t output)> showChannelSpeaker;
    // The equalizer of the device told what changed (1 an enable bit, 2 the mode); true when it
    // answered. Until installed, the bridge's ModInterproc::NotifyDeviceChanged.
    std::function<bool(int16_t device, int16_t value)> notifyEqualizer;
};
inline Services Hooks;

// The main tick hands its change requests to SyncRequested.
void InstallTickHandOver();

// Works on the change request above; leaves SendSuppressFlag clear and the request cleared.
void SyncChangedDevice();
// Device-wide settings, locks and group fields of the information block (sending suppressed).
void RefreshLockState(int16_t& device);
// The channel blocks of the parameter block, block by block (sending suppressed).
void RefreshEditorChannels(int16_t& device);

// The main tick's hand-over: sets the request (flags 1 / 0, the two FIR masks) and runs a pass.
void SyncRequested(int16_t device, int16_t blocks, int16_t programs, int16_t speakers, uint8_t inputFirMask,
                   uint8_t outputFirMask);

void Reset();

} // namespace ModAutoUpdate
