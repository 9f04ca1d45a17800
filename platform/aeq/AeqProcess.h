// The equalizer's processing as one pipeline of stages over plain values: the impulse response,
// its cut window, smoothing, target, and the correction (range, bands, IIR and FIR design, the
// corrected responses). A room's correction is designed from at least a sixth of an octave
// (power-averaged), whatever smoothing the page shows; a loudspeaker's from its response as shown. Each stage keeps its output, so a change of settings recomputes from the
// first stage it touches. The engine objects (AeqEngine, and the calibration engine) run it on a
// worker thread; AeqCli and the benchmark run it directly.
#pragma once

#include "platform/aeq/AeqIir.h"
#include "platform/aeq/AeqParams.h"
#include "platform/aeq/AeqSignal.h"

#include <complex>
#include <span>
#include <vector>

namespace Aeq {

// Stages, as bits of a recompute mask (a stage recomputes everything after it too).
enum Stage : unsigned {
    StageIr = 1,
    StageWindow = 2,
    StageSmooth = 4,
    StageTarget = 8,
    StageCorrection = 16,
    AllStages = 31,
};

// The automatic cut windows and the window in force.
struct WindowResult {
    double autoStart[2] = {-0.005, -0.002};  // s, AEQ mode 0 and mode 1
    double autoEnd[2] = {0.3, 0.01};
    int autoTaper = 25;                      // percent
    double start = 0, end = 0;               // the window used, s
    int taper = 25;
};

// Whether a correction's range holds any frequency: the automatic range always does, a manual
// one when both its ends are numbers and its upper end lies above its lower (the design page
// forms 1000 .. 1000 Hz on purpose when one end is typed past the other). A kind whose range
// holds none corrects nothing, as if it were switched off: no proposed bands, no weight in the
// FIR or the IIR bands; never another range in its place.
bool RangeHoldsFrequencies(const CorrectionParams& c);

struct CorrectionResult {
    double autoMinFrequency = 300, autoMaxFrequency = 8000;  // Hz, the proposed range
    std::vector<CorrectionBandParams> bands;                 // proposed bands, 1 .. 10
};

// One response in the frequency domain on an x grid (Hz and log10 Hz).
struct FreqTrace {
    std::vector<double> magnitude, phase, unwrapped, groupDelay;  // dB, rad, rad, ms
};
struct TimeTrace {
    std::vector<double> time, linear, db;  // s, amplitude, dB
};

struct Results {
    // what this run computed (families not computed keep the values of an earlier run)
    bool irValid = false, irCValid = false, irCsValid = false, targetValid = false, postEqValid = false,
         targetPostEqValid = false, aeqValid = false, aeqScaleMagnValid = false, aeqScalePhaseValid = false;

    TimeTrace ir;
    std::vector<double> irFreqLin, irFreqLog;
    FreqTrace irFreq;
    int irPeakIndex = 0;
    WindowResult window;

    TimeTrace irC;
    std::vector<double> designFreqLin, designFreqLog;  // the design grid (also the IR-C grid)
    FreqTrace irCFreq, irCsFreq;

    // the target at the level the correction leaves the response (the correction stage moves it
    // there: bands alone cannot change the overall level, taps turned down to hold the boost limit
    // lower it), so that the corrected response sits on it
    std::vector<double> targetMagn, postEqMagn, targetPostEqMagn;

    TimeTrace aeq, irCEq;
    FreqTrace aeqFreq, irCEqFreq, irCsEqFreq;
    std::vector<double> aeqScaleMagn, aeqScalePhase;
    std::vector<double> firTaps;
    std::vector<int> iirFreq, iirGain, iirQ;
    int firValue = 0;          // FIR latency in samples at 48 kHz
    double firLatencyMs = 0;
    CorrectionResult magnitudeCorrection, phaseCorrection;
};

class Processor {
public:
    Processor();

