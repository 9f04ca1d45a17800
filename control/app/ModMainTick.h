// The main polling tick, the body of the main window's 100 ms timer: keeps the windows locked
// while an auto-equalizer is connected, opens the firmware update window for an amplifier that
// was refused for old firmware, polls every listed on-line amplifier with the status command,
// keeps the reply (DeviceStatusReply) and hands it on - monitoring temperatures, the
// resynchronisation of changed blocks, calibration mode, group and meter window meters, preset
// marks, the channel window's status, meters and no-load supervision - and checks that group
// members are in step with their group.
//
// The window calls TimerVuMeterTimer from its timer and re-arms it with the interval returned.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModMainTick {

constexpr int TickIntervalMs = 100;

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
