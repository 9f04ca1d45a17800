// The IIR fit's kernels give the bits of the plain per-point code, on whichever unit runs them:
// every count of points (the vector lanes and the rest), sections that boost, cut and do nothing,
// and points where a section's power is not finite.
#include "platform/aeq/BellKernels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// Runs the BellKernels functions beside plain loops, std functions or PeqMath calls and compares
// nearly all results as bit patterns, so a changed order of additions or a differently rounded
// step fails. Inputs are random numbers from fixed seeds, with NaN, signed zeros and exact ties
// put in by hand. The point counts lie on and off multiples of four, so full vector steps and
// leftovers both run. PowerDb serves as its own reference in the first test, so a separate test
// ties it to std::log10 within a tolerance.
constexpr double kBellTestPi = 3.14159265358979323846;

// Stricter than ==: 0.0 and -0.0 differ here, while a NaN matches a NaN with the same sign and
// payload, which == would reject.
bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Sections of every kind the fit evaluates, and two whose power at 0 Hz is not finite.
std::vector<PeqMath::Biquad> Sections()
{
    std::vector<PeqMath::Biquad> sections;
    std::mt19937 rng(11);
    // The frequency is drawn as a logarithm and passed through exp, so each octave from 20 Hz to
    // 20 kHz is equally likely.
    std::uniform_real_distribution<double> logF(std::log(20.0), std::log(20000.0)), q(0.4, 128), gain(-15, 15);
    for (int k = 0; k < 40; ++k)
        sections.push_back(PeqMath::DesignPeaking(std::exp(logF(rng)), q(rng), gain(rng)));
    sections.push_back(PeqMath::DesignPeaking(1000, 2, 0));
    sections.push_back(PeqMath::DesignCodedPeaking(20, 100, 0));
    sections.push_back(PeqMath::DesignCodedPeaking(20000, 0, 60));
    PeqMath::Biquad pole;  // 1 - a1 z^-1 vanishes at z = 1
    pole.a1 = 1;
    sections.push_back(pole);
    PeqMath::Biquad broken;
    broken.b0 = std::numeric_limits<double>::quiet_NaN();
    sections.push_back(broken);
    return sections;
}

// 0 Hz first, then points up the band as the fit's grids hold them.
std::vector<double> Frequencies(size_t count)
{
    // 0 Hz is in the list even for a count of 1. The others are spaced geometrically from 10 Hz
    // and stay below 24 kHz, since i / count never reaches 1: a count of 4 gives 0, about 70, 490
    // and 3429 Hz.
    std::vector<double> hz{0};
    for (size_t i = 1; i < count; ++i)
        hz.push_back(10 * std::pow(2400.0, double(i) / double(count)));
    return hz;
}

TEST(BellKernelsTest, PowerAndDbAreThePlainCodesBits)
{
    for (size_t count : {1u, 3u, 4u, 7u, 29u, 280u}) {
        const std::vector<double> hz = Frequencies(count);
        const BellKernels::Trig trig(hz);
        const BellKernels::Points p = trig.View();
        for (const PeqMath::Biquad& s : Sections()) {
            std::vector<double> power(count), db(count), dbOnly(count), library(count);
            BellKernels::Power(s, p, power.data(), db.data());
            // A null power pointer asks for the dB values alone; they must equal those of the call
            // that writes both.
            BellKernels::Power(s, p, nullptr, dbOnly.data());
            BellKernels::MagnitudeDb(s, p, library.data());
            for (size_t i = 0; i < count; ++i) {
                // The argument order matters: std::max returns its first argument when the
                // comparison is false, so a NaN power stays NaN, while a power of 0 is raised to
                // 1e-30, about -300 dB.
                const double plain = std::max(PeqMath::PowerGain(s, p.c1[i], p.s1[i], p.c2[i], p.s2[i]), 1e-30);
                ASSERT_TRUE(SameBits(power[i], plain)) << count << " points, point " << i;
                ASSERT_TRUE(SameBits(db[i], BellKernels::PowerDb(plain))) << count << " points, point " << i;
                ASSERT_TRUE(SameBits(dbOnly[i], db[i]));
                // PeqMath gets the frequency itself rather than the prepared cosines and sines, so
                // this also checks the angles held in trig.
                ASSERT_TRUE(SameBits(library[i], PeqMath::MagnitudeDb(s, hz[i]))) << i;
            }
        }
    }
}

