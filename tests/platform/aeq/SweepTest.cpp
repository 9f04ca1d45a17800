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

// A deconvolver made for one inverse serves recordings of any length in turn: a shorter one after a
// longer one finds no trace of it in the circle, a longer one than prepared for is taken too, and
// each gives what a deconvolution of its own gives.
TEST(SweepTest, DeconvolverServesRecordingsOfAnyLengthInTurn)
{
    Sweep::Plan plan;
    plan.seconds = 1;
    const auto sweep = Sweep::MakeSweep(plan);
    const auto inverse = Sweep::MakeInverse(sweep, plan);
    const int arrival = Sweep::Arrival(int(sweep.size()), plan);
    const auto recordingOf = [&](size_t tail, int delay, double gain) {
        std::vector<double> r(sweep.size() + tail, 0.0);
        for (size_t i = 0; i + size_t(delay) < r.size() && i < sweep.size(); ++i)
            r[i + size_t(delay)] = gain * sweep[i];
        return r;
    };
    const auto longer = recordingOf(48000, 300, 1.0), shorter = recordingOf(4800, 40, -0.5),
               longest = recordingOf(96000, 700, 0.25);
    Sweep::Deconvolver deconvolver(inverse, long(longer.size()));
    for (const auto* recording : {&longer, &shorter, &longest, &shorter}) {
        int delay = -1, expectedDelay = -2;
        const auto got = deconvolver.Run(*recording, arrival, 480, 4800, &delay);
        Sweep::Deconvolver fresh(inverse, long(recording->size()));
        const auto expected = fresh.Run(*recording, arrival, 480, 4800, &expectedDelay);
        EXPECT_EQ(delay, expectedDelay) << recording->size();
        ASSERT_EQ(got.size(), expected.size());
        double worst = 0;
        for (size_t i = 0; i < got.size(); ++i)
            worst = std::max(worst, std::fabs(got[i] - expected[i]));
        EXPECT_LT(worst, 1e-9) << recording->size();
    }
    EXPECT_GE(deconvolver.LongestRecording(), long(longest.size()));
}

} // namespace
