// The engine's results taken into the trace data: which families are copied under which valid
// flags and settings, the value extremes, the view resets, the cut window, the FIR/IIR results,
// the bands and the latency text, from a table of engine states; then damaged deliveries.
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "platform/ModuleState.h"
#include "platform/aeq/AeqProcess.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

namespace T = AeqTraceData;

// Three points: 5 Hz and 30 kHz lie outside 10..22000 Hz, so only the middle one counts.
const std::vector<double> Freq{5, 100, 30000};

// The outer points carry deliberately extreme values, so one that slips into the value extremes
// shows at once: Response(3, ...) has magnitudes 53, 3 and -47, and the range must come out as 3
// to 3.
Aeq::FreqTrace Response(double magn, double phaseRad, double groupDelay)
{
    return {{magn + 50, magn, magn - 50}, {phaseRad, phaseRad, phaseRad}, {9, phaseRad, -9}, {900, groupDelay, -900}};
}

// Each family gets its own middle magnitude (IR 3, IR-C 2, IR-CS 1, target 6, post-EQ -6, target
// with EQ 7, AEQ -4), so an extreme landing in another family's slot fails a check. All valid
// flags start on, and tests switch off what they don't want.
Aeq::Results AllFamilies()
{
    Aeq::Results r;
    r.irValid = r.irCValid = r.irCsValid = r.targetValid = r.postEqValid = r.targetPostEqValid = r.aeqValid = true;
    r.aeqScaleMagnValid = r.aeqScalePhaseValid = true;
    r.ir = {{-0.01, 0, 0.5}, {0, 1, 0}, {-90, 0, -90}};
    r.irFreqLin = r.designFreqLin = Freq;
    r.irFreqLog = r.designFreqLog = {0.7, 2, 4.5};
    r.irFreq = Response(3, std::numbers::pi / 2, 4);
    // At 48000 samples per second, index 480 is the 0.01 s later expected in IrPeakTime.
    r.irPeakIndex = 480;
    r.irC = r.aeq = r.irCEq = r.ir;
    r.irCFreq = Response(2, std::numbers::pi, 5);
    r.irCsFreq = Response(1, -std::numbers::pi, -5);
    r.targetMagn = {0, 6, 0};
    r.postEqMagn = {0, -6, 0};
    r.targetPostEqMagn = {0, 7, 0};
    r.aeqFreq = r.irCEqFreq = r.irCsEqFreq = Response(-4, 0.5, 1);
    r.aeqScaleMagn = r.aeqScalePhase = {0.5, 0.5, 0.5};
    r.firTaps = {1, 0.5, 0.25};
    r.iirFreq = {1000};
    r.iirGain = {20};
    r.iirQ = {40};
    r.firLatencyMs = 3.5;
    r.firValue = 168;
    return r;
}

// Each pair holds the value for mode 0, then for mode 1; the 30 is the taper. All the numbers
// differ, so a swapped mode or edge is noticed.
T::WindowProposal Window()
{
    return {{-0.004, -0.001}, {0.2, 0.008}, 30};
}

// Band i sits at 100 * (i + 1) Hz, so a row's frequency tells its index: row 9 is 1000 Hz.
T::CorrectionProposal Proposal(size_t bands)
{
    T::CorrectionProposal p{250, 9000, {}};
    for (size_t i = 0; i < bands; ++i)
        p.bands.push_back({100.0 * double(i + 1), 0.5, 0.25});
    return p;
}

class TraceIntakeTest : public ::testing::Test {
protected:
    // The trace data, flags and plot ranges are namespace-level state shared by all tests. Without
    // the reset, sizes and extremes left by one test would break the next one's checks of start
    // values.
    void SetUp() override { ResetAllModules(); }
};

// One row is one delivery: the inputs first, then what the intake must have done with it. The rows
// are filled by position, so a new field has to be added in the same place in every row.
struct EngineState {
    const char* name;
    // The bits add up: 31 is every family, and 2 | 4 is IR-C with IR-CS but no IR.
    unsigned families;  // 1 IR, 2 IR-C, 4 IR-CS, 8 target, 16 AEQ
    int correctionType;
    bool autoEverything;
    // expected
    bool newIr, newIrC, newIrCs, newTarget, newAeq, newIir, firCopied, iirCopied, viewsReset, asked;
};

