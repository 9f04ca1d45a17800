/*
 * Takes engine deliveries into the module's trace arrays and tells the page what to follow up.
 * Both TakeIn forms end in TakeInWith, which stores each valid part, updates its extremes and
 * raises its flag in New. TakeNewTraces then turns the flags into lists of traces to register and
 * clears them, so it belongs after TakeIn. Flags of several deliveries add up until that call.
 * Parts a delivery lacks keep their earlier values.
 */
#include "equalizer/measure/AeqTraceData.h"

#include "equalizer/app/WizBuild.h"
#include "equalizer/measure/IrCutWindow.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "equalizer/plot/PlotAxisState.h"
#include "platform/ModuleState.h"
#include "platform/NumberText.h"
#include "platform/aeq/AeqEngine.h"
#include "platform/aeq/AeqProcess.h"
#include "platform/plot/PlotScale.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>

namespace AeqTraceData {

namespace {

constexpr double RadToDeg = 57.2957795130823;
// Seconds per sample at 48 kHz: a peak at index 4800 lies at 0.1 s.
constexpr double SampleTime = 1.0 / 48000;

// Copies a result into its trace (converted by 'scale'); an empty result keeps one point 0, so
// every trace always has a first element.
void Copy(Trace& to, const std::vector<double>& from, double scale = 1.0)
{
    to.resize(std::max<size_t>(from.size(), 1));
    if (from.empty())
        to[0] = 0;
    for (size_t i = 0; i < from.size(); ++i)
        to[i] = from[i] * scale;
}

// The slot's extremes of values over the points whose frequency lies in the build's band
// (10..22000 Hz in Eqorra), from startMax and startMin; points beyond either array take no part.
void Extremes(const std::vector<double>& values, const std::vector<double>& freq, double& max, double& min,
              double startMax, double startMin)
{
    // With no point in the band the start values remain. Where they are crossed, as -20 and 20,
    // the maximum then lies below the minimum.
    max = startMax;
    min = startMin;
    const size_t n = std::min(values.size(), freq.size());
    for (size_t i = 0; i < n; ++i) {
        if (freq[i] < WizBuild::Current.extremesLow || freq[i] > WizBuild::Current.extremesHigh)
            continue;
        // A NaN changes neither extreme: its comparison is false, and std::max and std::min then
        // return their first argument.
        max = std::max(max, values[i]);
        min = std::min(min, values[i]);
    }
}

// Copies with the slot's extremes (those of the copy, over the points the result has).
void CopyRanged(Trace& to, const std::vector<double>& from, const std::vector<double>& freq, double& max, double& min,
                double startMax, double startMin, double scale = 1.0)
{
    Copy(to, from, scale);
    // For an empty result the copy holds one 0 that is not data; passing the empty source keeps it
    // out of the extremes. Otherwise the copy is used, so the extremes carry the scale, such as
    // degrees.
    Extremes(from.empty() ? from : to, freq, max, min, startMax, startMin);
}

// A family the engine shares, kept as it is (one point 0 where it has none, as Copy keeps it).
CurveValues Kept(const AeqEngine::SharedValues& values)
{
    return values && !values->empty() ? CurveValues(values) : CurveValues(std::vector<double>{0.0});
}

void CopyInts(std::vector<int32_t>& to, const std::vector<int>& from)
{
    to.assign(from.begin(), from.end());
    if (to.empty())
        to.push_back(0);
}

void Magn(Trace& to, const std::vector<double>& from, const Trace& freq, int slot)
{
    // The crossed start lets levels of 3 to 8 dB give exactly 8 and 3, while levels of 25 to 30 dB
    // leave the minimum at 20.
    CopyRanged(to, from, freq, MagnRangeMax[size_t(slot)], MagnRangeMin[size_t(slot)], -20, 20);
}

// Phase in degrees (the radians kept), unwrapped phase and group delay with their extremes
// (slot < 0: none).
void Phases(const Aeq::FreqTrace& f, const Trace& freq, int slot, Trace& rad, Trace& phase, Trace& unwrapped,
            Trace& groupDelay)
{
    Copy(rad, f.phase);
    Copy(phase, f.phase, RadToDeg);
    // A trace without a range slot is copied alone; a negative slot must not reach the size_t
    // index below.
    if (slot < 0) {
        Copy(unwrapped, f.unwrapped, RadToDeg);
        Copy(groupDelay, f.groupDelay);
        return;
    }
    const auto s = size_t(slot);
    // The unwrapped phase starts from 0 on both sides, so its range includes 0; the group delay
    // starts crossed like the magnitude.
    CopyRanged(unwrapped, f.unwrapped, freq, UnWrRangeMax[s], UnWrRangeMin[s], 0, 0, RadToDeg);
    CopyRanged(groupDelay, f.groupDelay, freq, GroupDlyRangeMax[s], GroupDlyRangeMin[s], -30, 30);
}

void Time(const Aeq::TimeTrace& t, Trace& time, Trace& lin, Trace& db)
{
    Copy(time, t.time);
    Copy(lin, t.linear);
    Copy(db, t.db);
}

// The proposed bands: at most the ten rows the band grids hold.
void Bands(const CorrectionProposal& c, Trace& freq, Trace& amount, Trace& width)
{
    // No bands still give one row of zeros, and of twelve bands the first ten are kept.
    const size_t n = std::clamp<size_t>(c.bands.size(), 1, 10);
    freq.assign(n, 0);
    amount.assign(n, 0);
    width.assign(n, 0);
    for (size_t i = 0; i < n && i < c.bands.size(); ++i) {
        freq[i] = c.bands[i][0];
        amount[i] = c.bands[i][1];
        width[i] = c.bands[i][2];
    }
}

// The time views of the design and measurement plots go to the whole response, their magnitude
// views to 10..22000 Hz and -15..+15 dB.
void ResetViews()
{
    // Reads IrTimeFirst and IrTimeLast, so the new time axis has to be taken in before this runs.
    for (auto* table : {&PlotRanges::RangeTime, &MeasurePlotRanges::RangeTime}) {
        for (auto& row : *table) {
            row.XMin = IrTimeFirst;
            row.XMax = IrTimeLast;
        }
    }
    for (auto* table : {&PlotRanges::RangeMod, &MeasurePlotRanges::RangeMod}) {
        for (auto& row : *table) {
            row.XMin = 10;
            row.XMax = 22000;
            row.YMin = -15;
            row.YMax = 15;
        }
    }
}

CorrectionProposal ProposalOf(const CorrectionSettings& c)
{
    CorrectionProposal p{c.AutoMinFrequency(), c.AutoMaxFrequency(), {}};
    // BandLast is the highest index, not a count: 3 copies four bands.
    for (int i = 0; i <= c.BandLast(); ++i) {
        const auto b = c.Band(i);
        p.bands.push_back({b.Frequency(), b.Amount(), b.Bandwidth()});
    }
    return p;
}

// A delivery whose response family (the engine's, shared, or one a caller made) is 'response'.
IntakeOutcome TakeInWith(const Aeq::Results& r, const AeqEngine::ResponseFamily& response, const WindowProposal& window,
                         const CorrectionProposal& magnitude, const CorrectionProposal& phase, const IntakeSettings& s,
                         const QString& latencyText)
{
    IntakeOutcome out;
    // Any nonzero mode selects the second entry of the window arrays.
    const int mode = s.aeqMode != 0 ? 1 : 0;
    if (r.irValid) {
        New.ir = true;
        // the family as the engine holds it, shared (it runs to tens of megabytes): only the
        // phases in degrees are values of their own
        IrTime = Kept(response.time);
        // Kept leaves at least one point, so front and back are valid even when the engine has no
        // time axis; both ends are then 0.
        IrTimeFirst = MisTimeFirst = IrTime.front();
        IrTimeLast = MisTimeLast = IrTime.back();
        IrTimeLin = Kept(response.linear);
        IrTimeDb = Kept(response.db);
        IrFreqLin = Kept(response.frequencyLin);
        IrFreqLog = Kept(response.frequencyLog);
        const std::vector<double>& freqLin = IrFreqLin.Values();
        IrMagn = Kept(response.magnitude);
        // Runs over the engine's own values rather than IrMagn, because the 0 that Kept puts in
        // for an empty family would count as a level.
        Extremes(AeqEngine::ValuesOf(response.magnitude), freqLin, MagnRangeMax[0], MagnRangeMin[0], -20, 20);
        Trace degrees, unwrapped;
        Copy(degrees, AeqEngine::ValuesOf(response.phase), RadToDeg);
        CopyRanged(unwrapped, AeqEngine::ValuesOf(response.unwrapped), freqLin, UnWrRangeMax[0], UnWrRangeMin[0], 0, 0, RadToDeg);
        IrPhase = std::move(degrees);
        IrPhaseUnWr = std::move(unwrapped);
        IrGroupDly = Kept(response.groupDelay);
        Extremes(AeqEngine::ValuesOf(response.groupDelay), freqLin, GroupDlyRangeMax[0], GroupDlyRangeMin[0], -30, 30);
        ResetViews();
        out.viewsReset = true;
        // Stays valid beyond this delivery: the manual window further down needs the peak even
        // when only the cut response arrives.
        PeakIndex = r.irPeakIndex;
        // The proposals of both modes are kept even with a manual window; only the windowAuto
        // branch makes one of them the current window.
        AutoIrWin = {window.autoStart[0], window.autoEnd[0], window.autoStart[1], window.autoEnd[1], window.autoTaper};
        if (s.windowAuto) {
            IrCutWinStart = window.autoStart[mode];
            IrCutWinEnd = window.autoEnd[mode];
            IrPeakTime = PeakIndex * SampleTime;
            out.autoWindowApplied = true;
        }
    }
    if (r.irCValid) {
        New.irC = New.irCWin = true;
        Time(r.irC, IrCTime, IrCTimeLin, IrCTimeDb);
        // The grids come before the Magn and Phases calls, which read them to find the points in
        // the band. The later parts rely on them too, whether from this delivery or an earlier
        // one.
        Copy(DesignFreqLin, r.designFreqLin);
        Copy(DesignFreqLog, r.designFreqLog);
        Copy(IrCFreqLin, r.designFreqLin);
        Copy(IrCFreqLog, r.designFreqLog);
        Magn(IrCMagn, r.irCFreq.magnitude, IrCFreqLin, 1);
        Phases(r.irCFreq, IrCFreqLin, 1, IrCPhaseRad, IrCPhase, IrCPhaseUnWr, IrCGroupDly);
    }
    if (r.irCsValid) {
        New.irCs = true;
        Magn(IrCsMagn, r.irCsFreq.magnitude, IrCFreqLin, 3);
        Phases(r.irCsFreq, IrCFreqLin, 3, IrCsPhaseRad, IrCsPhase, IrCsPhaseUnWr, IrCsGroupDly);
    }
    // Only a manual window is built here, around the stored peak. The flag may also stem from an
    // earlier delivery whose traces have not been fetched yet.
    if (New.irCWin && !s.windowAuto) {
        if (IrWinDragged) {
            New.irCWin = false;  // the drag has drawn the window already
        } else {
            IrCutWinStart = s.manualStart[mode];
            IrCutWinEnd = s.manualEnd[mode];
            IrPeakTime = PeakIndex * SampleTime;
            IrCutWindow::BuildCutWindow(IrCutWinStart, IrCutWinEnd, PeakIndex, s.taper, IrCWinTime, IrCWin);
        }
    }
    if (r.targetValid) {
        New.target = true;
        Magn(TargetMagn, r.targetMagn, DesignFreqLin, 4);
    }
    if (r.postEqValid) {
        New.postEq = true;
        Magn(PostEqMagn, r.postEqMagn, DesignFreqLin, 7);
    }
    if (r.targetPostEqValid) {
        New.targetPostEq = true;
        Magn(TargetPostEqMagn, r.targetPostEqMagn, DesignFreqLin, 8);
    }
    if (r.aeqValid) {
        New.aeq = true;
        // Type 0 stores the FIR taps, type 1 the IIR lists and type 2 both. The lists of the part
        // not chosen keep what they held.
        if (s.correctionType == 0 || s.correctionType == 2)
            Copy(AeqFirTaps, r.firTaps);
        if (s.correctionType == 1 || s.correctionType == 2) {
            CopyInts(AeqIirFreq, r.iirFreq);
            CopyInts(AeqIirGain, r.iirGain);
            CopyInts(AeqIirQ, r.iirQ);
            New.iir = true;
        }
        FirLatencyMs = r.firLatencyMs;
        FirValue = r.firValue;
        // A latency text is offered with automatic latency, or for minimum or linear phase while
        // phase correction is off. In other cases latencyText stays empty and the page's own entry
        // stands.
        if (s.firAutoLatency || ((s.firMinPhase || s.firLinearPhase) && !s.phaseCorrectionOn))
            out.latencyText = LatencyTextFor(latencyText, FirLatencyMs);
        Time(r.aeq, AeqTime, AeqTimeLin, AeqTimeDb);
        Magn(AeqMagn, r.aeqFreq.magnitude, DesignFreqLin, 5);
        Phases(r.aeqFreq, DesignFreqLin, 4, AeqPhaseRad, AeqPhase, AeqPhaseUnWr, AeqGroupDly);
        Time(r.irCEq, IrCEqTime, IrCEqTimeLin, IrCEqTimeDb);
        Magn(IrCEqMagn, r.irCEqFreq.magnitude, DesignFreqLin, 6);
        Phases(r.irCEqFreq, DesignFreqLin, 5, IrCEqPhaseRad, IrCEqPhase, IrCEqPhaseUnWr, IrCEqGroupDly);
        Magn(IrCsEqMagn, r.irCsEqFreq.magnitude, DesignFreqLin, 9);
        // Slot -1 because this trace's phases have no extremes; TakeNewTraces registers only its
        // magnitude, as trace 9.
        Phases(r.irCsEqFreq, DesignFreqLin, -1, IrCsEqPhaseRad, IrCsEqPhase, IrCsEqPhaseUnWr, IrCsEqGroupDly);
        // Ranges and bands are reported only for the settings left on automatic, so manual entries
        // are not overwritten.
        if (s.magnAutoRange)
            out.magnRange = std::array<double, 2>{magnitude.autoMinFrequency, magnitude.autoMaxFrequency};
        if (s.phaseAutoRange)
            out.phaseRange = std::array<double, 2>{phase.autoMinFrequency, phase.autoMaxFrequency};
        if (r.aeqScaleMagnValid)
            Copy(AeqScaleMagn, r.aeqScaleMagn);
        if (r.aeqScalePhaseValid)
            Copy(AeqScalePhase, r.aeqScalePhase);
        if (s.magnAutoBands) {
            Bands(magnitude, CorrBandFreqMagn, CorrBandAmountMagn, CorrBandWidthMagn);
            out.magnBands = true;
        }
        if (s.phaseAutoBands) {
            Bands(phase, CorrBandFreqPhase, CorrBandAmountPhase, CorrBandWidthPhase);
            out.phaseBands = true;
        }
    }
    return out;
}

} // namespace

IntakeOutcome TakeIn(const Aeq::Results& r, const WindowProposal& window, const CorrectionProposal& magnitude,
                     const CorrectionProposal& phase, const IntakeSettings& settings, const QString& latencyText)
{
    // For results that come without an engine: the response family is made from the results
    // themselves.
    return TakeInWith(r, AeqEngine::ResponseOf(r), window, magnitude, phase, settings, latencyText);
}

IntakeOutcome TakeIn(const AeqEngine& engine, const IntakeSettings& settings, const QString& latencyText)
{
    const auto w = engine.IrWindowResult();
    // Index 0 belongs to mode 0 and index 1 to mode 1, the order in which TakeInWith picks the
    // window.
    WindowProposal window{{w.AutoStartMode0(), w.AutoStartMode1()},
                          {w.AutoEndMode0(), w.AutoEndMode1()},
                          double(w.AutoTaper())};
    return TakeInWith(engine.Delivered(), engine.Response(), window, ProposalOf(engine.MagnCorrectionResult()),
                      ProposalOf(engine.PhaseCorrectionResult()), settings, latencyText);
}

std::optional<QString> LatencyTextFor(const QString& current, double latencyMs)
{
    bool ok = false;
    const double shown = NumberText::Parse(current, &ok);
    // Nothing is returned when the box already holds this number, so its text is left alone. A
    // text that cannot be read as a number is replaced.
    if (ok && shown == latencyMs)
        return std::nullopt;
    // the box's own number format, as the page writes it elsewhere ("5", not "5.00")
    return NumberText::Format(PlotScale::RoundDecimals(latencyMs, 2));
}

std::vector<IirRow> IirResultRows()
{
    // The limits are applied to the module's lists themselves, not to copies. The single zeros
    // left by Reset therefore become one row of 20, 0 and 0.
    for (auto& f : AeqIirFreq)
        f = std::clamp(f, 20, 20000);
    for (auto& g : AeqIirGain)
        g = std::clamp(g, 0, 60);
    for (auto& q : AeqIirQ)
        q = std::clamp(q, 0, 100);
    std::vector<IirRow> rows;
    // The shortest list sets the number of rows, so lists of unequal length are not read past
    // their end.
    const size_t n = std::min({AeqIirFreq.size(), AeqIirGain.size(), AeqIirQ.size(), size_t(MaxIirRows)});
    for (size_t i = 0; i < n; ++i)
        rows.push_back({AeqIirFreq[i], AeqIirGain[i], AeqIirQ[i]});
    return rows;
}

PlotUpdate TakeNewTraces()
{
    PlotUpdate u;
    // Pairs of trace index and plot type, 0 time, 1 magnitude, 2 phase, 3 unwrapped phase, 4 group
    // delay. The index matches the range slot used in TakeInWith: {5, 1} is the correction's
    // magnitude, stored with slot 5.
    const std::pair<int, int> irTraces[] = {{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 3}};
    if (New.ir) {
        PlotRangeChecks::SetUnwrapPhaseRange();
        PlotRangeChecks::SetDefaultGroupDelayRanges();
        u.measure.assign(std::begin(irTraces), std::end(irTraces));
        u.design.assign(std::begin(irTraces), std::end(irTraces));
    }
    auto add = [&u](std::initializer_list<std::pair<int, int>> traces) {
        // Appends, so the measured response's traces stay in front in the design list.
        u.design.insert(u.design.end(), traces);
    };
    if (New.irC)
        add({{1, 0}, {1, 1}, {1, 2}, {1, 4}, {1, 3}});
    if (New.irCWin)
        add({{2, 0}});
    if (New.irCs)
        add({{3, 1}, {3, 2}, {3, 4}, {3, 3}});
    if (New.target)
        add({{4, 1}});
    if (New.postEq)
        add({{7, 1}});
    if (New.targetPostEq)
        add({{8, 1}});
    if (New.aeq)
        add({{3, 0}, {4, 0}, {5, 1}, {6, 1}, {9, 1}, {4, 2}, {5, 2}, {6, 2}, {4, 4}, {5, 4}, {6, 4}, {4, 3}, {5, 3}, {6, 3}});
    // Has to be read before New is cleared in the next step. A second call without a delivery in
    // between returns empty lists.
    u.iirList = New.aeq && New.iir;
    New = {};
    // A drag holds back the window trace only up to this call; the next delivery builds the manual
    // window again.
    IrWinDragged = false;
    return u;
}

void Reset()
{
    // These may share their values with the engine, so each gets a new object instead of having
    // its points overwritten.
    for (CurveValues* c : {&IrTime, &IrTimeLin, &IrTimeDb, &IrFreqLin, &IrFreqLog, &IrMagn, &IrPhase, &IrPhaseUnWr,
                           &IrGroupDly})
        *c = CurveValues(Trace(1, 0.0));
    for (Trace* t : {&IrCTime, &IrCTimeLin, &IrCTimeDb, &DesignFreqLin, &DesignFreqLog, &IrCFreqLin,
                     &IrCFreqLog, &IrCMagn, &IrCPhase, &IrCPhaseUnWr, &IrCGroupDly, &IrCPhaseRad, &IrCsMagn,
                     &IrCsPhase, &IrCsPhaseUnWr, &IrCsGroupDly, &IrCsPhaseRad, &TargetMagn, &PostEqMagn,
                     &TargetPostEqMagn, &AeqTime, &AeqTimeLin, &AeqTimeDb, &AeqMagn, &AeqPhase, &AeqPhaseUnWr,
                     &AeqGroupDly, &AeqPhaseRad, &IrCEqTime, &IrCEqTimeLin, &IrCEqTimeDb, &IrCEqMagn, &IrCEqPhase,
                     &IrCEqPhaseUnWr, &IrCEqGroupDly, &IrCEqPhaseRad, &IrCsEqMagn, &IrCsEqPhase, &IrCsEqPhaseUnWr,
                     &IrCsEqGroupDly, &IrCsEqPhaseRad, &IrCWinTime, &IrCWin, &AeqScaleMagn, &AeqScalePhase,
                     &AeqFirTaps, &CorrBandFreqMagn, &CorrBandAmountMagn, &CorrBandWidthMagn, &CorrBandFreqPhase,
                     &CorrBandAmountPhase, &CorrBandWidthPhase})
        t->assign(1, 0.0);
    for (auto* v : {&AeqIirFreq, &AeqIirGain, &AeqIirQ})
        v->assign(1, 0);
    // The same start values as in TakeInWith, so an untouched slot looks like one with no point in
    // the band.
    MagnRangeMax.fill(-20);
    MagnRangeMin.fill(20);
    UnWrRangeMax.fill(0);
    UnWrRangeMin.fill(0);
    GroupDlyRangeMax.fill(-30);
    GroupDlyRangeMin.fill(30);
    // the IR-S slot is never delivered: its entries stay at these
    MagnRangeMax[2] = -20;
    MagnRangeMin[2] = 20;
    // Set after the fills, which would otherwise put this slot back to 0.
    UnWrRangeMax[2] = 180;
    UnWrRangeMin[2] = -180;
    GroupDlyRangeMax[2] = -30;
    GroupDlyRangeMin[2] = 30;
    IrTimeFirst = IrTimeLast = MisTimeFirst = MisTimeLast = 0;
    IrCutWinStart = IrCutWinEnd = IrPeakTime = 0;
    PeakIndex = 0;
    AutoIrWin = {};
    FirLatencyMs = FirValue = 0;
    New = {};
    IrWinDragged = false;
}

} // namespace AeqTraceData

QTA_MODULE_RESET(AeqTraceData);
