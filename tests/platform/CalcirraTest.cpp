/*
 * Checks the Calcirra functions for phase wrapping, decibels, FIR and combined responses,
 * measurement interpolation and smoothing against values worked out by hand or computed
 * independently. The functions write into arrays supplied by the caller and return a status, so
 * the tests size the arrays first and check the status before the content. FirPathTest prepares
 * the decimation filter data once per test: a designed filter goes through fdComputeDecInt, and
 * its two outputs feed the response calls. Those responses contain the delay of the path, which
 * the fixture's Aligned removes before phases are compared with simple expectations.
 */
#include "platform/Calcirra.h"

#include "DspTestHelpers.h"
#include "platform/FilterMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

using namespace Calcirra;
using DspTest::kPi;

namespace {

constexpr int kFft = 32768;      // 96 kHz response length
// One quarter of kFft plus one: points 0 to 8192 at 96000 / 32768 = 2.93 Hz cover 0 to 24 kHz, so
// index k means the same frequency here and in the 96 kHz response.
constexpr int kGrid = 8193;      // response grid points

std::vector<double> Impulse(size_t length, size_t at, double value = 1.0)
{
    std::vector<double> v(length, 0.0);
    v[at] = value;
    return v;
}

TEST(Calcirra, WrapsIntoOneTurn)
{
    const std::vector<double> in{4, -4, 3.2, 1, kPi, -kPi, 7 * kPi + 0.25, 0};
    // The range includes -pi but not pi: pi itself becomes -pi, and 7 pi + 0.25 loses four turns
    // to give -pi + 0.25.
    const std::vector<double> expected{4 - 2 * kPi, -4 + 2 * kPi, 3.2 - 2 * kPi, 1, -kPi, -kPi, -kPi + 0.25, 0};
    std::vector<double> out(in.size());
    ASSERT_EQ(fdWrapPhase(in, out, int(in.size())), Ok);
    for (size_t i = 0; i < in.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
}

TEST(Calcirra, UnwrapRemovesTurnsBetweenNeighbours)
{
    std::vector<double> v{0, 3.5, 7.0, 10.5};
    // With a threshold of 0 steps above pi are still corrected: each 3.5 becomes 3.5 - 2 pi =
    // -2.78, so the last value is about -8.35.
    ASSERT_EQ(fdUnwrapPhase(v, v, 0, 4), Ok);   // in place
    const double step = 3.5 - 2 * kPi;
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(v[size_t(i)], i * step, 1e-12);

    // A larger discontinuity threshold leaves steps below it alone.
    std::vector<double> jumps{0, 3.5, 0.5}, out(3);
    // Neither the step of 3.5 nor the one of -3 exceeds 4.0, so the values pass through although
    // 3.5 is more than pi.
    ASSERT_EQ(fdUnwrapPhase(jumps, out, 4.0, 3), Ok);
    EXPECT_NEAR(out[1], 3.5, 1e-12);
    EXPECT_NEAR(out[2], 0.5, 1e-12);
}

TEST(Calcirra, WrapThenUnwrapGivesBackASmoothPhase)
{
    // A delay of 2.7 ms and a slow wobble: steps between points stay below pi.
    std::vector<double> phase(kGrid), wrapped(kGrid), unwrapped(kGrid);
    for (int k = 0; k < kGrid; ++k) {
        const double f = k * 48000.0 / 16384;
        // The delay turns the phase by about 0.05 rad per point, far below pi. The first value,
        // -1.0, already lies inside the wrapped range, so unwrapping returns the original without
        // an offset of whole turns.
        phase[size_t(k)] = -2 * kPi * f * 0.0027 + 0.4 * std::sin(f / 900) - 1.0;
    }
    ASSERT_EQ(fdWrapPhase(phase, wrapped, kGrid), Ok);
    ASSERT_EQ(fdUnwrapPhase(wrapped, unwrapped, 0, kGrid), Ok);
    for (int k = 0; k < kGrid; ++k) {
        ASSERT_GE(wrapped[size_t(k)], -kPi);
        ASSERT_LT(wrapped[size_t(k)], kPi);
        ASSERT_NEAR(unwrapped[size_t(k)], phase[size_t(k)], 1e-9) << k;
    }
}

TEST(Calcirra, DecibelsWithAFiniteFloor)
{
    const std::vector<double> in{1, 10, 0.5, -2, 0, 1e-12};
    std::vector<double> a(in.size()), b(in.size());
    ASSERT_EQ(fdMagnToMagndB(in, a, int(in.size())), Ok);
    ASSERT_EQ(LinTodB(in, b, int(in.size())), Ok);
    // Exact comparison: the two functions must agree to the last bit.
    EXPECT_EQ(a, b);
    EXPECT_NEAR(a[0], 0, 1e-12);
    EXPECT_NEAR(a[1], 20, 1e-12);
    EXPECT_NEAR(a[2], -6.0206, 1e-4);
    // The sign is ignored: -2 gives the level of 2.
    EXPECT_NEAR(a[3], 6.0206, 1e-4);
    EXPECT_EQ(a[4], kFloorDb);
    // 1e-12 would be -240 dB, so the floor applies to tiny values and not just to zero.
    EXPECT_EQ(a[5], kFloorDb);
}

TEST(Calcirra, FrequencyBuffer)
{
    std::vector<double> f(32770);
    ASSERT_EQ(fdGetFreqBuf(f, 32770, 65536, 48000), Ok);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[4], 4 * 48000.0 / 65536);
    // The last index lies one step beyond 24 kHz: 32769 x 48000 / 65536.
    EXPECT_EQ(f[32769], 24000.732421875);
}

// Every function checks its arrays before writing: a short one is an error and nothing is written.
TEST(Calcirra, ShortArraysAreRefusedUntouched)
{
    std::vector<double> in(100, 1.0), shortOut(99, 7.0);
    const std::vector<double> untouched = shortOut;
    EXPECT_EQ(fdWrapPhase(in, shortOut, 100), ErrShortArray);
    EXPECT_EQ(fdUnwrapPhase(in, shortOut, 0, 100), ErrShortArray);
    EXPECT_EQ(fdMagnToMagndB(in, shortOut, 100), ErrShortArray);
    // Here the roles are swapped, so it is the input that is too short.
    EXPECT_EQ(LinTodB(shortOut, in, 100), ErrShortArray);
    EXPECT_EQ(fdGetFreqBuf(shortOut, 100, 256, 48000), ErrShortArray);
    EXPECT_EQ(fdWrapPhase(in, shortOut, -1), ErrArgument);
    EXPECT_EQ(shortOut, untouched);

    // Sizes follow from the inputs: 32 taps convolved with themselves give 2 x 32 - 1 = 63, and
    // the response holds kFft / 2 + 1 pairs of real and imaginary part, which is kFft + 2 values.
    std::vector<double> taps(32, 0.03), decTaps(63), decResponse(kFft + 2);
    EXPECT_EQ(fdComputeDecInt(taps, std::span<double>(decTaps).first(62), 32, decResponse, kFft), ErrShortArray);
    EXPECT_EQ(fdComputeDecInt(taps, decTaps, 32, std::span<double>(decResponse).first(kFft + 1), kFft), ErrShortArray);
    // The valid call fills both arrays, so the refusals below are not due to missing filter data.
    ASSERT_EQ(fdComputeDecInt(taps, decTaps, 32, decResponse, kFft), Ok);

    // One element short and filled with 7.0, so that a write before the size check would show up
    // at the end of this block.
    std::vector<double> fir(512, 0.0), mag(kFft), phase(kFft - 1, 7.0);
    EXPECT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 30, fir, 511, 0, 1, mag, phase, kFft), ErrShortArray);
    EXPECT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 64, 30, fir, 511, 0, 1, mag, mag, kFft), ErrShortArray);
    EXPECT_EQ(fdComputeFir48kFreqRes96k(decTaps, std::span<const double>(decResponse).first(kFft), 63, 30, fir, 511, 0, 1,
                                        mag, mag, kFft),
              ErrShortArray);
    std::vector<double> iir(kGrid - 1);
    // The section arrays must cover all kGrid points; these have one fewer. Note the count
    // arguments: the FIR calls pass 511 with a 512-tap array, the combined calls pass 256 with a
    // 256-tap array.
    EXPECT_EQ(fdComputeMir48kFreqRes96k(decTaps, decResponse, 63, 30, fir, 256, 100, iir, iir, 0, mag, mag, kFft),
              ErrShortArray);
    EXPECT_EQ(fdComputeMir48kFreqRes96k(decTaps, decResponse, 63, 30, std::span<const double>(fir).first(200), 256, 100,
                                        iir, iir, 0, mag, mag, kFft),
              ErrShortArray);
    EXPECT_TRUE(std::all_of(phase.begin(), phase.end(), [](double v) { return v == 7.0; }));

    std::vector<double> rows(10, 1.0), grid(32770), shortGrid(32769);
    // Claims 11 rows where the arrays hold 10.
    EXPECT_EQ(fdInterpolateMeasure(rows, rows, rows, 11, grid, grid, 65536, 48000), ErrShortArray);
    EXPECT_EQ(fdInterpolateMeasure(rows, rows, rows, 10, grid, shortGrid, 65536, 48000), ErrShortArray);
    EXPECT_EQ(fdSmoothing(grid, grid, grid, shortGrid, 0.33, -1, 20, 20000, 48000, 65536), ErrShortArray);
    EXPECT_EQ(fdSmoothing(shortGrid, grid, grid, grid, 0.33, -1, 20, 20000, 48000, 65536), ErrShortArray);
}

