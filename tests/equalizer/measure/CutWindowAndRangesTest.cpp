// The cut window's curve, typed and dragged limits and taper entry; the unwrapped-phase and
// group-delay range checks; the range entry of the measurement plots. Tables of cases.
#include "equalizer/measure/AeqTraceData.h"
#include "equalizer/measure/IrCutWindow.h"
#include "equalizer/measure/PlotRangeChecks.h"
#include "platform/ModuleState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

namespace T = AeqTraceData;

// Checks the cut-window helpers and the rounding of plot ranges through small tables of inputs and
// expected values. The helpers are called directly, while the range checks read accumulators
// shared by the whole program and write their results into shared range tables. The modules are
// therefore reset before each test, and loops that widen a range reset them again for each case,
// so that no case sees the bounds left by the one before.
class CutWindowAndRangesTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAllModules(); }
};

TEST_F(CutWindowAndRangesTest, TukeyFlanks)
{
    // taper 0: a rectangle with zero end points
    std::vector<double> w(12, 1.0);
    // The 12 elements are the flanks of 4 and 6 plus one zero point at either end, which leaves 10
    // ones.
    IrCutWindow::TukeyWin(w, 4, 6, 0);
    EXPECT_EQ(w.front(), 0);
    EXPECT_EQ(w.back(), 0);
    EXPECT_EQ(std::count(w.begin(), w.end(), 1.0), 10);

    // taper 100 with 480 / 960: rises over 1..480, falls over 481..1440
    w.assign(1442, 1.0);
    // The array must hold both flanks and the two end points: 480 + 960 + 2 = 1442.
    IrCutWindow::TukeyWin(w, 480, 960, 100);
    EXPECT_EQ(w[0], 0);
    EXPECT_NEAR(w[1], 0.5 * (1 + std::cos(3.14159265358979 / 480 - 3.14159265358979)), 1e-15);
    // The rise ends at 480 and the fall starts at 481, both at exactly 1, so the top is two
    // samples wide.
    EXPECT_EQ(w[480], 1.0);
    EXPECT_EQ(w[481], 1.0);
    EXPECT_LT(w[482], 1.0);
    EXPECT_GT(w[482], 0.99);
    EXPECT_LT(w[1440], 1e-4);
    EXPECT_EQ(w[1441], 0);
    for (size_t i = 1; i < 480; ++i)
        ASSERT_LT(w[i], w[i + 1]);

    // a zero flank with a taper leaves the caller's ones; a short array is left alone
    for (auto [nl, nr] : {std::pair{0, 10}, std::pair{10, 0}}) {
        w.assign(12, 1.0);
        IrCutWindow::TukeyWin(w, nl, nr, 50);
        EXPECT_EQ(std::count(w.begin(), w.end(), 1.0), 12);
    }
    // Flanks of 10 and 10 would need 22 elements. The ones filled in beforehand would show a write
    // into the 5 there are.
    w.assign(5, 1.0);
    IrCutWindow::TukeyWin(w, 10, 10, 50);
    EXPECT_EQ(std::count(w.begin(), w.end(), 1.0), 5);
}

TEST_F(CutWindowAndRangesTest, WindowCurveAroundThePeak)
{
    std::vector<double> time, win;
    // At 48 kHz, 1 ms before the peak is 48 samples and 2 ms after it is 96. The two zero end
    // points bring the curve to 146, the first of them one sample ahead of the window's start.
    IrCutWindow::BuildCutWindow(-0.001, 0.002, 0, 0, time, win);
    ASSERT_EQ(win.size(), 48u + 96u + 2u);
    EXPECT_NEAR(time.front(), -0.001 - 1.0 / 48000, 1e-15);
    EXPECT_NEAR(time.back(), -0.001 + 144.0 / 48000, 1e-15);
    // a window that does not hold the peak gives no curve rather than a huge or negative size
    for (auto [start, end] : {std::pair{0.001, 0.002}, std::pair{-0.002, -0.001}, std::pair{-1e9, 1e9}}) {
        // Both vectors still hold an earlier result, so a size of 1 also shows that old points are
        // dropped. The last pair does span time 0 but would ask for about 9.6e13 samples.
        IrCutWindow::BuildCutWindow(start, end, 0, 25, time, win);
        EXPECT_EQ(win.size(), 1u);
        EXPECT_EQ(time.size(), 1u);
    }
}