TEST_F(TraceIntakeTest, TableOfEngineStates)
{
    const EngineState states[] = {
        {"IR only", 1, 2, true, true, false, false, false, false, false, false, false, true, false},
        {"cut and smoothed only", 2 | 4, 2, true, false, true, true, false, false, false, false, false, false, false},
        {"target only", 8, 2, true, false, false, false, true, false, false, false, false, false, false},
        {"AEQ invalid, automatic settings", 1 | 2 | 4 | 8, 2, true, true, true, true, true, false, false, false, false, true, false},
        {"FIR", 31, 0, true, true, true, true, true, true, false, true, false, true, true},
        {"IIR", 31, 1, true, true, true, true, true, true, true, false, true, true, true},
        {"FIR and IIR", 31, 2, true, true, true, true, true, true, true, true, true, true, true},
        {"unknown type", 31, 7, true, true, true, true, true, true, false, false, false, true, true},
        {"no automatic values", 16, 2, false, false, false, false, false, true, true, true, true, false, false},
    };
    for (const EngineState& st : states) {
        SCOPED_TRACE(st.name);
        // The fixture resets once per test, not once per row, so each row needs its own reset to
        // start without the previous row's traces and flags.
        ResetAllModules();
        Aeq::Results r = AllFamilies();
        // A masked bit is 0 or its own value, and any nonzero value turns into true, so 8 and 16
        // work as well as 1.
        r.irValid = st.families & 1;
        r.irCValid = st.families & 2;
        r.irCsValid = st.families & 4;
        r.targetValid = r.postEqValid = r.targetPostEqValid = st.families & 8;
        r.aeqValid = st.families & 16;
        T::IntakeSettings s;
        // 0 takes the FIR result, 1 the IIR result and 2 both. An unknown type such as 7 takes
        // neither, though the AEQ traces are still copied.
        s.correctionType = st.correctionType;
        s.windowAuto = true;
        s.aeqMode = 1;
        s.magnAutoRange = s.magnAutoBands = s.phaseAutoRange = s.phaseAutoBands = st.autoEverything;
        s.firAutoLatency = st.autoEverything;
        // The shown latency "1.00" differs from the delivered 3.5, so a text comes back whenever
        // the latency is asked for. The two proposals have 4 and 2 bands so that magnitude and
        // phase can't be mixed up unnoticed.
        const auto out = T::TakeIn(r, Window(), Proposal(4), Proposal(2), s, QStringLiteral("1.00"));

        EXPECT_EQ(T::New.ir, st.newIr);
        EXPECT_EQ(T::New.irC, st.newIrC);
        // With an automatic window, the window trace arrives together with IR-C.
        EXPECT_EQ(T::New.irCWin, st.newIrC);
        EXPECT_EQ(T::New.irCs, st.newIrCs);
        EXPECT_EQ(T::New.target && T::New.postEq && T::New.targetPostEq, st.newTarget);
        EXPECT_EQ(T::New.aeq, st.newAeq);
        EXPECT_EQ(T::New.iir, st.newIir);
        EXPECT_EQ(T::AeqFirTaps.size() == 3, st.firCopied);
        // front() needs a list that is never empty, also when no IIR result was copied.
        EXPECT_EQ(T::AeqIirFreq.front() == 1000, st.iirCopied);
        EXPECT_EQ(out.viewsReset, st.viewsReset);
        // The automatic window is applied along with the view reset, and both depend on the IR
        // family: the row with only IR-C and IR-CS expects neither.
        EXPECT_EQ(out.autoWindowApplied, st.viewsReset);
        // the automatic values are read only with the AEQ family
        EXPECT_EQ(out.latencyText.has_value(), st.asked);
        EXPECT_EQ(out.magnRange.has_value() && out.phaseRange.has_value(), st.asked);
        EXPECT_EQ(out.magnBands && out.phaseBands, st.asked);
        EXPECT_EQ(T::CorrBandFreqMagn.size() == 4 && T::CorrBandFreqPhase.size() == 2, st.asked);
        // The scale curves follow the AEQ family alone; the last row expects them with every
        // automatic setting off.
        EXPECT_EQ(T::AeqScaleMagn.size() == 3, st.newAeq);
        // a family not delivered keeps its single point and its start extremes
        EXPECT_EQ(T::IrMagn.size(), st.newIr ? 3u : 1u);
        EXPECT_EQ(T::MagnRangeMax[0], st.newIr ? 3 : -20);
        EXPECT_EQ(T::IrCsMagn.size(), st.newIrCs ? 3u : 1u);
    }
}

