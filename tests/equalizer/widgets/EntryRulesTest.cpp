// Key filters of the numeric fields, the routing cell's level steps and the slider's value
// model.
#include "equalizer/widgets/NumericKeys.h"
#include "equalizer/widgets/SliderModel.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

using NumericKeys::Action;

TEST(EntryRules, NumericFieldKeys)
{
    struct Case {
        char key;
        bool decimals;
        Action action;
        char becomes;
    };
    const Case cases[] = {
        {'5', false, Action::Pass, '5'},    {'+', false, Action::Pass, '+'},    {'-', false, Action::Pass, '-'},
        {'\b', false, Action::Pass, '\b'},  {3, false, Action::Pass, 3},        {22, false, Action::Pass, 22},
        {'.', true, Action::Replace, '.'},  {',', true, Action::Replace, '.'},  {',', false, Action::Restore, ','},
        {'a', true, Action::Restore, 'a'},  {13, true, Action::Enter, 13},
    };
    // Pass and Restore leave the key as typed; only Replace changes it. A comma is therefore
    // turned into the decimal sign where decimals are allowed, and restored unchanged where they
    // are not.
    for (const Case& c : cases) {
        const auto o = NumericKeys::ShapeTextKey(QChar(c.key), c.decimals);
        EXPECT_EQ(o.action, c.action) << int(c.key);
        EXPECT_EQ(o.key, QChar(c.becomes)) << int(c.key);
    }
    // The flag is global and swaps the decimal sign for both filters, so it must be set back to 0
    // before other tests run.
    NumberText::DecimalCommaFlag = 1;
    EXPECT_EQ(NumericKeys::ShapeTextKey(QChar('.'), true).key, QChar(','));
    EXPECT_EQ(NumericKeys::RoutKey(QChar('.')).key, QChar(','));
    NumberText::DecimalCommaFlag = 0;
    EXPECT_EQ(NumericKeys::RoutKey(QChar('x')).action, Action::Warn);
    EXPECT_EQ(NumericKeys::RoutKey(QChar('x')).key, QChar('?'));
}

TEST(EntryRules, RoutingSteps)
{
    struct Case {
        double level;
        int step;
    };
    // The step is the level plus 30, rounded to the nearest, with halves going down: -7.4 gives
    // 22.6 and so 23, while -7.5 gives 22.5 and so 22, and -0.5 gives 29.5 and so 29.
    const Case cases[] = {{-7.4, 23}, {-7.6, 22}, {-7.5, 22}, {0, 30}, {-30, 0}, {-0.5, 29}, {-29.5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(NumericKeys::NearestStep(c.level), c.step) << c.level;
}

TEST(EntryRules, SliderValueModel)
{
    SliderModel m;
    m.SetRange(0, 100);
    m.SetThumbLimits(27, 165);
    // Positions run against the values, as position = 101 - value: the maximum 100 is position 1
    // at the top limit, 0 is position 101 at the bottom.
    EXPECT_EQ(m.Min(), 1);
    EXPECT_EQ(m.Max(), 101);
    m.SetValue(100);
    EXPECT_EQ(m.Position(), 1);
    EXPECT_DOUBLE_EQ(m.ThumbTop(), 27);
    m.SetValue(0);
    EXPECT_DOUBLE_EQ(m.ThumbTop(), 165);

    // Keys move the inner slider: up raises the value.
    m.SetValue(50);
    EXPECT_TRUE(m.MoveBy(SliderModel::Key::LineUp));
    EXPECT_EQ(m.SlVal(), 51);
    // A page is five units, so 51 drops to 46.
    EXPECT_TRUE(m.MoveBy(SliderModel::Key::PageDown));
    EXPECT_EQ(m.SlVal(), 46);
    EXPECT_TRUE(m.MoveBy(SliderModel::Key::Home));
    EXPECT_EQ(m.SlVal(), 100);
    // At the maximum nothing can move, and the result reports that no change took place.
    EXPECT_FALSE(m.MoveBy(SliderModel::Key::LineUp));

    // A drag past either end stops at the limit with the maximum or the minimum.
    EXPECT_DOUBLE_EQ(m.DragTo(400), 165);
    EXPECT_EQ(m.SlVal(), 0);
    EXPECT_DOUBLE_EQ(m.DragTo(-40), 27);
    EXPECT_EQ(m.SlVal(), 100);
    // The travel is 165 - 27 = 138, so 69 is half of it; position 51 then reads back as 101 - 51 =
    // 50.
    m.DragTo(27 + 69);   // half way: floor(100 x 0.5) + 1
    EXPECT_EQ(m.Position(), 51);
    EXPECT_EQ(m.SlVal(), 50);
}

} // namespace
