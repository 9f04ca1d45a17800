/*
 * Checks the parts that the response curves are built from: the frequency grid with its sine
 * tables, the shared curve storage, the filter tables and the vector kernels. The grid is state
 * common to the whole program, so a test that reads it first calls InitGrid or loads the grid
 * itself. Kernel results are held against the standard library, a scalar counterpart or a ramp
 * whose answer is known. The last test runs the same filter sections at several lane widths, a
 * setting that is also global and has to be put back.
 */
#include "ResponseFixture.h"

#include "control/response/CurveKernels.h"
#include "control/response/FilterTables.h"
#include "platform/FilterMath.h"

#include <random>

using namespace ResponseTest;

TEST(ResponseGridTest, PointsLogAxisAndSineTables)
{
    InitGrid();
    struct Case {
        int index;
        double hz;
        double logF;
    };
    // The logarithm is log10(hz / 20), so 20 Hz would lie at 0: point 7 gives log10(20.5078125 /
    // 20) = 0.0109. Point 0 is 0 Hz, which has no logarithm, and holds 1e-9 instead.
    for (const Case& c : {Case{0, 0, 1e-9}, Case{6, 17.578125, -0.0561}, Case{7, 20.5078125, 0.0109},
                          Case{8192, 24000, 3.0792}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(ResponseGrid::GridFrequency[c.index], static_cast<float>(c.hz));
        EXPECT_EQ(ResponseGrid::FirGridFrequency[c.index], static_cast<float>(c.hz));
        EXPECT_NEAR(ResponseGrid::GridLogFrequency[c.index], c.logF, c.index == 0 ? 1e-12 : 5e-5);
    }
    EXPECT_EQ(ResponseGrid::GridLastIndex, 8192);
    EXPECT_EQ(ResponseGrid::FirGridLastIndex, 8192);
    EXPECT_EQ(ResponseGrid::SinSq96k[0], 0.0);
    EXPECT_EQ(ResponseGrid::SinSq48k[0], 0.0);
    // The last point is 24000 Hz: sin² of pi * 24000 / 96000 is 0.5, and of pi * 24000 / 48000 it
    // is 1.
    EXPECT_NEAR(ResponseGrid::SinSq96k[8192], 0.5, 1e-14);
    EXPECT_NEAR(ResponseGrid::SinSq48k[8192], 1.0, 1e-14);
}

TEST(ResponseGridTest, TakesTheStartUpAnalysisFrequencies)
{
    FilterMath analysis;
    const std::vector<double> unitTap{1.0};
    // A 16384-point analysis at 48000 Hz steps by 48000 / 16384 = 2.9296875 Hz, the same as the
    // analytic 96000 / 32768, so both lists must agree as floats at every point.
    ASSERT_EQ(analysis.AnalyzeFir(unitTap, 16384, 48000), 0);
    ASSERT_TRUE(ResponseGrid::Init(analysis.Frequencies()));
    const std::vector<double> analytic = AnalyticFrequencies();
    for (int k = 0; k <= 8192; ++k)
        ASSERT_EQ(ResponseGrid::GridFrequency[k], static_cast<float>(analytic[k])) << k;
}

TEST(ResponseGridTest, RejectsTooFewOrBrokenFrequenciesAndKeepsTheGrid)
{
    InitGrid();
    std::vector<double> f = AnalyticFrequencies();
    // Points 0 to 8192 make 8193 values, so this span is one short. Neither refusal may touch the
    // loaded grid: point 100 still reads 292.96875 Hz afterwards.
    EXPECT_FALSE(ResponseGrid::Init(std::span<const double>(f.data(), 8192)));
    f[100] = NAN;
    EXPECT_FALSE(ResponseGrid::Init(f));
    EXPECT_TRUE(ResponseGrid::Ready());
    EXPECT_EQ(ResponseGrid::GridFrequency[100], static_cast<float>(100 * GridStep));
}

TEST(ResponseCurvesTest, UnwrittenCurvesReadAsZerosAndTakeNoStorage)
{
    Curve c;
    EXPECT_FALSE(c.Allocated());
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[8192], 0.0f);
    c.Write()[5] = 1.5f;
    EXPECT_TRUE(c.Allocated());
    EXPECT_EQ(c[5], 1.5f);
    EXPECT_EQ(c[6], 0.0f);
    c.Clear();
    EXPECT_FALSE(c.Allocated());
    EXPECT_EQ(c[5], 0.0f);
}