TEST_F(TraceIntakeTest, ConvertsPhasesKeepsRadiansAndTakesExtremesInTheAudioBand)
{
    T::IntakeSettings s;
    T::TakeIn(AllFamilies(), Window(), Proposal(1), Proposal(1), s, QString());
    EXPECT_DOUBLE_EQ(T::IrPhase[1], 90.0);
    EXPECT_DOUBLE_EQ(T::IrCPhase[1], 180.0);
    EXPECT_DOUBLE_EQ(T::IrCPhaseRad[1], std::numbers::pi);
    // The sign has to survive: -pi must not be folded to +pi.
    EXPECT_DOUBLE_EQ(T::IrCsPhaseRad[1], -std::numbers::pi);
    // only the 100 Hz point counts: the 5 Hz and 30 kHz points' +-50 dB, +-900 ms are left out
    EXPECT_EQ(T::MagnRangeMax[0], 3);
    EXPECT_EQ(T::MagnRangeMin[0], 3);
    EXPECT_EQ(T::MagnRangeMax[1], 2);
    EXPECT_EQ(T::MagnRangeMin[3], 1);
    EXPECT_EQ(T::MagnRangeMax[4], 6);
    EXPECT_EQ(T::MagnRangeMin[7], -6);
    EXPECT_EQ(T::MagnRangeMax[8], 7);
    EXPECT_EQ(T::MagnRangeMin[5], -4);
    // The middle point's pi/2 gives 90 degrees; the 9 rad at 5 Hz would give about 516 if it were
    // counted.
    EXPECT_NEAR(T::UnWrRangeMax[0], 90, 1e-9);
    EXPECT_EQ(T::UnWrRangeMin[0], 0);  // the accumulator starts at 0
    EXPECT_NEAR(T::UnWrRangeMin[3], -180, 1e-9);
    EXPECT_EQ(T::GroupDlyRangeMax[1], 5);
    // Minimum and maximum are both 5, so the group delay extremes, unlike the unwrapped phase,
    // must not start from 0.
    EXPECT_EQ(T::GroupDlyRangeMin[1], 5);
    EXPECT_EQ(T::GroupDlyRangeMin[3], -5);
    // the IR-S entries are never delivered
    EXPECT_EQ(T::UnWrRangeMax[2], 180);
    EXPECT_EQ(T::MagnRangeMax[2], -20);
    // time range and view resets in both plot families
    EXPECT_EQ(T::IrTimeFirst, -0.01);
    EXPECT_EQ(T::MisTimeLast, 0.5);
    // One delivery resets the time axis of every row in both the design plots and the measurement
    // plots.
    for (const auto* table : {&PlotRanges::RangeTime, &MeasurePlotRanges::RangeTime})
        for (const auto& row : *table) {
            EXPECT_EQ(row.XMin, -0.01);
            EXPECT_EQ(row.XMax, 0.5);
        }
    for (const auto* table : {&PlotRanges::RangeMod, &MeasurePlotRanges::RangeMod})
        for (const auto& row : *table) {
            EXPECT_EQ(row.YMin, -15);
            EXPECT_EQ(row.YMax, 15);
            EXPECT_EQ(row.XMax, 22000);
        }
    // the automatic window of mode 0
    EXPECT_EQ(T::IrCutWinStart, -0.004);
    EXPECT_EQ(T::IrCutWinEnd, 0.2);
    EXPECT_EQ(T::AutoIrWin.endMode1, 0.008);
    EXPECT_EQ(T::AutoIrWin.taper, 30);
    EXPECT_DOUBLE_EQ(T::IrPeakTime, 0.01);
}

