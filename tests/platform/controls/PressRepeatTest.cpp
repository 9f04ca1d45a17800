// Press-and-hold repeat on a fake clock: when the repeats come, and how they end.
#include "platform/PressRepeat.h"
#include "support/FakeRepeatClock.h"

#include <gtest/gtest.h>

namespace {

// Each case starts a repeat on the fake clock, advances it by runFor and compares the times at
// which the step ran. The first step comes after the initial delay and later ones at the interval,
// so 400 and 50 give 400, 450, 500. An interval of 0 gives one step only.
struct RepeatCase {
    const char* name;
    int first;
    int interval;
    int stopAfter;   // the step stops the repeat after this many steps (0: never)
    int runFor;
    std::vector<int> stepTimes;
};

class PressRepeatTimes : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(PressRepeatTimes, StepsAtTheirTimes)
{
    const RepeatCase& c = GetParam();
    FakeRepeatClock clock;
    std::vector<int> times;
    // The step needs the repeat it belongs to, which does not exist yet when the lambda is built.
    // The pointer must therefore be set before Start.
    PressRepeat* self = nullptr;
    PressRepeat repeat(
        [&] {
            times.push_back(clock.Now());
            if (c.stopAfter > 0 && int(times.size()) == c.stopAfter)
                self->Stop();
        },
        clock.MakeTimer());
    self = &repeat;
    repeat.Start(c.first, c.interval);
    clock.Advance(c.runFor);
    EXPECT_EQ(times, c.stepTimes);
}

INSTANTIATE_TEST_SUITE_P(
    Timings, PressRepeatTimes,
    ::testing::Values(RepeatCase{"updown", 200, 200, 0, 1000, {200, 400, 600, 800, 1000}},
                      RepeatCase{"scrollbar", 400, 50, 0, 550, {400, 450, 500, 550}},
                      RepeatCase{"zoom", 300, 100, 0, 650, {300, 400, 500, 600}},
                      RepeatCase{"interval zero repeats once", 400, 0, 0, 2000, {400}},
                      RepeatCase{"stopped by its step", 200, 200, 3, 2000, {200, 400, 600}}),
    [](const auto& info) {
        std::string n = info.param.name;
        // Test names may hold only letters, digits and underscores, so the spaces in the case
        // names are replaced.
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(PressRepeat, ReleaseStopsAndAStepMayChangeThePeriod)
{
    FakeRepeatClock clock;
    std::vector<int> times;
    PressRepeat* self = nullptr;
    PressRepeat repeat(
        [&] {
            times.push_back(clock.Now());
            // The new period counts from the current step: after 100 the next comes at 600, not
            // 200.
            self->SetInterval(500);
        },
        clock.MakeTimer());
    self = &repeat;
    repeat.Start(100, 100);
    clock.Advance(1100);
    EXPECT_EQ(times, (std::vector<int>{100, 600, 1100}));
    repeat.Stop();
    EXPECT_FALSE(repeat.Running());
    // Ten more periods pass without a step, so Stop also cancelled the one pending for 1600.
    clock.Advance(5000);
    EXPECT_EQ(times.size(), 3u);
}

} // namespace