// --- the 96 kHz FIR path --------------------------------------------------------------------------

class FirPathTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The start-up design: 32 taps at 96 kHz, low-pass 18 kHz, Kaiser, 80 dB.
        FilterMath startup;
        startup.SetSampleRate(96000);
        ASSERT_EQ(startup.DesignFir(32, 0, 18000, 18000, 1, 80), 0);
        const auto& taps = startup.GetCoefficients();
        // An even symmetric filter has two equal middle taps, 15 and 16; max_element returns the
        // first, which gives 15.
        peak = int(std::max_element(taps.begin(), taps.end()) - taps.begin());
        decTaps.resize(63);
        decResponse.resize(kFft + 2);
        ASSERT_EQ(fdComputeDecInt(taps, decTaps, 32, decResponse, kFft), Ok);
    }
    // The callers' removal of the path and FIR delay (2 x peak + 2 x FIR latency at 96 kHz).
    std::vector<double> Aligned(const std::vector<double>& phase, int firLatency) const
    {
        std::vector<double> u(kGrid);
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_EQ(fdUnwrapPhase(phase, u, 0, kGrid), Ok);
        for (int k = 0; k < kGrid; ++k)
            u[size_t(k)] += kPi * (k * 48000.0 / 16384) * (2.0 * peak + 2.0 * firLatency) / 48000;
        return u;
    }
    // Index of the largest start-up tap; twice this value, 30 samples at 96 kHz, is the path delay
    // handed to the response functions.
    int peak = 0;
    std::vector<double> decTaps, decResponse;
    std::vector<double> mag = std::vector<double>(kFft), phase = std::vector<double>(kFft);
};

