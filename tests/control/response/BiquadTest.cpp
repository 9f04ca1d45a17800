/*
 * Checks how ModFilter designs second-order filter sections and evaluates them. The design
 * functions turn a type or order, a frequency and a Q or gain into a BiquadRecord, and the
 * evaluation functions turn such a record into decibels or radians at 8193 grid points. Shortcut
 * records are compared exactly, computed curves within a tolerance against analog formulas or
 * known values. The tests share the global ModFilter::Use48k, which changes the pass and all-pass
 * designs and BiquadPhase, so 96 kHz results needed for comparison are taken before it is set to
 * -1.
 */
#include "ResponseFixture.h"

#include "control/response/CurveKernels.h"

using namespace ResponseTest;
using ModFilter::UnityRecord;
using ModFilter::ZeroRecord;

namespace {

class BiquadTest : public ResponseFixture {};

// The remainder folds the difference into -pi to pi, so angles on either side of the wrap count as
// close: 3.14 and -3.14 differ by 6.28 but lie only about 0.003 apart.
double PhaseDistance(double a, double b)
{
    return std::fabs(std::remainder(a - b, 2 * M_PI));
}

} // namespace

TEST_F(BiquadTest, QCorrectionFollowsItsNodes)
{
    struct Case {
        double q, g, expected;
    };
    // Gains of 0 and 3 dB give the same correction, so the curve starts with a flat part; from
    // there the values for Q 1 fall as the gain rises.
    for (const Case& c : {Case{1, 3, 1.9799}, Case{1, 0, 1.9799}, Case{1, 6, 1.400071}, Case{2, 12, 2.050606},
                          Case{1, 9, 1.110156}, Case{1, 15, 0.997019}, Case{1, 20, 0.470616}}) {
        SCOPED_TRACE(c.g);
        EXPECT_NEAR(ModFilter::PeqQCorrection(c.q, c.g), c.expected, 1e-6);
    }
    EXPECT_LT(ModFilter::PeqQCorrection(1, 22), 0);  // kept unbounded above 21.6 dB
}

TEST_F(BiquadTest, ShortcutRecordsByTypeAndOrder)
{
    // Exact comparison is meant: these calls return a fixed record. A bell or shelf without gain
    // and a pass filter of order 0 become the unity record, while types or orders a function does
    // not design, such as pass order 3 or all-pass order 0, give the zero record.
    EXPECT_EQ(ModFilter::DesignPeakingBiquad(1000, 2, 0), UnityRecord);
    EXPECT_EQ(ModFilter::DesignShelvingBiquad(2, 500, 1, 0), UnityRecord);
    EXPECT_EQ(ModFilter::DesignShelvingBiquad(7, 500, 1, 3), ZeroRecord);
    EXPECT_EQ(ModFilter::DesignPassBiquad(0, 1, 1000, 0.7), UnityRecord);
    EXPECT_EQ(ModFilter::DesignPassBiquad(3, 1, 1000, 0.7), ZeroRecord);
    // The second argument selects low-pass at 1; a 2 gives the same high-pass record as 0.
    EXPECT_EQ(ModFilter::DesignPassBiquad(2, 2, 1000, 0.7), ModFilter::DesignPassBiquad(2, 0, 1000, 0.7));
    EXPECT_EQ(ModFilter::DesignAllPassBiquad(0, 1000, 1), ZeroRecord);
    EXPECT_EQ(ModFilter::DesignAllPassBiquad(2, 1234, 1.3).b2, 1.0);
    EXPECT_EQ(ModFilter::DesignBandBiquad(12, 1000, 5, 0), ZeroRecord);
    EXPECT_EQ(ModFilter::DesignDlfBandPass(14, 1000, 5, 0), ZeroRecord);
    // The notch, type 14, ignores its gain argument.
    EXPECT_EQ(ModFilter::DesignBandBiquad(14, 1000, 5, 0), ModFilter::DesignBandBiquad(14, 1000, 5, 9));

    // In the band-pass, type 13, gain scales the numerator alone: 6 dB is a factor of 10^(6/20) =
    // 10^0.3, about 1.995, and the poles stay where they were. With b1 at 0 and b2 = -b0 the
    // response is zero at 0 Hz and at half the sampling rate.
    const BiquadRecord flat = ModFilter::DesignBandBiquad(13, 1000, 5, 0);
    const BiquadRecord boosted = ModFilter::DesignBandBiquad(13, 1000, 5, 6);
    EXPECT_EQ(boosted.a1, flat.a1);
    EXPECT_EQ(boosted.a2, flat.a2);
    EXPECT_EQ(boosted.b1, 0.0);
    EXPECT_NEAR(boosted.b0, flat.b0 * std::pow(10.0, 0.3), 1e-15);
    EXPECT_EQ(boosted.b2, -boosted.b0);
}

