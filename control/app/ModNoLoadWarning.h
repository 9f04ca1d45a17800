// The no-load warning of the main window: the tick's supervision of outputs 1 to 4 of the
// device whose channel window is open, and the one notice per loss that names the outputs. The
// notice is its own small window (FrmPopupNoLoad, opened by the main window's view) with a
// "Don't show me" box that keeps it away for those outputs for the rest of the run.
#pragma once

#include "control/strip/ModSysCheck.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModNoLoadWarning {

using Results = std::array<bool, 4>;
using OutputFlags = std::array<std::array<bool, ModSysCheck::SupervisedOutputs>, ModSysCheck::Slots>;

// The outputs the open notice names, per device (set before the notice opens).
inline OutputFlags PopupFlags{};
// Outputs whose notice the user chose not to see again ("Don't show me").
inline OutputFlags Silenced{};

void Reset();

// MDIFrmMain.managePopupNoLoad: tells the user, in one notice, every output whose no-load
// state has lasted long enough, who has not been told about this loss yet and who has not
// silenced it.
void managePopupNoLoad(int16_t device, const Results& results);

// The tick's step for a device whose channel window is open: with detection and the check
// switched on (bit 0 of information byte 176), debounce the four bits and warn; with detection
// but the check off, leave everything as it is; without detection, clear marks and notices.
void SuperviseNoLoad(int16_t device);

// The notice window: its text ("No load Detected on  CH1 CH3"), its "Don't show me" box (ticked
// when every output it names is silenced) and the box's click.
QString PopupText(int16_t device);
bool DontShowMe(int16_t device);
void SetDontShowMe(int16_t device, bool on);

} // namespace ModNoLoadWarning
