// The orderly end of the control program when the user closes the main window: after a Yes
// (taken as given when the system ends the program), the announce listener stops, the
// connected equalizers end, open monitoring logs are flushed, the group marks are cleared in
// the amplifiers, calibrations read, every on-line amplifier gets the end-of-session command,
// the links close and the session is saved.
#pragma once

#include <cstdint>

namespace ModShutdown {

// The main window's query before it closes: true when the program is to end now (the steps
// have run), false when the user kept it open.
bool QueryUnload();

// The desktop session ends (a logout, which another program may still cancel): what the
// shutdown saves is saved now (the open monitoring logs written out and closed, the session
// files), and the program goes on; the next tick of a logging device starts its new log.
void SaveForSessionEnd();

} // namespace ModShutdown
