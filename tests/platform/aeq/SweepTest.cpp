// Sweeps longer than the engine's own transforms (2^20 points): the inverse is made whole and
// still turns its sweep into the band limit alone, and a sweep past the longest one taken is
// refused instead of overrunning a buffer.
#include "platform/aeq/AeqSignal.h"
#include "platform/aeq/Sweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace {

double Db(double x)
{
    return 20 * std::log10(x);
}

std::complex<double> ResponseAround(const std::vector<double>& x, int zero, double hz, int rate)
{
    std::complex<double> sum;
    const std::complex<double> step = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
    std::complex<double> phasor = std::polar(1.0, 2 * std::numbers::pi * hz * zero / rate);
    for (double v : x) {
        sum += v * phasor;
        phasor *= step;
    }
    return sum;
}

TEST(SweepTest, LongSweepsGetWholeInversesAndTooLongOnesAreRefused)
{
    const struct {
        int rate;
        double seconds;
    } cases[] = {{48000, 30.0}, {96000, 20.0}};
    for (const auto& c : cases) {
        Sweep::Plan plan;
        plan.rate = c.rate;
        plan.seconds = c.seconds;
        const auto sweep = Sweep::MakeSweep(plan);
        ASSERT_GT(sweep.size(), size_t(1) << 20);
        const auto inverse = Sweep::MakeInverse(sweep, plan);
        ASSERT_GT(inverse.size(), sweep.size() + size_t(Sweep::InverseLead(plan)));
        // the sweep through its own inverse: a band-limited impulse with no latency, flat in band
        int latency = -1;
        const int pre = c.rate / 10;
        const auto ir = Sweep::Deconvolve(sweep, inverse, Sweep::Arrival(int(sweep.size()), plan), pre, c.rate / 2,
                                          &latency);
        EXPECT_EQ(latency, 0) << c.rate << " Hz, " << c.seconds << " s";
        ASSERT_EQ(AeqSignal::FindPeak(ir), pre);
        for (double hz : {20.0, 100.0, 1000.0, 10000.0, 20000.0})
            EXPECT_NEAR(Db(std::abs(ResponseAround(ir, pre, hz, c.rate))), 0.0, 0.1) << hz << " Hz at " << c.rate;
        double before = 0;
        for (int i = 0; i < pre - c.rate * 3 / 1000; ++i)
            before = std::max(before, std::fabs(ir[size_t(i)]));
        EXPECT_LT(Db(before / std::fabs(ir[size_t(pre)])), -80.0) << c.rate << " Hz";
    }
    const std::vector<double> tooLong(size_t(Sweep::kMaxSamples) + 1, 0.0);
    EXPECT_TRUE(Sweep::MakeInverse(tooLong).empty());
    EXPECT_TRUE(Sweep::MakeInverse({}).empty());
}

} // namespace
