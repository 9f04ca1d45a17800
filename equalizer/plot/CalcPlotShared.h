// Values the calculation plots share with the pages around them: the marks that a marker is
// held (the design page keeps its grid selection while one is set), and the impulse-response
// window and its time bounds (kept with the measurement page, dragged on the time plot).
#pragma once

#include <cstdint>

namespace CalcPlotShared {

// -1 while held, 0 otherwise (one for all plots).
inline int16_t SegCursorDragging = 0;
inline int16_t SmoothMagnLineDrag = 0;
inline int16_t SmoothPhaseLineDrag = 0;
inline int16_t DragHoldAeqMagn = 0;
inline int16_t DragHoldAeqPhase = 0;

// The window applied to the impulse response, its peak and the response's first and last time
// (seconds).
inline double IrCutWindowStart = -0.02;
inline double IrCutWindowEnd = 0.1;
inline double IrPeakTime = 0;
inline double IrTimeStart = -0.2;
inline double IrTimeEnd = 1.0;

void Reset();

} // namespace CalcPlotShared
