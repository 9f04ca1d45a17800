// The no-load warning of the main window: the tick's supervision of outputs 1 to 4 of the
// device whose channel window is open, and the one message per loss that names the outputs.
#pragma once

#include <array>
#include <cstdint>

namespace ModNoLoadWarning {

using Results = std::array<bool, 4>;

// MDIFrmMain.managePopupNoLoad: tells the user, in one message, every output whose no-load
// state has lasted long enough and who has not been told about this loss yet.
void managePopupNoLoad(int16_t device, const Results& results);

// The tick's step for a device whose channel window is open: with detection and the check
// switched on (bit 0 of information byte 176), debounce the four bits and warn; with detection
// but the check off, leave everything as it is; without detection, clear marks and notices.
void SuperviseNoLoad(int16_t device);

} // namespace ModNoLoadWarning
