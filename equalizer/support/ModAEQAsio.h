// The sound-card drivers and channels of the auto-equalizer.
//
// Placeholder until the measurement subsystem is built: no driver is listed.
#pragma once

namespace ModAEQAsio {

inline bool VerifyDataReady = false;     // a verify measurement has delivered a result

void LoadAsioDrivers();
void Reset();

} // namespace ModAEQAsio
