// The verify family's rules without a plot: "Before" and "Equalized" traces from the listen
// arrays, "After" from the verify capture, the full time span, zoom all and the range check.
#include "equalizer/measure/VerifyTraces.h"
#include "equalizer/verify_plot/VerifyPlotFamily.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using ListenPlotData::ListenTraces;
using Range = std::pair<double, double>;

// The verify arrays are shared by the whole process while listen is new for each test, so SetUp
// writes the verify grid, magnitudes and phase again every time. Grid A has two points and grid B
// three, matching the curves that use them.
class VerifyPlotFamilyTest : public ::testing::Test {
protected:
    ListenTraces listen;
    void SetUp() override
    {
        listen.FreqALin = {10, 100};
        listen.FreqALog = {1, 2};
        listen.FreqBLin = {20, 200, 2000};
        listen.FreqBLog = {1.3, 2.3, 3.3};
        listen.Magn[0] = {1, 2};           // IR-C
        listen.Magn[1] = {3, 4};           // IR-CS
        listen.Magn[4] = {5, 6, 7};        // IR-C Equalized
        listen.Magn[7] = {8, 9, 10};       // IR-CS Equalized
        listen.PhaseUnWr[3] = {-400, 0, 10};
        VerifyTraces::VerFreqLin = {30, 300};
        VerifyTraces::VerFreqLog = {1.5, 2.5};
        VerifyTraces::VerIrCMagn = {-1, -2};
        VerifyTraces::VerIrCsMagn = {-3, -4};
        VerifyTraces::VerIrCPhaseUnWr = {-725, 0};
    }
};

TEST_F(VerifyPlotFamilyTest, EachSlotDrawsItsArrays)
{
    // The first index is the plot type, the second the slot. Slots 0 to 3 alternate listen and
    // verify arrays; slots 4 and 5 take the equalized listen curves.
    const CalcPlotTraces t = VerifyPlotFamily::Curves(listen);
    const auto& m = t.curves[1];
    EXPECT_EQ(m[0].y, listen.Magn[0]);
    EXPECT_EQ(*m[0].x, listen.FreqALog);
    EXPECT_EQ(m[1].y, VerifyTraces::VerIrCMagn);
    EXPECT_EQ(*m[1].xLinear, VerifyTraces::VerFreqLin);
    EXPECT_EQ(m[2].y, listen.Magn[1]);
    EXPECT_EQ(m[3].y, VerifyTraces::VerIrCsMagn);
    EXPECT_EQ(m[4].y, listen.Magn[4]);
    EXPECT_EQ(*m[4].x, listen.FreqBLog);
    EXPECT_EQ(m[5].y, listen.Magn[7]);
    EXPECT_EQ(t.curves[3][4].y, listen.PhaseUnWr[3]);   // IR-C Equalized of the phase-like lists
    EXPECT_FALSE(t.curves[1][6].Present());
    EXPECT_FALSE(t.curves[0][1].Present());             // no capture yet
}

TEST_F(VerifyPlotFamilyTest, TimeSpanAndZoomAll)
{
    EXPECT_EQ(VerifyPlotFamily::TimeFullRange(listen), (Range{-0.1, 0.1}));
    VerifyTraces::VerIrCTime = {-0.01, 0.2};
    listen.TimeAxis[0] = {-0.05, 0.1};
    // Each end is taken across both sources: -0.05 comes from the listen axis, 0.2 from the
    // capture.
    EXPECT_EQ(VerifyPlotFamily::TimeFullRange(listen), (Range{-0.05, 0.2}));
    EXPECT_EQ(VerifyPlotFamily::AdaptRange(0, listen), (Range{-0.05, 0.2}));

    // Magnitudes run from -4 in the capture to 10 in the listen data, and one unit is added at
    // both ends.
    EXPECT_EQ(VerifyPlotFamily::AdaptRange(1, listen), (Range{-5, 11}));
    // Phase limits go out to multiples of 180: -725 is past -720 and so gives -900, and 10 gives
    // 180.
    EXPECT_EQ(VerifyPlotFamily::AdaptRange(3, listen), (Range{-900, 180}));
    EXPECT_EQ(VerifyPlotFamily::AdaptRange(4, listen), (Range{-10, 10}));
    VerifyTraces::VerIrCsGroupDly = {-1, 50000};
    VerifyTraces::VerFreqLog = {1.5, 2.5};
    // The lowest value -1 goes out to -10, and 50000, already a multiple of ten, still gets ten
    // more above it.
    EXPECT_EQ(VerifyPlotFamily::AdaptRange(4, listen), (Range{-10, 50010}));
}

TEST(VerifyPlotFamily, RangesMustHaveWidth)
{
    EXPECT_TRUE(VerifyPlotFamily::ValidRange(-1, 1));
    EXPECT_FALSE(VerifyPlotFamily::ValidRange(0.15, 0.15));
    EXPECT_FALSE(VerifyPlotFamily::ValidRange(2, 1));
    EXPECT_FALSE(VerifyPlotFamily::ValidRange(NAN, 1));
    // Infinity does exceed 0, so order alone would accept it; the limits must be finite as well.
    EXPECT_FALSE(VerifyPlotFamily::ValidRange(0, INFINITY));
}

} // namespace
