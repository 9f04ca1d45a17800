// The equalizer engine's results as the plots, the cut window, the range checks and the project
// writer read them: every trace array (phases in degrees, the raw radians kept beside them), the
// per-trace value extremes in 10..22000 Hz for the automatic plot ranges, the peak and automatic
// cut windows, the FIR and IIR results, the proposed correction bands, and the flags of what is
// new since the plots were last updated. Process-wide; one delivery is taken in by TakeIn, which
// draws nothing and tells the page what to refresh.
#pragma once

#include "equalizer/plot/CurveValues.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

class AeqEngine;
namespace Aeq {
struct Results;
}

namespace AeqTraceData {

using Trace = std::vector<double>;

// The response's own family, the longest (a circle of up to 2^20 points): kept as the plots'
// curves keep their values, so that the measurement plots share it instead of copying it.
inline CurveValues IrTime, IrTimeLin, IrTimeDb, IrFreqLin, IrFreqLog, IrMagn, IrPhase, IrPhaseUnWr, IrGroupDly;
inline Trace IrCTime, IrCTimeLin, IrCTimeDb, DesignFreqLin, DesignFreqLog, IrCFreqLin, IrCFreqLog;
inline Trace IrCMagn, IrCPhase, IrCPhaseUnWr, IrCGroupDly, IrCPhaseRad;
inline Trace IrCsMagn, IrCsPhase, IrCsPhaseUnWr, IrCsGroupDly, IrCsPhaseRad;
inline Trace TargetMagn, PostEqMagn, TargetPostEqMagn;
inline Trace AeqTime, AeqTimeLin, AeqTimeDb, AeqMagn, AeqPhase, AeqPhaseUnWr, AeqGroupDly, AeqPhaseRad;
inline Trace IrCEqTime, IrCEqTimeLin, IrCEqTimeDb, IrCEqMagn, IrCEqPhase, IrCEqPhaseUnWr, IrCEqGroupDly, IrCEqPhaseRad;
inline Trace IrCsEqMagn, IrCsEqPhase, IrCsEqPhaseUnWr, IrCsEqGroupDly, IrCsEqPhaseRad;
inline Trace IrCWinTime, IrCWin;
inline Trace AeqScaleMagn, AeqScalePhase, AeqFirTaps;
inline Trace CorrBandFreqMagn, CorrBandAmountMagn, CorrBandWidthMagn;
inline Trace CorrBandFreqPhase, CorrBandAmountPhase, CorrBandWidthPhase;
inline std::vector<int32_t> AeqIirFreq, AeqIirGain, AeqIirQ;

// Extremes per slot: magnitude slots 0 IR, 1 IR-C, 2 IR-S, 3 IR-CS, 4 Target, 5 AEQ,
// 6 IR-C Equalized, 7 PostEQ, 8 Target + PostEQ, 9 IR-CS Equalized; phase slots 0 IR, 1 IR-C,
// 2 IR-S, 3 IR-CS, 4 AEQ, 5 IR-C Equalized.
inline std::array<double, 10> MagnRangeMax{}, MagnRangeMin{};
inline std::array<double, 6> UnWrRangeMax{}, UnWrRangeMin{}, GroupDlyRangeMax{}, GroupDlyRangeMin{};

inline double IrTimeFirst = 0, IrTimeLast = 0, MisTimeFirst = 0, MisTimeLast = 0;
inline double IrCutWinStart = 0, IrCutWinEnd = 0, IrPeakTime = 0;
inline int32_t PeakIndex = 0;
struct AutoWindow {
    double startMode0 = 0, endMode0 = 0, startMode1 = 0, endMode1 = 0, taper = 0;
};
inline AutoWindow AutoIrWin;
inline double FirLatencyMs = 0, FirValue = 0;

// What is new since the plots were last updated (cleared by the plot update).
struct NewFlags {
    bool ir = false, irC = false, irCWin = false, irCs = false, target = false, postEq = false,
         targetPostEq = false, aeq = false, iir = false;
};
inline NewFlags New;
inline bool IrWinDragged = false;

// The page's settings the intake follows.
struct IntakeSettings {
    int aeqMode = 0;          // AEQ mode 0 or 1
    int correctionType = 0;   // 0 FIR, 1 IIR, 2 FIR and IIR
    bool windowAuto = true;   // the automatic cut window is on
    double manualStart[2] = {-0.005, -0.002}, manualEnd[2] = {0.3, 0.01};  // s, per mode
    int taper = 25;           // percent
    bool magnAutoRange = false, magnAutoBands = false, phaseAutoRange = false, phaseAutoBands = false;
    bool phaseCorrectionOn = false;
    bool firAutoLatency = false, firMinPhase = false, firLinearPhase = false;
};

// The engine's values beside its arrays that the intake reads.
struct CorrectionProposal {
    double autoMinFrequency = 0, autoMaxFrequency = 0;
    std::vector<std::array<double, 3>> bands;  // Hz, fraction, octaves
};
struct WindowProposal {
    double autoStart[2] = {0, 0}, autoEnd[2] = {0, 0};
    double autoTaper = 0;
};

// What the page has to refresh after a delivery (its texts, grids, lines and plot histories).
struct IntakeOutcome {
    bool viewsReset = false;             // time and magnitude views reset: the zoom histories restart
    bool autoWindowApplied = false;      // the automatic cut window is shown (ApplyAutoIrCutWindow)
    std::optional<QString> latencyText;  // the latency box's new text
    std::optional<std::array<double, 2>> magnRange, phaseRange;  // the correction ranges, Hz
    bool magnBands = false, phaseBands = false;  // the band grids are rebuilt
};

// One delivery. 'latencyText' is what the latency box holds now.
IntakeOutcome TakeIn(const Aeq::Results& r, const WindowProposal& window, const CorrectionProposal& magnitude,
                     const CorrectionProposal& phase, const IntakeSettings& settings, const QString& latencyText);
IntakeOutcome TakeIn(const AeqEngine& engine, const IntakeSettings& settings, const QString& latencyText);

// The latency box's new text for the engine's latency, or nothing when the box already holds
// that number (a text that is no number counts as different).
std::optional<QString> LatencyTextFor(const QString& current, double latencyMs);

// One row of the IIR result list: frequency (Hz), gain code 0..60 and Q code 0..100.
struct IirRow {
    int32_t freq = 0, gain = 0, q = 0;
};
constexpr int MaxIirRows = 50;
// The IIR results as the list shows them: at most 50 rows. The arrays are clamped in place
// first (frequency 20..20000 Hz, gain code 0..60, Q code 0..100), so that what is sent and
// stored is what the list shows.
std::vector<IirRow> IirResultRows();

// One deferred plot update: the traces to register as (slot, PlotType) in the measurement and
// in the design plots, whether the IIR list is rebuilt; the phase and group-delay ranges are
// set again when a new response came. Clears the new-result flags and the drag flag.
struct PlotUpdate {
    std::vector<std::pair<int, int>> measure, design;
    bool iirList = false;
};
PlotUpdate TakeNewTraces();

// Every array one element 0, the accumulators at their start values, nothing new.
void Reset();

} // namespace AeqTraceData
