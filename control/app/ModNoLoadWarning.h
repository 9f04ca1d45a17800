// The no-load warning of the main window: the tick's supervision of outputs 1 to 4 of the
// device whose channel window is open, and the one message box per loss that names the outputs.
// The small no-load window (FrmPopupNoLoad) with its "Don't show me" box is kept ready, but
// nothing opens it: the warning is the message box.
#pragma once

#include "control/strip/ModSysCheck.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModNoLoadWarning {

using Results = std::array<bool, 4>;
using OutputFlags = std::array<std::array<bool, ModSysCheck::SupervisedOutputs>, ModSysCheck::Slots>;

// The outputs the no-load window names, per device (its opener sets them).
inline OutputFlags PopupFlags{};

void Reset();

// MDIFrmMain.managePopupNoLoad: tells the user, in one message box ("No Load Detected on CH1
// CH3 ", titled "No load"), every output whose no-load state has lasted long enough and who has
// not been told about this loss yet.
void managePopupNoLoad(int16_t device, const Results& results);

// The tick's step for a device whose channel window is open: with detection and the check
// switched on (bit 0 of information byte 176), debounce the four bits and warn; with detection
// but the check off, leave everything as it is; without detection, clear marks and notices.
void SuperviseNoLoad(int16_t device);

// The no-load window: its text ("No load Detected on  CH1 CH3"), its "Don't show me" box (ticked
// when every output it names is told already) and the box's click, which sets or clears the
// outputs' told flag (ModSysCheck::NoLoadWarned) until their load comes back.
QString PopupText(int16_t device);
bool DontShowMe(int16_t device);
void SetDontShowMe(int16_t device, bool on);

} // namespace ModNoLoadWarning
