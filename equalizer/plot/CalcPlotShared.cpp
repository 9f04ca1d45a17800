/*
 * Restores the drag marks and impulse-response window values to their declared defaults, and names
 * this namespace to the module-reset macro.
 */
#include "equalizer/plot/CalcPlotShared.h"

#include "platform/ModuleState.h"

namespace CalcPlotShared {

void Reset()
{
    SegCursorDragging = SmoothMagnLineDrag = SmoothPhaseLineDrag = 0;
    DragHoldAeqMagn = DragHoldAeqPhase = 0;
    IrCutWindowStart = -0.02;
    IrCutWindowEnd = 0.1;
    IrPeakTime = 0;
    IrTimeStart = -0.2;
    IrTimeEnd = 1.0;
}

} // namespace CalcPlotShared

QTA_MODULE_RESET(CalcPlotShared);