TEST_F(BiquadTest, HalfRateFlagMovesOnlyThePassAndAllPassDesigns)
{
    const BiquadRecord lp96 = ModFilter::DesignPassBiquad(2, 1, 2000, 0.54);
    const BiquadRecord ap96 = ModFilter::DesignAllPassBiquad(1, 2000, 1);
    const BiquadRecord bell96 = ModFilter::DesignPeakingBiquad(1000, 2, 6);
    // From here the pass designs assume 48000 Hz. 1000 / 48000 is the same ratio as 2000 / 96000,
    // so halving the frequency must bring back the earlier records, while the bell at an unchanged
    // 1000 Hz stays the same.
    ModFilter::Use48k = -1;
    EXPECT_EQ(ModFilter::DesignPassBiquad(2, 1, 1000, 0.54), lp96);
    EXPECT_NEAR(ModFilter::DesignAllPassBiquad(1, 1000, 1).b0, ap96.b0, 1e-15);
    EXPECT_EQ(ModFilter::DesignPeakingBiquad(1000, 2, 6), bell96);
}

TEST_F(BiquadTest, ShelfDesignRateFollowsTheTable)
{
    // Called for its effect on ShelfRateCoefficients, which is read directly below; the result is
    // not used.
    ModFilter::ShelfCorrectionTable();
    const double row0[5] = {220000, -200, -5.55555555555556, -5.55555555555556, 1.02089268755935};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ModFilter::ShelfRateCoefficients[0][i], row0[i]);

    struct Case {
        int16_t shape;
        double gain, hz, rate;
    };
    // The rows with gains of 6 dB or less in size expect the plain 96000 Hz. At larger gains the
    // rate depends on shape, sign and frequency, and it may lie above or below 96000.
    for (const Case& c : {Case{0, 15, 2000, 220000}, Case{0, 15, 1000, 220000}, Case{0, 15, 500, 220000},
                          Case{0, 12, 7000, 186000}, Case{0, -9, 11000, 142000}, Case{1, -15, 20000, 124000},
                          Case{2, 9, 16000, 67000}, Case{3, -12, 20000, 81500}, Case{3, 6, 5000, 96000},
                          Case{1, -6, 5000, 96000}, Case{2, 4.5, 300, 96000}}) {
        SCOPED_TRACE(testing::Message() << c.shape << " " << c.gain << " " << c.hz);
        EXPECT_NEAR(ModFilter::ShelfCorrection(c.shape, c.gain, c.hz), c.rate, 1e-6);
    }
}

TEST_F(BiquadTest, ShelvesReachTheirGainAtTheEnds)
{
    // gain 1 at 0 Hz and 10^(G/20) at half the design rate (96000 Hz for the Q shelves)
    for (double g : {-9.0, 4.5, 12.0}) {
        const BiquadRecord high = ModFilter::DesignShelvingBiquad(3, 1500, 0.8, g);
        const BiquadRecord low = ModFilter::DesignShelvingBiquad(6, 1500, 2.0, g);
        EXPECT_NEAR(Db(Response(high, 0, 96000)), 0, 1e-9);
        EXPECT_NEAR(Db(Response(high, 48000, 96000)), g, 1e-9);
        EXPECT_NEAR(Db(Response(low, 0, 96000)), g, 1e-9);
        EXPECT_NEAR(Db(Response(low, 48000, 96000)), 0, 1e-9);
    }
}

