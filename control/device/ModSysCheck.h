// The no-load supervision switch of each device: 1 while the main tick supervises the device's
// outputs for no load, 0 while it clears their no-load state. Connecting sets it from bit 7 of
// the device's system flags (information byte 176).
#pragma once

#include <array>
#include <cstdint>

namespace ModSysCheck {

inline std::array<int16_t, 33> NoLoadSupervision = [] {
    std::array<int16_t, 33> t{};
    t.fill(1);
    t[0] = 0;
    return t;
}();

} // namespace ModSysCheck