TEST(BellKernelsTest, PowerDbFollowsTheLibraryLogarithm)
{
    for (double x : {1e-30, 1e-12, 0.5, 0.70710678118654752440, 1.0, 2.0, 3.7, 1e6, 1e30})
        EXPECT_NEAR(BellKernels::PowerDb(x), 10 * std::log10(x), 1e-9) << x;
    // Needs exact equality, because the difference of two infinities is NaN and would fail a
    // tolerance check.
    EXPECT_EQ(BellKernels::PowerDb(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(BellKernels::PowerDb(std::numeric_limits<double>::quiet_NaN())));
}

TEST(BellKernelsTest, DbChangeIsTheSeriesOrTheLibrarysLog1p)
{
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> base(1e-3, 1e3), small(-2e-3, 2e-3), large(-0.9, 3);
    std::vector<double> after, before;
    for (int k = 0; k < 203; ++k) {
        const double b = base(rng);
        before.push_back(b);
        // Two of three ratios lie within 0.002 of 1, on both sides of the 1e-3 switch between
        // series and log1p; every third ranges from 0.1 to 4.
        after.push_back(b * (1 + (k % 3 ? small(rng) : large(rng))));
    }
    // A NaN fails the "< 1e-3" test and so goes through log1p. The equal pair at index 6 gives x =
    // 0 and takes the series. Only the counts 8 and 203 reach these two.
    after[5] = std::numeric_limits<double>::quiet_NaN();
    after[6] = before[6];
    for (size_t count : {1u, 5u, 8u, 203u}) {
        std::vector<double> db(count);
        BellKernels::DbChange(after.data(), before.data(), count, db.data());
        for (size_t i = 0; i < count; ++i) {
            const double x = after[i] / before[i] - 1;
            // The factor is 10 / ln 10, turning a natural logarithm of a power ratio into dB. The
            // series is log1p to the fourth order in nested form, and its nesting fixes the
            // rounding. A ratio of 1.0005 gives x = 0.0005 and about 0.00217 dB.
            const double plain = 4.3429448190325175
                               * (std::fabs(x) < 1e-3 ? x * (1 - x * (0.5 - x * (1.0 / 3 - x * 0.25))) : std::log1p(x));
            ASSERT_TRUE(SameBits(db[i], plain)) << count << " points, point " << i;
        }
    }
}

TEST(BellKernelsTest, ShapeSumsAndDotKeepThePlainLoopsOrder)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-3, 3), weight(0, 2);
    for (size_t lanes : {1u, 4u, 8u, 11u}) {
        for (size_t count : {1u, 6u, 281u}) {
            // Shapes are stored point by point: the value of lane q at point i is at i * lanes +
            // q.
            std::vector<double> shapes(count * lanes), w(count), e(count), l(count);
            for (double& v : shapes)
                v = value(rng);
            for (size_t i = 0; i < count; ++i) {
                w[i] = weight(rng);
                e[i] = value(rng);
                l[i] = i % 5 ? 1.0 : 0.0;
            }
            std::vector<double> a(lanes), b(lanes), c(lanes);
            BellKernels::ShapeSums(shapes.data(), lanes, w.data(), e.data(), l.data(), count, a.data(), b.data(), c.data());
            for (size_t q = 0; q < lanes; ++q) {
                double pa = 0, pb = 0, pc = 0;
                for (size_t i = 0; i < count; ++i) {
                    // The weight is multiplied in first and the product reused in all three sums;
                    // grouping it as w * (shape * shape) could round differently.
                    const double ws = w[i] * shapes[i * lanes + q];
                    pa += ws * shapes[i * lanes + q];
                    pb += ws * e[i];
                    pc += ws * l[i];
                }
                ASSERT_TRUE(SameBits(a[q], pa) && SameBits(b[q], pb) && SameBits(c[q], pc)) << lanes << " " << count;
            }
            // Dot's order is four running sums, with leftover points added to the first, then
            // joined in pairs. For 6 points, s[0] takes points 0, 4 and 5, and s[1] to s[3] take
            // one each.
            double s[4] = {0, 0, 0, 0};
            size_t i = 0;
            for (; i + 4 <= count; i += 4)
                for (size_t k = 0; k < 4; ++k)
                    s[k] += e[i + k] * w[i + k];
            for (; i < count; ++i)
                s[0] += e[i] * w[i];
            ASSERT_TRUE(SameBits(BellKernels::Dot(e.data(), w.data(), count), (s[0] + s[1]) + (s[2] + s[3]))) << count;
        }
    }
}