// A curve that shares another's points reads them without a copy; whichever is written or
// cleared afterwards goes its own way, and the other keeps what it held.
TEST(ResponseCurvesTest, SharedPointsStayWithTheCurveNotWritten)
{
    Curve a, b, c;
    a.Write()[5] = 1.5f;
    b.ShareFrom(a);
    c.ShareFrom(b);
    EXPECT_EQ(b.Data(), a.Data());
    EXPECT_EQ(c.Data(), a.Data());
    EXPECT_EQ(c[5], 1.5f);

    // Taken before the write, because writing to a shared curve must change both its storage and
    // its generation.
    const uint32_t generation = b.Generation();
    b.Write()[5] = 2.5f;                 // b takes a copy of its own, with every other point
    EXPECT_NE(b.Data(), a.Data());
    EXPECT_NE(b.Generation(), generation);
    EXPECT_EQ(b[5], 2.5f);
    EXPECT_EQ(a[5], 1.5f);
    EXPECT_EQ(c[5], 1.5f);

    a.Clear();                           // c still holds the points a gave back
    EXPECT_FALSE(a.Allocated());
    EXPECT_EQ(c[5], 1.5f);
    c.Write()[6] = 3.0f;                 // the last reader writes in place
    EXPECT_EQ(c[5], 1.5f);
    EXPECT_EQ(c[6], 3.0f);

    c.ShareFrom(a);                      // sharing an unwritten curve: zeros, no storage
    EXPECT_FALSE(c.Allocated());
    EXPECT_EQ(c[5], 0.0f);
}

TEST(FilterTablesTest, QTablesAndSlots)
{
    using namespace FilterTables;
    EXPECT_EQ(BellQTable[0], 0.4);
    EXPECT_EQ(BellQTable[16], 1.0);
    EXPECT_EQ(BellQTable[100], 128.0);
    EXPECT_EQ(AllPassQTable[0], 0.27);
    EXPECT_EQ(AllPassQTable[4], 0.37);
    EXPECT_EQ(AllPassQTable[5], 0.4);
    // At codes 16 and 100 the all-pass value is 0.75 times the bell value, but not at code 0 (0.27
    // against 0.4), so one table can't be scaled from the other.
    EXPECT_EQ(AllPassQTable[16], 0.75);
    EXPECT_EQ(AllPassQTable[100], 96.0);
    // Twelve slots for each of the eight inputs, then eight for each output: channel 3 starts at 3
    // * 12 = 36 and channel 11 at 8 * 12 + 3 * 8 = 120.
    EXPECT_EQ(BandSlotBase[3], 36);
    EXPECT_EQ(BandSlotBase[11], 120);
}

TEST(CurveKernelsTest, VectorLogAndArcTangentMatchTheLibrary)
{
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> exponent(-300, 300);
    std::uniform_real_distribution<double> uniform(-1, 1);
    // 1003 is no multiple of 2, 4 or 8, so values are left over after the last full vector at each
    // of these widths.
    std::vector<double> x(1003), y(1003), out(1003);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = std::pow(10.0, exponent(rng));
    x[0] = 1.0;
    x[1] = 1.0 + 1e-12;
    x[2] = 0.9999999;
    x[3] = 1.4142135623730951;
    x[4] = 2.0;
    CurveKernels::LogArray(x.data(), out.data(), static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(out[i], std::log(x[i]), 1e-10 * std::max(1e-6, std::fabs(std::log(x[i])))) << x[i];
    // For x[1] the loop's tolerance bottoms out at 1e-16, loose beside a logarithm of about 1e-12.
    // This line asks for 1e-22, which is again ten digits.
    ASSERT_NEAR(out[1], std::log1p(x[1] - 1), 1e-22);

    for (size_t i = 0; i < x.size(); ++i) {
        x[i] = uniform(rng) * std::pow(10.0, 3 * uniform(rng));
        y[i] = uniform(rng) * std::pow(10.0, 3 * uniform(rng));
    }
    // Pairs of y and x that replace the first nine random ones: the axes, the origin and some
    // diagonals, where the quadrant choice is easiest to get wrong.
    const double axes[][2] = {{0, -1}, {-0.0, -1}, {1, 0}, {-1, 0}, {0, 0}, {0, 1}, {1, 1}, {-1, -1}, {2, -3}};
    for (size_t i = 0; i < std::size(axes); ++i) {
        y[i] = axes[i][0];
        x[i] = axes[i][1];
    }
    CurveKernels::Atan2Array(y.data(), x.data(), out.data(), static_cast<int>(x.size()));
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_NEAR(out[i], ModFilter::Atan2(y[i], x[i]), 1e-10 * std::fabs(out[i]) + 1e-15) << y[i] << " " << x[i];
    EXPECT_EQ(out[0], CurveKernels::Pi);  // negative x axis gives +pi, whatever the sign of zero
    EXPECT_EQ(out[1], CurveKernels::Pi);
}

TEST(CurveKernelsTest, UnwrapRestoresARampAndWrapStaysWithinOneTurn)
{
    const int n = 2000;
    std::vector<float> ramp(n), wrapped(n), out(n);
    for (int k = 0; k < n; ++k) {
        // The ramp reaches about -400 radians, some 63 turns, yet its largest step is about 0.4.
        // Unwrapping can only recover steps shorter than pi.
        ramp[k] = static_cast<float>(-0.01 * k * k / 100);  // falls ever faster, many turns
        wrapped[k] = static_cast<float>(CurveKernels::WrapOne(ramp[k]));
        ASSERT_LE(std::fabs(wrapped[k]), CurveKernels::Pi + 1e-6);
    }
    CurveKernels::UnwrapPhase(wrapped.data(), out.data(), n);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR(out[k], ramp[k], 2e-4 * std::max(1.0f, std::fabs(ramp[k])));

    std::vector<float> values{7.0f, -7.0f, 3.0f, -100.0f, 0.5f};
    std::vector<float> copy = values;
    CurveKernels::WrapPhase(copy.data(), static_cast<int>(copy.size()), 1.0);
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_LE(std::fabs(copy[i]), CurveKernels::Pi + 1e-6);
        // Wrapping may only remove whole turns: -100 becomes about 0.531, and (-100 - 0.531) / 2
        // pi is -16.
        const double turns = (values[i] - copy[i]) / CurveKernels::TwoPi;
        EXPECT_NEAR(turns, std::round(turns), 1e-5);
    }
}

