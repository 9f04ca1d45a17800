// The orderly end of the control program when the user closes the main window: after a Yes,
// the announce listener stops, open monitoring logs are flushed, the group marks are cleared in
// the amplifiers, calibrations read, every on-line amplifier gets the end-of-session command,
// the links close and the session is saved.
#pragma once

#include <cstdint>
#include <functional>

namespace ModShutdown {

struct ShutdownSteps {
    std::function<void()> stopAnnounceListener;
    std::function<void()> closeMonitorWindow;
    std::function<void(int16_t device)> readChannelCalibration;
    std::function<void()> saveSession;
    std::function<void()> stopTicks;            // no device poll once the user has said Yes
};
inline ShutdownSteps Steps;

// The main window's query before it closes: true when the program is to end now (the steps
// have run), false when the user kept it open.
bool QueryUnload();

void Reset();

} // namespace ModShutdown