    // Whether runs make the families only plots show (the response's time and bin families, the
    // cut's, the correction's own and applied responses) beside what the design takes; a caller
    // that wants the bands and taps alone (AeqCli) turns them off before SetIr and leaves them
    // unmade, with irValid and irCValid false. On by default.
    void SetPlotFamilies(bool on) { plotFamilies_ = on; }

    // The response to design for (a stored response: Hz, dB, degrees). Marks every stage.
    void SetIr(std::span<const double> frequency, std::span<const double> magnitudeDb, std::span<const double> phaseDeg);
    bool HasIr() const { return !circle_.empty(); }

    // Recomputes the stages in 'stages' (and those after the first of them) with 'params', writing
    // their families into 'out' and setting their valid flags; the other families are left as
    // they are; no stage after 'through' runs. Returns the stages computed.
    unsigned Run(const AeqParams& params, unsigned stages, Results& out, unsigned through = StageCorrection);

private:
    void RunIr(Results& out);
    void RunWindow(const AeqParams& p, Results& out);
    void RunSmooth(const AeqParams& p, Results& out);
    void RunTarget(const AeqParams& p, Results& out);
    // The correction in its stages: ranges, plan (weights, ceiling, desired response), IIR bands,
    // FIR taps, and the responses with the correction applied.
    void RunCorrection(const AeqParams& p, Results& out);
    struct CorrectionRanges;
    struct CorrectionPlan;
    struct IirPart;
    struct FirPart;
    CorrectionRanges CorrectionRangesFor(const AeqParams& p, Results& out) const;
    CorrectionPlan PlanCorrection(const AeqParams& p, const CorrectionRanges& r, Results& out) const;
    IirPart FitIirBands(const AeqParams& p, const CorrectionRanges& r, const CorrectionPlan& plan, Results& out) const;
    FirPart DesignFirTaps(const AeqParams& p, const CorrectionPlan& plan, const IirPart& iir, Results& out) const;
    void CorrectionResponses(const CorrectionPlan& plan, const IirPart& iir, const FirPart& fir, Results& out) const;
    // The smoothed response's phase less its minimum phase and its delay (rad on the grid).
    std::vector<double> ResidualExcessPhase(double low, double high) const;