TEST(CurveKernelsTest, EveryInstructionSetBuildGivesTheSameCurves)
{
    InitGrid();
    // Remembered because UseLanes changes the width for all later kernel calls, in other tests
    // too.
    const int native = CurveKernels::Lanes();
    const BiquadRecord sections[] = {ModFilter::DesignPeakingBiquad(1234, 3, -7.5), ModFilter::DesignBandBiquad(14, 3000, 8, 0),
                                     ModFilter::DesignPassBiquad(2, 0, 80, 0.54), ModFilter::DesignAllPassBiquad(2, 700, 1.3)};
    std::vector<std::vector<float>> reference;
    ASSERT_TRUE(CurveKernels::UseLanes(2));
    for (const BiquadRecord& r : sections) {
        reference.push_back(ModFilter::BiquadMagnitudeDb96k(r));
        reference.push_back(ModFilter::BiquadPhase(r));
    }
    std::vector<float> wrapped(reference[1]), unwrapped(8193);
    // Only a common input for UnwrapPhase: the builds are compared with each other here, not with
    // a known answer.
    for (float& v : wrapped)
        v *= 3;
    CurveKernels::UnwrapPhase(wrapped.data(), unwrapped.data(), 8193);
    for (int lanes : {4, 8}) {
        // A width that UseLanes turns down is skipped, not failed.
        if (!CurveKernels::UseLanes(lanes))
            continue;
        SCOPED_TRACE(lanes);
        size_t i = 0;
        for (const BiquadRecord& r : sections) {
            const std::vector<float> m = ModFilter::BiquadMagnitudeDb96k(r);
            const std::vector<float> p = ModFilter::BiquadPhase(r);
            for (int k = 0; k <= 8192; ++k) {
                // below -100 dB (the notch's zero) magnitude and phase are rounding noise in any build
                if (m[k] < -100 && reference[i][k] < -100)
                    continue;
                ASSERT_NEAR(m[k], reference[i][k], 1e-5 * std::max(1.0f, std::fabs(m[k]))) << k;
                ASSERT_NEAR(p[k], reference[i + 1][k], 1e-6) << k;
            }
            // Each section left two entries in the reference, magnitude at i and phase at i + 1.
            i += 2;
        }
        std::vector<float> again(8193);
        CurveKernels::UnwrapPhase(wrapped.data(), again.data(), 8193);
        // Unwrapping has to agree bit for bit, while the curves above are allowed a small rounding
        // difference.
        EXPECT_EQ(again, unwrapped);
    }
    EXPECT_FALSE(CurveKernels::UseLanes(3));
    CurveKernels::UseLanes(native);
}
