// The monitoring plot's trace selection, kept in the session file "\tmpLogPrj.prj": which of
// the 12 traces are shown and where, the four protection traces, and the two selectors.
#pragma once

#include <array>
#include <cstdint>

namespace ModMonitoring {

struct TraceSelection {
    std::array<int16_t, 12> Visible{};
    std::array<int16_t, 12> Position{};
    std::array<int16_t, 4> Protection{};
    int16_t Selector = 0;
    int16_t StandbySelector = 0;
};
inline TraceSelection MonitoringTraceSelection{};

} // namespace ModMonitoring