TEST_F(FirPathTest, DecimationFilterDataIsTheFilterTwiceAtUnityGain)
{
    EXPECT_EQ(peak, 15);
    EXPECT_NEAR(std::accumulate(decTaps.begin(), decTaps.end(), 0.0), 1.0, 1e-12);
    // Pairs up taps 0 to 30 with 62 down to 32; tap 31 is the centre and its own mirror image.
    for (int i = 0; i < 31; ++i)
        EXPECT_NEAR(decTaps[size_t(i)], decTaps[size_t(62 - i)], 1e-15);
    EXPECT_NEAR(decResponse[0], 1.0, 1e-12);   // 0 Hz, real
    EXPECT_NEAR(decResponse[1], 0.0, 1e-12);
    for (int k = 0; k <= kFft / 2; ++k)
        ASSERT_NEAR(decResponse[2 * size_t(k) + 1], 0.0, 1e-9) << k;   // symmetric: no phase left
}

TEST_F(FirPathTest, UnitImpulseFullBandIsFlatWithZeroPhase)
{
    const auto fir = Impulse(512, 0);
    // The 1 before the output arrays selects the full-band result, in which the decimation filter
    // does not appear; 0 keeps its roll-off.
    ASSERT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 511, 0, 1, mag, phase, kFft), Ok);
    const auto aligned = Aligned(phase, 0);
    for (int k = 0; k < kGrid; ++k) {
        ASSERT_NEAR(mag[size_t(k)], 0.0, 1e-9) << k;
        ASSERT_NEAR(aligned[size_t(k)], 0.0, 1e-9) << k;
    }
    // The upper half mirrors the lower one.
    for (int k = 1; k < kFft / 2; ++k) {
        // A real filter has equal magnitudes and opposite phases at k and kFft - k.
        ASSERT_EQ(mag[size_t(kFft - k)], mag[size_t(k)]);
        ASSERT_NEAR(DspTest::PhaseDiff(phase[size_t(kFft - k)], -phase[size_t(k)]), 0.0, 1e-12);
    }
}