    bool plotFamilies_ = true;
    std::vector<double> circle_;  // the impulse response, time 0 (the peak) at index 0
    // its spectrum as the stored response gave it, until the response's stage has taken it (the
    // stage needs no transform of its own then)
    std::vector<std::complex<double>> circleSpectrum_;
    int peak_ = 0;                // peak position in samples on the time axis
    WindowResult window_;
    // IR-C on its circle
    int cutLength_ = 0;
    std::vector<std::complex<double>> cutSpectrum_;
    std::vector<double> cutSmoothMagnitude_, cutSmoothPhase_;  // bins, linear / unwrapped rad
    // the smoothed response's excess phase on the grid (its phase less its minimum phase), made
    // when a correction first asks for it after the smoothing
    mutable std::vector<double> excessPhase_;
    int cutFirstSample_ = 0;
    std::vector<double> cutSamples_;
    std::vector<double> grid_;
    std::vector<double> responseDb_;       // IR-CS magnitude on the grid
    std::vector<double> designDb_;         // the response the correction is designed for
    std::vector<double> targetDb_, postDb_;
    double level_ = 0;
};

// Makes ready before the first design what it would otherwise set up while a user waits: the FFT
// plans and this thread's buffers of the sizes a design takes, the memory it works in (touched
// once, so that its pages are there), and the threads the FIR design's latencies are tried on side
// by side, each with its own buffers and memory; with longResponses, for a stored response of
// 2^19 points too (its inverse transform, and the memory such a design works in). The engines
// call it on their worker thread as they start; a program that designs once and ends has no use
// for it.
void PrepareDesigns(bool longResponses = false);

// Automatic cut windows of an impulse response on its circle (peak at 0).
WindowResult AutoWindows(std::span<const double> circle);

// The window in force for the settings and the AEQ mode.
void WindowInForce(const IrWindowParams& params, int mode, WindowResult& window);

// The target's shape before its level is set: base, segments and PEQ points, on 'grid'. The
// automatic base follows the tilt of 'responseDb' between lowHz and highHz.
std::vector<double> TargetShape(const TargetParams& target, std::span<const double> grid,
                                std::span<const double> responseDb, double lowHz, double highHz);
// The sum of the enabled PEQ points on 'grid'.
std::vector<double> PointsCurve(std::span<const PeqPointParams> points, std::span<const double> grid);

// The correction range an engine proposes for a response (dB on 'grid'): where the loudspeaker
// plays, from its low to its high roll-off, found on the response averaged over half an octave
// from the outside in, so that a notch inside the band does not end it.
void AutoRange(std::span<const double> grid, std::span<const double> responseDb, int mode, double& low, double& high);
// The loudspeaker's roll-offs: the outermost frequencies where the response, averaged over half an
// octave, comes within 'dropDb' of its level between 200 Hz and 2 kHz (and stays so for a sixth of
// an octave inward). 0 / infinity where it plays at 20 Hz / 20 kHz already (no roll-off there);
// 20 Hz / 20 kHz where it never comes that near.
void RollOffs(std::span<const double> grid, std::span<const double> responseDb, double dropDb, double& low, double& high);
// The highest gain (dB) a correction may have at each grid point: 'maxBoost' between the
// loudspeaker's roll-offs, 0 dB beyond them (a boost there only drives the driver harder),
// rising over a third of an octave inside them.
std::vector<double> BoostCeiling(std::span<const double> grid, std::span<const double> responseDb, double maxBoost);
// A wanted correction whose boosts are kept broad: a boost narrower than a third of an octave (a
// dip at this microphone, a peak a step away) is held to the broad boost around it plus 2 dB;
// cuts are left as they are.
std::vector<double> BroadBoosts(std::span<const double> grid, std::span<const double> wantedDb);
// The largest amount (dB) by which FIR taps and IIR bands together pass a ceiling given on
// 'grid', on the exact response at bins 0.73 Hz apart (the taps' own response, the amplifier's
// bells at 96 kHz).
double CorrectionExcess(std::span<const double> taps, std::span<const AeqIir::Band> bands, std::span<const double> grid,
                        std::span<const double> ceilingDb);
// Weight 0 .. 1 of the correction at each grid point: the range with its flanks and the bands'
// amounts.
std::vector<double> CorrectionWeight(std::span<const double> grid, double low, double high,
                                     std::span<const CorrectionBandParams> bands);
// Up to ten bands where the wanted correction should be held back (dips deeper than the boost
// allows, narrow deep dips); one neutral band when there is none.
std::vector<CorrectionBandParams> ProposeBands(std::span<const double> grid, std::span<const double> wantedDb, double low,
                                               double high, double maxBoost);
// Up to ten bands where the phase correction should be held back: the residual excess phase
// ('excessRad', delay removed) turns faster than a full turn an octave; one neutral band when
// there is none.
std::vector<CorrectionBandParams> ProposePhaseBands(std::span<const double> grid, std::span<const double> excessRad,
                                                    double low, double high);

// The response of a verification capture: its cut and its cut-and-smoothed response with the
// given window and smoothing (what the engine shows as IR-C and IR-CS).
struct VerifyResult {
    TimeTrace irC;
    std::vector<double> freqLin, freqLog;
    FreqTrace irCFreq, irCsFreq;
    WindowResult window;  // the capture's automatic windows
};
VerifyResult ComputeVerify(std::span<const double> samples, int mode, const IrWindowParams& window,
                           const SmoothParams& smoothMagnitude, const SmoothParams& smoothPhase);

} // namespace Aeq