TEST_F(TraceIntakeTest, ManualWindowIsBuiltUnlessItWasDragged)
{
    T::IntakeSettings s;
    s.windowAuto = false;
    s.manualStart[0] = -0.002;
    s.manualEnd[0] = 0.004;
    s.taper = 0;
    Aeq::Results r = AllFamilies();
    // Without the IR family, the peak index set below counts instead of the 480 that AllFamilies
    // delivers.
    r.irValid = false;
    T::PeakIndex = 0;  // the peak at time 0
    T::TakeIn(r, Window(), Proposal(1), Proposal(1), s, QString());
    EXPECT_TRUE(T::New.irCWin);
    EXPECT_EQ(T::IrCutWinStart, -0.002);
    // 96 samples left of the peak, 192 to the right: 290 points
    ASSERT_EQ(T::IrCWin.size(), 96u + 192u + 2u);
    // With no taper the window is a plain rectangle: it jumps to 1 at the second point, and a zero
    // point at each end closes it. Those two are the extra points in the count: 0.002 s * 48000 =
    // 96, 0.004 s * 48000 = 192, plus 2.
    EXPECT_EQ(T::IrCWin.front(), 0);
    EXPECT_EQ(T::IrCWin[1], 1);
    EXPECT_EQ(T::IrCWin.back(), 0);

    ResetAllModules();
    // Same delivery and settings as before, but a dragged window must not be rebuilt: the flag
    // stays off and the trace keeps its single start point.
    T::IrWinDragged = true;
    T::TakeIn(r, Window(), Proposal(1), Proposal(1), s, QString());
    EXPECT_FALSE(T::New.irCWin);
    EXPECT_EQ(T::IrCWin.size(), 1u);
}

TEST_F(TraceIntakeTest, DamagedDeliveriesKeepEveryTraceUsable)
{
    Aeq::Results r = AllFamilies();
    // The trace must still hold one point, and the extremes must stay at their start values.
    r.irFreq.magnitude = {};                 // empty under a valid flag
    r.irCFreq.magnitude = {1, 2, 3, 40, 50};  // longer than its frequencies
    T::IntakeSettings s;
    s.magnAutoBands = true;
    T::TakeIn(r, Window(), Proposal(15), Proposal(0), s, QString());
    EXPECT_EQ(T::IrMagn, std::vector<double>{0});
    EXPECT_EQ(T::MagnRangeMax[0], -20);
    // All five values are copied even though only three have a frequency. Of those three only the
    // 2 at 100 Hz lies in the audio band, so 40 and 50 must not reach the maximum.
    EXPECT_EQ(T::IrCMagn.size(), 5u);
    EXPECT_EQ(T::MagnRangeMax[1], 2);  // points without a frequency take no part
    // more bands than the grid holds: ten rows
    EXPECT_EQ(T::CorrBandFreqMagn.size(), 10u);
    EXPECT_EQ(T::CorrBandFreqMagn[9], 1000);
}

TEST_F(TraceIntakeTest, LatencyTextChangesOnlyWhenTheNumberDiffers)
{
    const struct {
        const char* shown;
        double latency;
        const char* expected;  // nullptr: left as typed
    } cases[] = {
        {"3.5", 3.5, nullptr}, {"3.50", 3.5, nullptr}, {"1", 3.5, "3.5"},
        {"abc", 3.5, "3.5"},   {"", 0, "0"},           {"2.675", 2.6751, "2.68"},
        {"3,5", 3.5, nullptr}, {"1", 0.125, "0.12"},   // either decimal sign; halves to even
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The comparison is by number, not by spelling: "3.50" equals 3.5 and stays as typed,
        // while "abc" is no number and is replaced. A difference of 0.0001 is enough for a new
        // text, which is rounded to two decimals without trailing zeros.
        const auto text = T::LatencyTextFor(QString::fromLatin1(c.shown), c.latency);
        if (!c.expected)
            EXPECT_FALSE(text.has_value());
        else
            EXPECT_EQ(text.value_or("none"), QString::fromLatin1(c.expected));
    }
}

