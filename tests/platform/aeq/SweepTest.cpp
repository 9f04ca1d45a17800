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
// each gives its own way's delay and level (the sweep through a plain delay and gain).
TEST(SweepTest, DeconvolverServesRecordingsOfAnyLengthInTurn)
{
    Sweep::Plan plan;
    plan.seconds = 1;
    const auto sweep = Sweep::MakeSweep(plan);
    const auto inverse = Sweep::MakeInverse(sweep, plan);
    const int arrival = Sweep::Arrival(int(sweep.size()), plan);
    struct Way {
        int delay;
        double gain;
        std::vector<double> recording;
    };
    const auto wayOf = [&](size_t tail, int delay, double gain) {
        Way w{delay, gain, std::vector<double>(sweep.size() + tail, 0.0)};
        for (size_t i = 0; i + size_t(delay) < w.recording.size() && i < sweep.size(); ++i)
            w.recording[i + size_t(delay)] = gain * sweep[i];
        return w;
    };
    const Way longer = wayOf(48000, 300, 1.0), shorter = wayOf(4800, 40, -0.5), longest = wayOf(96000, 700, 0.25);
    constexpr int pre = 480;
    Sweep::Deconvolver deconvolver(inverse, long(longer.recording.size()));
    for (const Way* way : {&longer, &shorter, &longest, &shorter}) {
        int delay = -1;
        const auto got = deconvolver.Run(way->recording, arrival, pre, 4800, &delay);
        EXPECT_EQ(delay, way->delay) << way->recording.size();
        ASSERT_EQ(got.size(), size_t(pre + 4800));
        EXPECT_EQ(AeqSignal::FindPeak(got), pre) << way->recording.size();
        // the way's gain, flat in band, and its sign
        for (double hz : {100.0, 1000.0, 10000.0})
            EXPECT_NEAR(Db(std::abs(ResponseAround(got, pre, hz, plan.rate))), Db(std::fabs(way->gain)), 0.1)
                << hz << " Hz, " << way->recording.size();
        EXPECT_EQ(got[size_t(pre)] > 0, way->gain > 0) << way->recording.size();
    }
    EXPECT_GE(deconvolver.LongestRecording(), long(longest.recording.size()));
}

} // namespace