// The grid evaluation of a section against its analog prototype, H(e^jw) = Ha(j tan(w/2)).
TEST_F(BiquadTest, EvaluationMatchesTheAnalogPrototypes)
{
    using C = std::complex<double>;
    const double f0 = 1000;
    // The bilinear transform bends the frequency axis, so the corner is placed at tan(pi * 1000 /
    // 96000), about 0.0327. On that axis the prototype meets the digital filter exactly at f0.
    const double K0 = std::tan(M_PI * f0 / 96000);
    const double V = std::pow(10.0, 9.0 / 20);
    // Boost and cut use the same corrected bandwidth; V, about 2.818 for 9 dB, multiplies the
    // numerator for a boost and the denominator for a cut, which makes the two responses
    // reciprocal.
    const double kBoost = K0 / ModFilter::PeqQCorrection(2, 9);
    struct Case {
        const char* name;
        BiquadRecord section;
        std::function<C(C)> analog;  // of s = j tan(w / 2)
    };
    const std::vector<Case> cases = {
        {"bell +9", ModFilter::DesignPeakingBiquad(f0, 2, 9),
         [&](C s) { return (s * s + V * kBoost * s + K0 * K0) / (s * s + kBoost * s + K0 * K0); }},
        {"bell -9", ModFilter::DesignPeakingBiquad(f0, 2, -9),
         [&](C s) { return (s * s + kBoost * s + K0 * K0) / (s * s + V * kBoost * s + K0 * K0); }},
        {"LP-2", ModFilter::DesignPassBiquad(2, 1, f0, 0.707),
         [&](C s) { C S = s / K0; return 1.0 / (S * S + S / 0.707 + 1.0); }},
        {"HP-Q", ModFilter::DesignPassBiquad(2, 0, f0, 3.1),
         [&](C s) { C S = s / K0; return S * S / (S * S + S / 3.1 + 1.0); }},
        {"LP-1", ModFilter::DesignPassBiquad(1, 1, f0, 1),
         [&](C s) { C S = s / K0; return 1.0 / (S + 1.0); }},
        {"HP-1", ModFilter::DesignPassBiquad(1, 0, f0, 1),
         [&](C s) { C S = s / K0; return S / (S + 1.0); }},
        {"AP-1", ModFilter::DesignAllPassBiquad(1, f0, 1),
         [&](C s) { C S = s / K0; return (1.0 - S) / (1.0 + S); }},
        {"AP-2", ModFilter::DesignAllPassBiquad(2, f0, 0.75),
         [&](C s) { C S = s / K0; return (S * S - S / 0.75 + 1.0) / (S * S + S / 0.75 + 1.0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> m = ModFilter::BiquadMagnitudeDb96k(c.section);
        const std::vector<float> p = ModFilter::BiquadPhase(c.section);
        // Has to be an ASSERT, since the loop below reads index 8192, the last point.
        ASSERT_EQ(m.size(), 8193u);
        for (int k : {3, 50, 341, 1000, 3000, 8192}) {
            const double w = 2 * M_PI * ResponseGrid::GridFrequency[k] / 96000;
            const C h = c.analog(C(0, std::tan(w / 2)));
            // The tolerance grows with the level because the curves are floats: 2e-5 dB up to 1
            // dB, but 2e-3 at -100 dB.
            EXPECT_NEAR(m[k], Db(h), 2e-5 * std::max(1.0, std::fabs(Db(h)))) << k;
            EXPECT_LT(PhaseDistance(p[k], std::arg(h)), 2e-6) << k;
        }
    }
}

TEST_F(BiquadTest, BandPassAndNotchAtTheirCentre)
{
    const int k = IndexOf(1500);  // on the grid
    const std::vector<float> bp = ModFilter::BiquadMagnitudeDb96k(ModFilter::DesignBandBiquad(13, 1500, 6, 4.5));
    const std::vector<float> bpPhase = ModFilter::BiquadPhase(ModFilter::DesignBandBiquad(13, 1500, 6, 4.5));
    EXPECT_NEAR(bp[k], 4.5, 1e-5);
    EXPECT_NEAR(bpPhase[k], 0, 1e-6);
    const std::vector<float> notch = ModFilter::BiquadMagnitudeDb96k(ModFilter::DesignBandBiquad(14, 1500, 6, 0));
    EXPECT_LT(notch[k], -100);  // the zero, or the floor when it comes out exactly 0
    // Ten times the centre frequency is far enough from the notch for the level to be back at 0
    // dB.
    EXPECT_NEAR(notch[IndexOf(15000)], 0, 0.01);
    // A true zero in the response would give minus infinity as a logarithm, so every point is
    // checked to be finite.
    for (float v : notch)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_F(BiquadTest, UnitySectionIsFlatWithTheFloorAtZeroHertz)
{
    const std::vector<float> m = ModFilter::BiquadMagnitudeDb96k(UnityRecord);
    const std::vector<float> p = ModFilter::BiquadPhase(UnityRecord);
    // Point 0 holds the floor value even though this section passes 0 Hz unchanged, so the
    // flatness check starts at point 1.
    EXPECT_EQ(m[0], static_cast<float>(CurveKernels::LinTodBFloor));
    for (int k = 1; k <= 8192; ++k)
        ASSERT_EQ(m[k], 0.0f) << k;
    for (float v : p)
        ASSERT_EQ(v, 0.0f);
    // any section's phase at 0 Hz is 0
    EXPECT_EQ(ModFilter::BiquadPhase(ModFilter::DesignPassBiquad(2, 0, 300, 0.7))[0], 0.0f);
}

TEST_F(BiquadTest, BoostAndCutOfTheSameGainCancel)
{
    const std::vector<float> boost = ModFilter::BiquadMagnitudeDb96k(ModFilter::DesignPeakingBiquad(2500, 1.4, 6));
    const std::vector<float> cut = ModFilter::BiquadMagnitudeDb96k(ModFilter::DesignPeakingBiquad(2500, 1.4, -6));
    // Starts at 1 because point 0 can hold the floor value instead of a real level, and two floors
    // would not cancel.
    for (int k = 1; k <= 8192; ++k)
        ASSERT_NEAR(boost[k] + cut[k], 0, 1e-5) << k;
    EXPECT_NEAR(boost[IndexOf(2500)], 6, 0.01);
}

TEST_F(BiquadTest, ArcTangentQuadrantRule)
{
    EXPECT_EQ(ModFilter::Atan2(0, -1), CurveKernels::Pi);
    // Differs from std::atan2, which returns -pi for a negative zero over a negative number; here
    // the sign of the zero is ignored.
    EXPECT_EQ(ModFilter::Atan2(-0.0, -1), CurveKernels::Pi);
    EXPECT_EQ(ModFilter::Atan2(1, 0), CurveKernels::Pi / 2);
    EXPECT_EQ(ModFilter::Atan2(-1, 0), -CurveKernels::Pi / 2);
    EXPECT_EQ(ModFilter::Atan2(0, 0), 0.0);
    EXPECT_NEAR(ModFilter::Atan2(-1, -1), -3 * M_PI / 4, 1e-14);
}

TEST_F(BiquadTest, FirstOrderAllPassIsAQuarterTurnBehindAtItsFrequency)
{
    const double f = 750;  // grid point 256
    const std::vector<float> p = ModFilter::BiquadPhase(ModFilter::DesignAllPassBiquad(1, f, 1));
    // At the corner S is j, and (1 - j) / (1 + j) = -j, which is a phase of -pi / 2.
    EXPECT_NEAR(p[IndexOf(f)], -M_PI / 2, 1e-6);
}

TEST_F(BiquadTest, HalfRateEvaluationFollowsTheFlagExceptTheMagnitude)
{
    const BiquadRecord r = ModFilter::DesignPassBiquad(2, 1, 3000, 0.7);
    const std::vector<float> magnitude96 = ModFilter::BiquadMagnitudeDb96k(r);
    // The record itself stays as designed; only its evaluation changes. The phase now equals the
    // explicit 48 kHz version, while BiquadMagnitudeDb96k keeps to its own rate.
    ModFilter::Use48k = -1;
    EXPECT_EQ(ModFilter::BiquadPhase(r), ModFilter::BiquadPhase48k(r));
    EXPECT_EQ(ModFilter::BiquadMagnitudeDb96k(r), magnitude96);
    EXPECT_NE(ModFilter::BiquadMagnitudeDb48k(r), magnitude96);
}

TEST_F(BiquadTest, NxfPairAtTheCrossoverFrequency)
{
    const double f = 1500;
    const int k = IndexOf(f);
    const BiquadRecord a96 = ModFilter::DesignAllPassBiquad(1, f, 1.0);
    const BiquadRecord b96 = ModFilter::DesignAllPassBiquad(2, f, 1.66);
    for (int16_t side : {0, 1}) {
        SCOPED_TRACE(side);
        // Both sides must have the same level where they cross, about 6 dB down.
        EXPECT_NEAR(ModFilter::XoverSectionMagnitudeDb(side, a96, b96)[k], -5.9794, 1e-4);
    }
    EXPECT_EQ(ModFilter::XoverSectionPhase(0, a96, b96), ModFilter::XoverSectionPhase(1, a96, b96));
    ModFilter::Use48k = -1;
    // The sections are designed again after the flag is set, because all-pass designs depend on
    // it; the 96 kHz records would put the crossover at another frequency. The expected level is
    // now 20 * log10(1/2) = -6.0206 dB.
    const BiquadRecord a48 = ModFilter::DesignAllPassBiquad(1, f, 1.0);
    const BiquadRecord b48 = ModFilter::DesignAllPassBiquad(2, f, 1.66);
    for (int16_t side : {0, 1}) {
        SCOPED_TRACE(side);
        EXPECT_NEAR(ModFilter::XoverSectionMagnitudeDb48k(side, a48, b48)[k], -6.0206, 1e-4);
    }
}