TEST_F(TraceIntakeTest, IirListClampsCodesAndHoldsAtMostFiftyRows)
{
    // Sixty entries exceed the fifty-row limit. Entries 0 and 1 go beyond the upper and lower
    // limits: 20 to 20000 for the frequency, 0 to 60 for the gain, 0 to 100 for q. Entry 2 is in
    // range and must pass unchanged.
    T::AeqIirFreq.assign(60, 1000);
    T::AeqIirGain.assign(60, 30);
    T::AeqIirQ.assign(60, 50);
    T::AeqIirFreq[0] = 25000;
    T::AeqIirFreq[1] = 5;
    T::AeqIirGain[0] = 70;
    T::AeqIirGain[1] = -5;
    T::AeqIirQ[0] = 120;
    T::AeqIirQ[1] = -1;
    const auto rows = T::IirResultRows();
    ASSERT_EQ(rows.size(), 50u);
    EXPECT_EQ(rows[0].freq, 20000);
    EXPECT_EQ(rows[1].freq, 20);
    EXPECT_EQ(rows[0].gain, 60);
    EXPECT_EQ(rows[1].gain, 0);
    EXPECT_EQ(rows[0].q, 100);
    EXPECT_EQ(rows[1].q, 0);
    EXPECT_EQ(rows[2].gain, 30);
    // what is sent and stored is what the list shows
    EXPECT_EQ(T::AeqIirFreq[0], 20000);
    EXPECT_EQ(T::AeqIirQ[0], 100);
    // The clamped values are written back, but the stored list isn't cut to the fifty rows shown.
    EXPECT_EQ(T::AeqIirFreq.size(), 60u);
}

TEST_F(TraceIntakeTest, DeferredUpdateRegistersTheNewFamiliesOnceAndClearsTheFlags)
{
    // nothing new: nothing registered
    auto u = T::TakeNewTraces();
    EXPECT_TRUE(u.measure.empty() && u.design.empty() && !u.iirList);

    T::New.ir = true;
    T::UnWrRangeMax[0] = 400;
    PlotRanges::RangeGroupDly[0].YMin = -50;
    u = T::TakeNewTraces();
    // The vectors are compared whole, so the order counts too, including 4 before 3.
    const std::vector<std::pair<int, int>> irOnly{{0, 0}, {0, 1}, {0, 2}, {0, 4}, {0, 3}};
    EXPECT_EQ(u.measure, irOnly);
    EXPECT_EQ(u.design, irOnly);
    // The automatic limit goes up to a multiple of 180 that holds the extreme: 400 lies above 360,
    // which gives 540.
    EXPECT_EQ(MeasurePlotRanges::RangePhaseUnWr[0].YAutoMax, 540);
    // The -50 set above is put back to the default by the update.
    EXPECT_EQ(PlotRanges::RangeGroupDly[0].YMin, -10);

    // FIR only: the AEQ traces, no IIR list
    T::New.aeq = true;
    T::IrWinDragged = true;
    u = T::TakeNewTraces();
    // The previous call must have cleared the IR flag, or its five traces would turn up here
    // again. AEQ traces go to the design plots only.
    EXPECT_TRUE(u.measure.empty());
    EXPECT_EQ(u.design.size(), 14u);
    EXPECT_FALSE(u.iirList);
    EXPECT_FALSE(T::IrWinDragged);

    T::New = {true, true, true, true, true, true, true, true, true};
    u = T::TakeNewTraces();
    // All flags together give 32 design traces, among them the 5 of IR and the 14 of AEQ checked
    // above.
    EXPECT_EQ(u.design.size(), 5u + 5 + 1 + 4 + 3 + 14);
    EXPECT_TRUE(u.iirList);
    EXPECT_FALSE(T::New.ir || T::New.aeq || T::New.iir || T::New.irCWin);
}

} // namespace
