// No-load supervision of outputs 1 to 4: the debounce of the no-load bits the status poll
// reports, the marks the output blocks and meters show, and whether the user has been told.
// The channel window's controls draw through the view hooks (no-ops until installed).
#pragma once

#include "control/device/DeviceLink.h"

#include <array>
#include <cstdint>
#include <functional>

namespace ModSysCheck {

constexpr int Slots = DeviceLink::Slots;
constexpr int SupervisedOutputs = 4;
constexpr int WarnAfter = 30;                 // consecutive no-load pairs before the warning
constexpr int16_t SpeakerDriveNoLoad = 5;     // the speaker-drive code "NO LOAD"

using OutputTable = std::array<std::array<int16_t, SupervisedOutputs>, Slots>;

// 1 when the amplifier reported no-load detection at connection (bit 7 of information byte
// 176); 1 for every slot at start.
inline std::array<int16_t, Slots> NoLoadDetection = [] {
    std::array<int16_t, Slots> t{};
    t.fill(1);
    return t;
}();
inline OutputTable NoLoadMark{};              // 1 while the output counts as having no load
inline OutputTable NoLoadWarned{};            // -1 once the user was told about this loss
inline OutputTable LoadCheckStatus{};         // 0, 1, 2 from the load check
inline OutputTable PreviousBit{};
inline OutputTable NoLoadCount{};

struct Views {
    std::function<int16_t(int16_t device, int o)> getSpeakerDrive;       // code 0..5
    std::function<void(int16_t device, int o)> showSpeakerDrive;         // ModFunc.ShowSpeakerDrive
    // UCMeterLevel(ch).NoLoadInfoMeter on the channel window showing the device
    std::function<void(int16_t device, int ch, bool show)> noLoadInfoLevel;
    // UCMeterChannel.NoLoadInfoMeter
    std::function<void(int16_t device, bool show)> noLoadInfoChannel;
};
inline Views View;

// One reading (bit 1 = no load) of output o (0..3): true once the no-load state has lasted
// long enough to warn (the 32nd consecutive reading on), on every further reading.
bool DebounceNoLoad(int16_t device, int o, int bit);

// Shows or hides the no-load notices of output o on the channel window's level meter and, when
// the window shows that output, its channel meter.
void ShowNoLoadNotice(int16_t device, int o, bool show);

// Start-up values of every table.
void Reset();

} // namespace ModSysCheck
