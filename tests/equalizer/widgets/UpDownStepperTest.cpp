// The up/down buttons' stepping on a fake clock, and where their halves stand.
#include "equalizer/widgets/UpDownStepper.h"
#include "support/FakeRepeatClock.h"

#include <gtest/gtest.h>

namespace {

// Joins a stepper to a fake clock and records each click with the time it came. The callback
// captures this, so an instance must stay where it was built.
struct Stepper {
    // Declared before the stepper, whose initializer takes its timer from this clock.
    FakeRepeatClock clock;
    UpDownStepper s{clock.MakeTimer()};
    std::vector<std::array<int, 3>> clicks;   // time, half, value
    Stepper(int16_t min, int16_t max, int16_t value)
    {
        s.SetRange(min, max, value);
        s.UpDownClick = [this](int16_t half, int16_t v) { clicks.push_back({clock.Now(), half, v}); };
    }
};

// One step comes with the press and one per 200 ms, so 1000 ms gives six.
TEST(UpDownStepper, HeldHalfRepeatsEvery200ms)
{
    Stepper t(0, 20, 0);
    t.s.Press(0);   // at the minimum: nothing
    EXPECT_TRUE(t.clicks.empty());
    EXPECT_EQ(t.s.Lit(), -1);
    t.s.Release();
    t.s.Press(1);
    EXPECT_EQ(t.s.Lit(), 1);
    t.clock.Advance(1000);
    EXPECT_EQ(t.clicks, (std::vector<std::array<int, 3>>{
                            {0, 1, 1}, {200, 1, 2}, {400, 1, 3}, {600, 1, 4}, {800, 1, 5}, {1000, 1, 6}}));
    t.s.Release();
    EXPECT_EQ(t.s.Lit(), -1);
    t.clock.Advance(1000);
    EXPECT_EQ(t.clicks.size(), 6u);
}

TEST(UpDownStepper, StopsAtItsLimitsOnly)
{
    Stepper t(0, 20, 19);
    t.s.Press(1);
    t.clock.Advance(2000);
    // The step from 19 reaches 20, and the remaining 2000 ms add nothing.
    ASSERT_EQ(t.clicks.size(), 1u);
    EXPECT_EQ(t.clicks[0][2], 20);

    Stepper over(0, 20, 0);
    // Assigned directly, past SetRange. Up is refused at 25, while down gives 24, which is still
    // above the maximum.
    over.s.UpDownVal = 25;   // a host value beyond the range is kept
    over.s.Press(1);
    EXPECT_TRUE(over.clicks.empty());
    over.s.Release();
    over.s.Press(0);
    ASSERT_EQ(over.clicks.size(), 1u);
    EXPECT_EQ(over.clicks[0], (std::array<int, 3>{0, 0, 24}));

    Stepper off(0, 20, 5);
    off.s.UpDownEnabled = false;
    off.s.Press(1);
    off.clock.Advance(1000);
    EXPECT_TRUE(off.clicks.empty());
}

TEST(UpDownStepper, HalvesOfThePair)
{
    // The second face starts at half of 285, and each face is 15 units narrower than that half.
    // The second arrow is the first moved by the same half: 48.75 + 142.5 = 191.25.
    const UpDownHalves h = ArrangeUpDown(285, 255);
    ASSERT_TRUE(h.arranged);
    EXPECT_DOUBLE_EQ(h.faceWidth, 127.5);
    EXPECT_DOUBLE_EQ(h.face1Left, 142.5);
    EXPECT_DOUBLE_EQ(h.arrow0Left, 48.75);
    EXPECT_DOUBLE_EQ(h.arrow1Left, 191.25);
    EXPECT_DOUBLE_EQ(h.arrowTop, 97.5);
    EXPECT_FALSE(ArrangeUpDown(200, 255).arranged);
    EXPECT_TRUE(ArrangeUpDown(201, 255).arranged);
}

} // namespace