TEST_F(FirPathTest, BandLimitedModeShowsTheDecimationFilter)
{
    const auto fir = Impulse(512, 0);
    ASSERT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 511, 0, 0, mag, phase, kFft), Ok);
    const auto aligned = Aligned(phase, 0);
    for (int k = 0; k < kGrid; ++k) {
        // Real parts sit at even positions, and the imaginary parts are zero, so this is the whole
        // response at point k.
        const double g = decResponse[2 * size_t(k)];
        ASSERT_NEAR(mag[size_t(k)], 20 * std::log10(std::fabs(g)), 1e-9) << k;
        // A response that is not positive has no phase of zero to compare with: a negative one
        // adds half a turn.
        if (g > 0) {
            ASSERT_NEAR(DspTest::PhaseDiff(aligned[size_t(k)], 0), 0.0, 1e-9) << k;
        }
    }
    EXPECT_NEAR(mag[341], 0.0, 0.01);    // 1 kHz
    EXPECT_LT(mag[6827], -10.0);         // 20 kHz: beyond the filter's pass band
}

TEST_F(FirPathTest, DelayedImpulseHasTheRightGroupDelay)
{
    // A unit tap at 100: 100 samples at 48 kHz are 200 at 96 kHz, plus the path's 2 x peak.
    const auto fir = Impulse(512, 100);
    // The latency argument of 100 does not take the delay out of the phase: the slope still shows
    // 200 + 30 = 230 samples, about 2.4 ms. Aligned removes it afterwards.
    ASSERT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 511, 100, 1, mag, phase, kFft), Ok);
    std::vector<double> u(kGrid);
    ASSERT_EQ(fdUnwrapPhase(phase, u, 0, kGrid), Ok);
    const double expectedDelay = (200.0 + 2 * peak) / 96000;
    for (int k = 1; k < kGrid; ++k) {
        // Width of one grid step in rad/s, so that the negative phase difference divided by it is
        // a delay in seconds.
        const double dw = 2 * kPi * 48000.0 / 16384;
        ASSERT_NEAR(-(u[size_t(k)] - u[size_t(k - 1)]) / dw, expectedDelay, 1e-12) << k;
        ASSERT_NEAR(mag[size_t(k)], 0.0, 1e-9);
    }
    const auto aligned = Aligned(phase, 100);
    for (int k = 0; k < kGrid; ++k)
        ASSERT_NEAR(aligned[size_t(k)], 0.0, 1e-8);
}

TEST_F(FirPathTest, FirResponseMatchesADirectEvaluationInTheBand)
{
    FilterMath design;
    ASSERT_EQ(design.DesignFir(512, FilterMath::LowPass, 3000, 20000, FilterMath::Hamming, 60), 0);
    const auto fir = design.GetCoefficients();
    ASSERT_EQ(fdComputeFir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 511, 255, 0, mag, phase, kFft), Ok);
    // A direct sum over 512 taps is costly, so only each 97th point is checked, which still spans
    // the band.
    for (int k = 0; k < kGrid; k += 97) {
        const double f = k * 48000.0 / 16384;
        const auto h = DspTest::Dtft(fir, f, 48000) * decResponse[2 * size_t(k)];
        // The 1e-300 keeps the logarithm finite at an exact zero, and the maximum applies the same
        // floor as the function under test.
        ASSERT_NEAR(mag[size_t(k)], std::max(kFloorDb, 20 * std::log10(std::abs(h) + 1e-300)), 1e-6) << k;
        // Where the response nearly vanishes its phase is mostly rounding noise.
        if (std::abs(h) > 1e-6) {
            // The direct sum already contains the FIR's own delay, so only the path's 30 samples
            // are subtracted here.
            const double expected = std::arg(h) - 2 * kPi * k * (2.0 * peak) / kFft;
            ASSERT_NEAR(DspTest::PhaseDiff(phase[size_t(k)], expected), 0.0, 1e-6) << k;
        }
    }
}

