// What the device list, the session and connecting need of amplifier monitoring: the per-device
// monitoring and log flags, the monitoring plot's trace selection (both kept in the session)
// and whether the monitoring window is open. The monitoring windows install the hooks; each
// is a no-op until then.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace ModMonitoring {

struct DeviceMonitoring {
    int16_t Enabled = 0;     // -1 the monitoring tick polls the device
    int16_t LogOpen = 0;     // -1 the device's log file is open
};
inline std::array<DeviceMonitoring, 33> MonitoringState{};

struct TraceSelection {
    std::array<int16_t, 12> Visible{};
    std::array<int16_t, 12> Position{};
    std::array<int16_t, 4> Protection{};
    int16_t Selector = 0;
    int16_t StandbySelector = 0;
};
inline TraceSelection MonitoringTraceSelection{};

inline int16_t MonitorWindowOpen = 0;    // -1 while the monitoring window is loaded

struct Services {
    std::function<void(int16_t device)> flushLogFile;
    std::function<void()> closeMonitorWindow;        // unloads the window
    std::function<void(int16_t device)> printMonitoring;
};
inline Services Hooks;

} // namespace ModMonitoring