TEST(BellKernelsTest, MarksAndEliminationStepsAreThePlainLoops)
{
    std::vector<double> v(23, 0.0);
    v[2] = 1e-300;
    v[9] = -0.0;
    v[12] = std::numeric_limits<double>::quiet_NaN();
    v[22] = -4;
    std::vector<unsigned char> marks(v.size(), 0);
    // Set beforehand over a zero value: MarkNonZero adds marks and must leave existing ones
    // standing. Of the values, -0.0 counts as zero, while 1e-300 and NaN count as non-zero.
    marks[0] = 1;
    BellKernels::MarkNonZero(v.data(), v.size(), marks.data());
    for (size_t i = 0; i < v.size(); ++i)
        EXPECT_EQ(marks[i], (i == 0 || i == 2 || i == 12 || i == 22) ? 1 : 0) << i;

    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(-10, 10);
    for (size_t count : {1u, 4u, 37u}) {
        std::vector<double> row(count), pivot(count);
        for (size_t i = 0; i < count; ++i) {
            row[i] = value(rng);
            pivot[i] = value(rng);
        }
        const double factor = value(rng);
        // Copied before the kernel runs, since SubtractScaled overwrites row in place.
        std::vector<double> plain = row;
        for (size_t i = 0; i < count; ++i)
            plain[i] -= factor * pivot[i];
        BellKernels::SubtractScaled(row.data(), pivot.data(), factor, count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_TRUE(SameBits(row[i], plain[i])) << count << " " << i;
    }
}

TEST(BellKernelsTest, DotsAndLeastRatioAreThePlainLoops)
{
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> value(-2, 2), positive(0, 3);
    for (size_t count : {3u, 8u, 283u}) {
        std::vector<std::vector<double>> columns(7, std::vector<double>(count));
        for (auto& c : columns)
            for (double& v : c)
                v = value(rng);
        std::vector<const double*> b;
        for (size_t k = 1; k < columns.size(); ++k)
            b.push_back(columns[k].data());
        std::vector<double> dots(b.size());
        BellKernels::Dots(columns[0].data(), b.data(), b.size(), count, dots.data());
        // Dots has to match single Dot calls, so each of its results must keep Dot's four-sum
        // order.
        for (size_t k = 0; k < b.size(); ++k)
            ASSERT_TRUE(SameBits(dots[k], BellKernels::Dot(columns[0].data(), b[k], count))) << count << " " << k;

        std::vector<double> num(count), den(count);
        for (size_t i = 0; i < count; ++i) {
            num[i] = positive(rng);
            // Denominators run from -0.5 to 2.5, so some fall at or below the 0.05 limit and their
            // points must be skipped.
            den[i] = positive(rng) - 0.5;
        }
        // std::min(plain, NaN) keeps plain, so a NaN ratio must not disturb the minimum. The index
        // is at or past count / 3, so both starting points cover it.
        num[count / 2] = std::numeric_limits<double>::quiet_NaN();
        for (size_t from : {size_t(0), count / 3})
            for (double start : {-0.0, 0.4, 50.0}) {
                double plain = start;
                for (size_t i = from; i < count; ++i)
                    if (den[i] > 0.05)
                        plain = std::min(plain, num[i] / den[i]);
                ASSERT_TRUE(SameBits(BellKernels::LeastRatio(num.data(), den.data(), from, count, 0.05, start), plain))
                    << count << " " << from << " " << start;
            }
    }
}

TEST(BellKernelsTest, PairsTakeTheScalarOperations)
{
    using namespace BellKernels::Two;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {-2.5, -0.0, 0.0, 1e-300, 3, nan};
    for (double a : values)
        for (double b : values) {
            // y is x with its lanes swapped, so lane 0 compares a with b. The order of operands
            // counts: std::min(3, NaN) is 3, but std::min(NaN, 3) is NaN.
            const Pair x = Pair{a, b}, y = Pair{b, a};
            EXPECT_TRUE(SameBits(Max0(x)[0], std::max(a, 0.0)) && SameBits(Max0(x)[1], std::max(b, 0.0)));
            EXPECT_TRUE(SameBits(Min(x, y)[0], std::min(a, b)) && SameBits(Max(x, y)[0], std::max(a, b)));
            EXPECT_TRUE(SameBits(Abs(x)[1], std::fabs(b)));
        }
    const double three[] = {1, 2, 3};
    double out[4] = {0, 0, 0, -1};
    std::vector<int> lanes;
    // Three items make one full pair and one single: the callback sees counts 2 and 1, and put
    // must write only that many lanes.
    ForPairs(3, [&](auto at, auto put, int count) {
        put(out, at(three) * Splat(2.0));
        lanes.push_back(count);
    });
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], 6);
    EXPECT_EQ(out[3], -1);  // past the count: not written
    EXPECT_EQ(lanes, (std::vector<int>{2, 1}));
}

TEST(BellKernelsTest, TrigIsTheAnglesOfMagnitudeDb)
{
    BellKernels::Trig trig;
    trig.Add(1000);
    // The second argument is the sample rate; the call without it is expected to use
    // PeqMath::DesignRate.
    trig.Add(440, 48000);
    const BellKernels::Points p = trig.View();
    ASSERT_EQ(p.count, 2u);
    EXPECT_TRUE(SameBits(p.c1[0], std::cos(2 * kBellTestPi * 1000 / PeqMath::DesignRate)));
    // c2 and s2 belong to the doubled angle: 440 Hz at 48 kHz is about 0.0576 rad, so s2 is the
    // sine of about 0.1152.
    EXPECT_TRUE(SameBits(p.s2[1], std::sin(2 * (2 * kBellTestPi * 440 / 48000))));
}

} // namespace