TEST_F(FirPathTest, MirOfFlatSectionsAndAUnitImpulseIsFlat)
{
    const auto fir = Impulse(256, 0);
    const std::vector<double> zeros(kGrid, 0.0);
    ASSERT_EQ(fdComputeMir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 1, 0, zeros, zeros, 1, mag, phase, kFft), Ok);
    const auto aligned = Aligned(phase, 0);
    for (int k = 0; k < kGrid; ++k) {
        ASSERT_NEAR(mag[size_t(k)], 0.0, 1e-9);
        ASSERT_NEAR(aligned[size_t(k)], 0.0, 1e-9);
    }
}

TEST_F(FirPathTest, MirAddsTheSectionsToTheFir)
{
    // Sections given as 6 dB and a phase of -0.5 rad everywhere, FIR a unit tap at 10 (latency 10).
    const auto fir = Impulse(256, 10);
    const std::vector<double> db(kGrid, 6.0), rad(kGrid, -0.5);
    ASSERT_EQ(fdComputeMir48kFreqRes96k(decTaps, decResponse, 63, 2 * peak, fir, 256, 10, db, rad, 0, mag, phase, kFft), Ok);
    const auto aligned = Aligned(phase, 10);
    // Stops near 5.9 kHz, inside the pass band, where the filter response is positive and its
    // logarithm needs no absolute value.
    for (int k = 0; k < 2000; ++k) {
        const double g = decResponse[2 * size_t(k)];
        ASSERT_NEAR(mag[size_t(k)], 6.0 + 20 * std::log10(g), 1e-9) << k;
        ASSERT_NEAR(DspTest::PhaseDiff(aligned[size_t(k)], -0.5), 0.0, 1e-9) << k;
    }
}

// --- measured transfer functions --------------------------------------------------------------------

TEST(Calcirra, InterpolatesAMeasurementOntoTheGrid)
{
    // Rows out of order, one repeated, one unusable; phase in degrees crossing +-180.
    const std::vector<double> f{1000, 100, 10000, 1000, std::nan(""), 20000};
    const std::vector<double> db{-6, 0, -20, 99, 0, -20};
    const std::vector<double> deg{170, 10, -170, 0, 0, -150};
    std::vector<double> mag(32770), rad(32770);
    ASSERT_EQ(fdInterpolateMeasure(f, db, deg, 6, mag, rad, 65536, 48000), Ok);
    const double bin = 48000.0 / 65536;
    // Rounding to the nearest point shifts the frequency slightly: 1000 Hz becomes point 1365 at
    // 999.76 Hz, which is why the phase check there allows 0.2 degrees.
    auto at = [&](double hz) { return size_t(std::lround(hz / bin)); };
    EXPECT_NEAR(20 * std::log10(mag[0]), 0, 1e-9);                          // held below the first row
    EXPECT_NEAR(20 * std::log10(mag[32769]), -20, 1e-9);                     // and above the last
    // Halfway between 100 Hz and 1 kHz in log frequency lies 316.2 Hz: -3 dB.
    const size_t k316 = at(std::sqrt(100.0 * 1000));
    const double f316 = double(k316) * bin;
    EXPECT_NEAR(20 * std::log10(mag[k316]), -6 * std::log(f316 / 100) / std::log(10.0), 1e-9);
    // Phase unwrapped along the rows: 170 deg at 1 kHz, then 190 deg (not -170) at 10 kHz.
    EXPECT_NEAR(rad[at(1000)] * 180 / kPi, 170, 0.2);
    const size_t k5500 = at(5500);
    // Phase is interpolated along linear frequency, unlike the level: 5500 Hz is halfway from 1 to
    // 10 kHz and gives about 180 degrees.
    const double expected = 170 + 20 * (double(k5500) * bin - 1000) / 9000;
    EXPECT_NEAR(rad[k5500] * 180 / kPi, expected, 1e-9);
    EXPECT_NEAR(rad[at(20000)] * 180 / kPi, 210, 0.01);

    // With no usable row left there is nothing to interpolate, which is an argument error and not
    // a short array.
    const std::vector<double> bad{std::nan("")};
    EXPECT_EQ(fdInterpolateMeasure(bad, bad, bad, 1, mag, rad, 65536, 48000), ErrArgument);
}

class SmoothingTest : public testing::Test {
protected:
    static constexpr int kPoints = 32770;
    std::vector<double> inMag = std::vector<double>(kPoints), inPhase = std::vector<double>(kPoints);
    std::vector<double> outMag = std::vector<double>(kPoints), outPhase = std::vector<double>(kPoints);
    static double Hz(size_t k) { return double(k) * 48000 / 65536; }
};

