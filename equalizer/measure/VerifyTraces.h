// The verify computation: the last verify capture run through the equalizer engine with the
// settings of the stored correction the listen page read last, kept as the "After" traces, and
// the verify plots' ranges set from them. On a failure a box says at which step and the
// earlier traces stay.
#pragma once

#include "platform/ViewSlot.h"
#include "platform/aeq/AeqSettings.h"

#include <vector>

namespace VerifyTraces {

using Trace = std::vector<double>;

// The "After" traces (phases in degrees).
inline Trace VerIrCTime, VerIrCTimeLin, VerIrCTimeDb, VerFreqLin, VerFreqLog;
inline Trace VerIrCMagn, VerIrCPhase, VerIrCPhaseUnWr, VerIrCGroupDly;
inline Trace VerIrCsMagn, VerIrCsPhase, VerIrCsPhaseUnWr, VerIrCsGroupDly;

// What the listen page keeps of the stored correction it shows, as far as the verify needs it:
// its settings and its "Before" and "Equalized" traces.
struct ListenCorrection {
    int aeqMode = 0;
    int correctionType = 0;  // 0 FIR, 1 IIR, 2 FIR and IIR
    double firLatency = 0;   // s
    IrWindowSettings window;
    SmoothSettings smoothMagnitude, smoothPhase;
    Trace irCTime{0.0}, irCEqTime{0.0};
    Trace irCPhaseUnWr, irCsPhaseUnWr, irCEqPhaseUnWr, irCsEqPhaseUnWr;
};
inline ListenCorrection Listen;

// The three verify plots of the LISTEN page (its window): the traces registered again (drawing
// off while they are, then on, so every plot draws once) with fresh undo stacks.
class PlotsView {
public:
    virtual ~PlotsView() = default;
    virtual void RegisterVerifyTraces() {}
};
inline ViewSlot<PlotsView> Plots{"UCPlotVerify1"};

// The computation the IR page's verify button runs (MeasurePage::UseVerifyComputation); true
// when the traces were computed and handed to the verify plots. A failure leaves the plots
// drawing what they drew.
bool ComputeVerifyTraces();

// The "After" traces back to one point (no data), the listen correction kept.
void ClearTraces();

void Reset();

} // namespace VerifyTraces
