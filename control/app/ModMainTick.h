// The main polling tick, the body of the main window's 100 ms timer: keeps the windows locked
// while an auto-equalizer is connected, opens the firmware update window for an amplifier that
// was refused for old firmware, polls every listed on-line amplifier with the status command,
// keeps the reply (DeviceStatusReply) and hands it on - monitoring temperatures, the
// resynchronisation of changed blocks, calibration mode, group and meter window meters, preset
// marks, the channel window's status, meters and no-load supervision - and checks that group
// members are in step with their group.
//
// The window calls TimerVuMeterTimer from its timer and re-arms it with the interval returned.
// Services of other subsystems are reached through the hooks below (no-ops until installed).
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModMainTick {

constexpr int TickIntervalMs = 100;

// What the tick hands to the resynchronisation of a device that reported changes.
struct SyncRequest {
    int16_t device = 0;
    int16_t infoParam = 0;       // 1: information and parameter blocks changed (0x02)
    int16_t programs = 0;        // 1: stored programs or speaker library changed (0x04)
    int16_t calibration = 0;     // 1: the same and the active output calibrations (0x10)
    uint8_t inputFirMask = 0;    // bit c: FIR taps of input c changed
    uint8_t outputFirMask = 0;   // bit o: FIR taps of output o changed
};

struct TickServices {
    // Device windows.
    std::function<void(int16_t device)> showDeviceLed;
    std::function<void(int16_t device, int16_t shown)> refreshDeviceWindowState;   // -1 show, 0 hide
    std::function<void(int16_t disable)> enableAllWindows;                         // -1 disable, 0 enable
    // ModAutoUpdate.SyncChangedDevice with the values the tick hands over.
    std::function<void(const SyncRequest& request)> syncChangedDevice;
    // The bridge: the connected flag of any equalizer, its per-client flags (1..32) and its clear.
    std::function<bool()> equalizerConnected;
    std::function<bool(int client)> clientConnected;
    std::function<void()> clearEqualizerConnected;
    // FwUpdateDemo, shown modally for FirmwareDeviceIndex.
    std::function<void(int16_t device)> showFirmwareUpdate;
    // ModPresetChannel.ShowChannelPresetName(device, channel 8..11).
    std::function<void(int16_t device, int channel)> showChannelPresetName;
    // The channel window's LabelStatusEdit (caption, fore colour) and LabelNGenFix(c).
    std::function<void(int16_t device, const QString& caption, uint32_t colour)> statusText;
    std::function<void(int16_t device, int c, const QString& caption)> signalType;
    // The group window's LabelChnSync(slot) of group g (created when it does not exist).
    std::function<void(int group, int channelSlot, const QString& caption, uint32_t colour)> showChnSync;
};
inline TickServices Services;

// State of the tick (-1 / 0 flags).
inline int16_t WindowsLockedFlag = 0;
inline int16_t FirmwareDeviceIndex = 0;

constexpr uint32_t OnlineColour = 0x00FF00;
constexpr uint32_t OfflineColour = 0xE0E0E0;
constexpr uint32_t OutOfStepColour = 0x0000FF;
constexpr uint32_t InStepColour = 0xC0C0C0;

// One pass of the tick; the interval to re-arm the timer with (always 100 ms).
int TimerVuMeterTimer();

// True while the tick must not poll: a hold flag of a dialog, an operation or a connection is
// set, or a device transaction (or its failure box) is running.
bool TickHeld();

// Parts of a pass, for the callers that need one of them alone.
void LockWindowsForEqualizer();
void PollDevice(int16_t device);
// The caption of LabelNGenFix(c) of a device from its kept status.
QString SignalTypeCaption(int16_t device, int c);
// Whether group member channelSlot (input c of device) differs from its group g.
bool MemberOutOfStep(int group, int16_t device, int c);
void CheckGroupStep(int16_t device);

// Start-up values of the tick's state.
void Reset();

} // namespace ModMainTick
