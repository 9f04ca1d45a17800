// The colours of the design page's switches and shapes (0x00BBGGRR): on or selected, off, not
// available.
#pragma once

#include <cstdint>

namespace DesignPage {

constexpr uint32_t ColorOn = 0x1CA0FA, ColorOff = 0xA0A0A0, ColorUnavailable = 0x808080;

} // namespace DesignPage
