// Module-level flags and layout words of the block procedures that other modules read too.
#pragma once

#include <cstdint>

namespace ModFunc {

// While set, the routing lines are not drawn (the device page refresh draws them once after
// its 64 cells).
inline int16_t RoutingDrawSuppressFlag = 0;
// While set, the per-model meter and threshold procedures skip their window-open test.
inline int16_t UnitRefreshFlag = 0;
// While set, the threshold-unit procedures of models 32, 33, 34, 36, 40 and 41 redraw only the
// channel meter.
inline int16_t UnitMeterOnlyFlag = 0;
// Travel of the limiter page's thumbs in twips (bottom 2360 full band, 1770 dual band).
inline int16_t LimiterThumbTop = 390;
inline int16_t LimiterThumbBottom = 2360;

// Every flag and word above back to its start value.
void Reset();

} // namespace ModFunc
