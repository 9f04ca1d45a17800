// No-load supervision of outputs 1 to 4: the debounce of the no-load bits the status poll
// reports, the marks the output blocks and meters show, and whether the user has been told.
// The channel window's meters show the notices through its property store.
#pragma once

#include "amp/DeviceLink.h"

#include <array>
#include <cstdint>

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
inline OutputTable PreviousReading{};
inline OutputTable StatusChanges{};

// One reading (bit 1 = no load) of output o (0..3): true once the no-load state has lasted
// long enough to warn (the 32nd consecutive reading on), on every further reading.
bool DebounceNoLoad(int16_t device, int o, int bit);
// One reading (0, 1, 2) of output o's three-state load status: a new value seen twice in a row
// becomes the status; true once the status changed on more than nine calls in a row.
bool DebounceNoLoadStatus(int16_t device, int o, int reading);

// Shows or hides the no-load notices of output o on the channel window's level meter and, when
// the window shows that output, its channel meter (UCMeterLevel / UCMeterChannel.NoLoadInfoMeter).
void ShowNoLoadNotice(int16_t device, int o, bool show);

// Start-up values of every table.
void Reset();

} // namespace ModSysCheck