TEST_F(CutWindowAndRangesTest, TypedDraggedAndTaperLimits)
{
    // Typed limits are in milliseconds, the first and last sample times in seconds. The end stops
    // at 500 ms or at the last sample, whichever is earlier: 0.3 s gives 300. The last row shows
    // rounding to three decimals, 3.45678 to 3.457.
    const struct {
        double start, end, first, last, wantStart, wantEnd;
    } typed[] = {
        {0, 100, -0.25, 2, -2, 100},       // start 0 gives -2
        {-10, 1, -0.25, 2, -10, 2},        // end 1 gives 2
        {-300, 100, -0.25, 2, -100, 100},  // a long lead-in limits at -100 ms
        {-300, 100, -0.05, 2, -50, 100},   // a short one at the first sample
        {-10, 800, -0.25, 2, -10, 500},
        {-10, 800, -0.25, 0.3, -10, 300},
        {-1.23456, 3.45678, -0.25, 2, -2, 3.457},
    };
    for (const auto& c : typed) {
        const auto [s, e] = IrCutWindow::LimitTypedWindow(c.start, c.end, c.first, c.last);
        EXPECT_DOUBLE_EQ(s, c.wantStart) << c.start;
        EXPECT_DOUBLE_EQ(e, c.wantEnd) << c.end;
    }
    // Dragged limits are in seconds, unlike the typed ones.
    EXPECT_EQ(IrCutWindow::SnapDraggedWindow(0.001, 0.001), (std::pair{-0.002, 0.002}));
    EXPECT_EQ(IrCutWindow::SnapDraggedWindow(-0.01, 0.05), (std::pair{-0.01, 0.05}));

    // The text shown and the taper used differ: the text is only held within 0 to 100, while the
    // taper also drops to a multiple of 5, so 4 stays "4" but gives 0.
    const struct {
        const char* text;
        const char* shown;
        int taper;
    } tapers[] = {{"37", "37", 35}, {"250", "100", 100}, {"-3", "0", 0}, {"4", "4", 0}, {"100", "100", 100}};
    for (const auto& c : tapers) {
        const auto t = IrCutWindow::TaperFromText(QString::fromLatin1(c.text));
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(t->text, QString::fromLatin1(c.shown));
        EXPECT_EQ(t->taper, c.taper);
    }
    // 250 is held at 100, but 99999 gives no value, just like a text that is no number.
    for (const char* bad : {"", "abc", "99999", "1e30"})
        EXPECT_FALSE(IrCutWindow::TaperFromText(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST_F(CutWindowAndRangesTest, RoundingRules)
{
    using namespace PlotRangeChecks;
    // The upper bound lies strictly above the value, so 360 gives 540. The lower one is the count
    // of whole 180 steps, cut toward zero, less one: 359 has 1 step and gives 0, -10 has none and
    // gives -180.
    const struct {
        double v;
        int up, low;
    } unwr[] = {{359, 360, 0}, {360, 540, 180}, {-10, 0, -180}, {-180, 0, -360}, {0, 180, -180}};
    for (const auto& c : unwr) {
        EXPECT_EQ(UpUnWr(c.v), c.up) << c.v;
        EXPECT_EQ(LowUnWr(c.v), c.low) << c.v;
    }
    // The same rule with steps of 10: 15 gives 20 and 0, -15 gives -10 and -20.
    const struct {
        double v;
        int up, low;
    } gd[] = {{9.9, 10, -10}, {0, 10, -10}, {15, 20, 0}, {-15, -10, -20}};
    for (const auto& c : gd) {
        EXPECT_EQ(UpGd(c.v), c.up) << c.v;
        EXPECT_EQ(LowGd(c.v), c.low) << c.v;
    }
    // a bound beyond the 32-bit range is held at its end
    EXPECT_EQ(UpUnWr(1e12), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int.
    EXPECT_EQ(LowGd(-1e12), -2147483647 - 1);
}

TEST_F(CutWindowAndRangesTest, PhaseAndGroupDelayRangesOfBothFamilies)
{
    using namespace PlotRangeChecks;
    T::UnWrRangeMax.fill(0);
    T::UnWrRangeMin.fill(0);
    SetUnwrapPhaseRange();
    EXPECT_EQ(PlotRanges::RangePhaseUnWr[2].YMin, -180);
    EXPECT_EQ(MeasurePlotRanges::RangePhaseUnWr[1].YAutoMax, 180);

    // IR-CS widens the design plots only
    T::UnWrRangeMin[3] = -900;
    T::UnWrRangeMax[0] = 359;
    CheckMinMaxPlotUnWrap();
    // -900 is itself a multiple of 180, so the bound goes one step further, to -1080.
    EXPECT_EQ(PlotRanges::RangePhaseUnWr[0].YMin, -1080);
    EXPECT_EQ(PlotRanges::RangePhaseUnWr[0].YAutoMin, -180);  // adapt leaves the automatic range
    EXPECT_EQ(MeasurePlotRanges::RangePhaseUnWr[2].YMin, -180);
    EXPECT_EQ(MeasurePlotRanges::RangePhaseUnWr[2].YMax, 360);

    // group delay: before any data (accumulators still -30 / +30) the range is -10..+10, never inverted
    const struct {
        // Rounding the starting values directly would give a maximum of -20 and a minimum of 20,
        // hence the first row.
        double max0, min0;
        double wantMin, wantMax;
    } gd[] = {{-30, 30, -10, 10}, {9.9, 0, -10, 10}, {25, 15, 0, 30}, {5, -15, -20, 10}};
    for (const auto& c : gd) {
        ResetAllModules();
        // Slot 2 stays as the reset left it, and the expected ranges must hold regardless.
        for (size_t s = 0; s < 6; ++s)
            if (s != 2) {
                T::GroupDlyRangeMax[s] = c.max0;
                T::GroupDlyRangeMin[s] = c.min0;
            }
        CheckMinMaxPlotGroupDly();
        for (const auto* table : {&MeasurePlotRanges::RangeGroupDly})
            for (const auto& row : *table) {
                EXPECT_EQ(row.YMin, c.wantMin) << c.max0;
                EXPECT_EQ(row.YMax, c.wantMax) << c.max0;
                EXPECT_LT(row.YMin, row.YMax);
            }
        // For the design table only the order of the bounds is checked, not their values.
        EXPECT_LT(PlotRanges::RangeGroupDly[0].YMin, PlotRanges::RangeGroupDly[0].YMax);
    }
    SetDefaultGroupDelayRanges();
    EXPECT_EQ(PlotRanges::RangeGroupDly[1].YAutoMin, -10);
    EXPECT_EQ(MeasurePlotRanges::RangeGroupDly[2].YMax, 10);
}

TEST_F(CutWindowAndRangesTest, VerifyRanges)
{
    using namespace PlotRangeChecks;
    const std::vector<double> before{-10, 100}, equalized{2000}, empty;
    UpdateVerifyPhaseRange({&before, &empty, &equalized});
    // The bounds cover all curves passed in, and the empty one adds nothing: 2000 rounds up to
    // 2160, and -10 down to -180.
    EXPECT_EQ(VerifyPlotRanges::RangePhaseUnWr[2].YMax, 2160);
    EXPECT_EQ(VerifyPlotRanges::RangePhaseUnWr[2].YAutoMin, -180);
    CheckMinMaxPlotGroupDly_Verify({&empty});
    EXPECT_EQ(VerifyPlotRanges::RangeGroupDly[0].YMin, -10);
    EXPECT_EQ(VerifyPlotRanges::RangeGroupDly[0].YMax, 10);
    const std::vector<double> delay{-12, 44};
    CheckMinMaxPlotGroupDly_Verify({&delay});
    EXPECT_EQ(VerifyPlotRanges::RangeGroupDly[1].YMin, -20);
    // Here the automatic range follows the data too, 44 giving 50, whereas the design plots' phase
    // check above left it alone.
    EXPECT_EQ(VerifyPlotRanges::RangeGroupDly[1].YAutoMax, 50);
}

TEST_F(CutWindowAndRangesTest, MeasurementRangeEntryNeverLeavesMinAtOrAboveMax)
{
    // The pairs come in either order, equal, and far out of range. Only the order of the resulting
    // bounds is asserted, so the correction itself may change without touching this table.
    const struct {
        int type, index;
        const char *box0, *box1;
    } entries[] = {
        {1, 0, "20", "10"},   {1, 1, "-20", "-10"}, {1, 0, "5", "5"},     {3, 1, "-720", "-720"},
        {4, 0, "50", "-50"},  {4, 1, "0", "0"},     {0, 0, "80", "10"},  {0, 1, "-30", "-30"},
        {1, 0, "1e9", "1e9"}, {4, 1, "-1e9", "-1e9"},
    };
    for (const auto& e : entries) {
        SCOPED_TRACE(std::string(e.box0) + " " + e.box1);
        ResetAllModules();
        PlotAxisState state(MeasurePlotRanges::Tables());
        state.ucPlotType = e.type;
        state.EnterRange(e.index, QString::fromLatin1(e.box0), QString::fromLatin1(e.box1));
        const auto [min, max] = state.ShownRange(e.type);
        EXPECT_LT(min, max);
    }
}

} // namespace