TEST_F(SmoothingTest, KeepsAConstantAndALinearPhase)
{
    for (size_t k = 0; k < kPoints; ++k) {
        inMag[k] = 0.7;
        // The phase is left unwrapped and falls to about -600 rad, so the tolerance below grows
        // with its size. An average weighted to one side would shift this straight line.
        inPhase[k] = -2 * kPi * Hz(k) * 0.004 + 1.0;   // a 4 ms delay
    }
    // A constant must survive whichever quantity is averaged: power, magnitude or decibels.
    for (int mode : {SmoothPower, SmoothMagnitude, SmoothDecibel}) {
        ASSERT_EQ(fdSmoothing(inMag, inPhase, outMag, outPhase, 0.33, mode, 20, 20000, 48000, 65536), Ok);
        for (size_t k = 0; k < kPoints; ++k) {
            ASSERT_NEAR(outMag[k], 0.7, 1e-12) << mode << " " << k;
            ASSERT_NEAR(outPhase[k], inPhase[k], 1e-8 * (1 + std::fabs(inPhase[k]))) << k;
        }
    }
}

TEST_F(SmoothingTest, NarrowsNothingAndLeavesTheOutsideAlone)
{
    // A one-bin peak at 1 kHz on a flat line, and a sharp notch at 22 kHz (outside 20..20000 Hz).
    std::fill(inMag.begin(), inMag.end(), 1.0);
    // The conversion cuts off the fraction, so the peak is point 1365 and the notch point 30037.
    const size_t peak = size_t(1000 / Hz(1)), notch = size_t(22000 / Hz(1));
    inMag[peak] = 10;
    inMag[notch] = 0.01;
    ASSERT_EQ(fdSmoothing(inMag, inPhase, outMag, outPhase, 1.0 / 6, SmoothPower, 20, 20000, 48000, 65536), Ok);
    EXPECT_LT(outMag[peak], inMag[peak]);
    // Exact, because points outside the given band are copied and not averaged.
    EXPECT_EQ(outMag[notch], 0.01);
    // The raised region is wider than the one-bin peak: about a sixth of an octave around it.
    size_t raised = 0;
    for (size_t k = 0; k < kPoints; ++k)
        raised += outMag[k] > 1.0 + 1e-9;
    // A sixth of an octave centred on 1 kHz spans about 944 to 1059 Hz, or some 158 points of 0.73
    // Hz.
    EXPECT_GT(raised, 100u);
    EXPECT_LT(raised, 200u);
    // Every point of the peak's neighbourhood is at least as high as before.
    for (size_t k = peak - 80; k <= peak + 80; ++k) {
        if (k != peak) {
            EXPECT_GE(outMag[k], inMag[k] - 1e-12);
        }
    }
}

TEST_F(SmoothingTest, FractionZeroCopiesAndTheOutputMayBeTheInput)
{
    for (size_t k = 0; k < kPoints; ++k) {
        inMag[k] = 1 + 0.5 * std::sin(double(k) / 7);
        inPhase[k] = std::cos(double(k) / 11);
    }
    ASSERT_EQ(fdSmoothing(inMag, inPhase, outMag, outPhase, 0, SmoothPower, 20, 20000, 48000, 65536), Ok);
    EXPECT_EQ(outMag, inMag);
    EXPECT_EQ(outPhase, inPhase);

    ASSERT_EQ(fdSmoothing(inMag, inPhase, outMag, outPhase, 0.5, SmoothMagnitude, 20, 20000, 48000, 65536), Ok);
    // The copies become both input and output, while the originals stay available. The results
    // must equal the separate-output run exactly, so no smoothed value may be read back as input.
    auto mag = inMag, phase = inPhase;
    ASSERT_EQ(fdSmoothing(mag, phase, mag, phase, 0.5, SmoothMagnitude, 20, 20000, 48000, 65536), Ok);
    EXPECT_EQ(mag, outMag);
    EXPECT_EQ(phase, outPhase);
    // 7 is none of the smoothing modes, and the next call has a negative fraction; both are
    // argument errors although the arrays are large enough.
    EXPECT_EQ(fdSmoothing(mag, phase, mag, phase, 0.5, 7, 20, 20000, 48000, 65536), ErrArgument);
    EXPECT_EQ(fdSmoothing(mag, phase, mag, phase, -1, SmoothPower, 20, 20000, 48000, 65536), ErrArgument);
}

} // namespace
