// The HF limiter and loudness strips' rules: level tables by model, typed values to the nearest
// step, thumb travel, releases, thresholds, frequency lists and the present-boost line.
#include "control/strip/HfLimiterStrip.h"
#include "control/strip/LatencyCells.h"
#include "control/strip/LoudnessStrip.h"
#include "platform/NumberText.h"

#include <gtest/gtest.h>

namespace {

TEST(HfLimiterStrip, LevelsCodesAndThumbByModel)
{
    HfLimiterStrip s;
    EXPECT_EQ(s.ReleaseCaption(), "Rel: Mid");   // release 0 before any upload
    s.Upload(0, 0, 33);
    EXPECT_DOUBLE_EQ(s.Level(), 40.0);
    EXPECT_DOUBLE_EQ(s.ThumbAt(), 400);
    s.Upload(260, 1, 33);
    EXPECT_DOUBLE_EQ(s.Level(), 14.0);
    EXPECT_DOUBLE_EQ(s.ThumbAt(), 2370);
    EXPECT_EQ(s.ReleaseCaption(), "Rel: Slow");
    EXPECT_EQ(s.CheckedItem(), 0);
    s.Upload(0, 5, 99);   // an unknown model keeps the table; an unknown release reads Slow
    EXPECT_EQ(s.Steps(), 260);
    EXPECT_EQ(s.ReleaseCaption(), "Rel: Slow");
    EXPECT_EQ(s.CheckedItem(), -1);
    // Menu items run opposite to the release codes: item 0 is Slow (1), item 1 is Mid (0). Code 5
    // above therefore ticks no item, although its caption reads Slow.
    EXPECT_EQ(HfLimiterStrip::ReleaseOfItem(0), 1);
    EXPECT_EQ(HfLimiterStrip::ReleaseOfItem(1), 0);

    // Drags stop at the travel's ends; a drag within one step changes nothing.
    EXPECT_EQ(s.PositionAt(0), 1);
    EXPECT_EQ(s.PositionAt(5000), s.Max());
    EXPECT_TRUE(s.SetPosition(5));
    EXPECT_FALSE(s.SetPosition(5));
}

TEST(HfLimiterStrip, TypedLevelsTakeTheNearestStepTheLowerOnATie)
{
    HfLimiterStrip s;
    s.Upload(0, 0, 32);   // 21.0 .. 46.0 dBu
    // The code counts tenths below 46.0. 30.06 lies 159.4 steps down and gives 159; 30.05 lies
    // 159.5 down, a tie, and gives 160, the lower level. 50 and 10 fall outside the table and stop
    // at its ends.
    const struct {
        const char* text;
        int code;
    } cases[] = {{"50", 0}, {"10", 250}, {"30.04", 160}, {"30.06", 159}, {"30.05", 160}, {"30", 160}, {"46", 0}};
    for (const auto& c : cases) {
        const auto p = s.TypedPosition(QString::fromLatin1(c.text));
        ASSERT_TRUE(p) << c.text;
        // Positions count from 1 and codes from 0, hence the subtraction.
        EXPECT_EQ(*p - 1, c.code) << c.text;
    }
    EXPECT_FALSE(s.TypedPosition(QStringLiteral("-")));
    EXPECT_FALSE(s.TypedPosition(QString()));
}

TEST(LoudnessStrip, UploadShowsTheBytesAndReportsThemBack)
{
    LoudnessStrip s;
    s.Upload(228, 50, 2, 5, 0, 3);
    EXPECT_FALSE(s.On());
    EXPECT_EQ(s.Boost(0), 100);
    EXPECT_EQ(s.BoostText(1), NumberText::Format(5.0));
    EXPECT_EQ(s.FrequencyCaption(0), "100 Hz");
    EXPECT_EQ(s.FrequencyCaption(1), NumberText::Format(3.5) + " kHz");
    EXPECT_EQ(s.MinThresholdText(false), "7 dBu");
    EXPECT_EQ(s.MaxThresholdText(false), "-9 dBu");
    // The boost of 228 is capped at 100 only where it is shown and goes back unchanged. The low
    // frequency 0 is different: it is replaced by 6 (100 Hz), and 6 is what is reported.
    EXPECT_EQ(s.Values(), (std::array<int, 6>{228, 50, 2, 5, 6, 3}));

    EXPECT_FALSE(s.ReleaseClicked(1));   // MID is lit already
    EXPECT_TRUE(s.ReleaseClicked(0));
    EXPECT_EQ(s.ReleaseCode(), LoudnessStrip::Slow);
    EXPECT_FALSE(s.FrequencyChosen(0, 6));   // the ticked item
    EXPECT_TRUE(s.FrequencyChosen(1, 4));
    const PopupMenuItems low = s.FrequencyMenu(0);
    EXPECT_FALSE(low.items[0].visible);
    EXPECT_TRUE(low.items[6].checked);
    EXPECT_EQ(low.items[8].caption, "120 Hz");

    s.Upload(0, 0, 0, 15, 0, 0);
    // The minimum reads 2 dBu plus the threshold. Without the raised gain 15 counts as 12, so 2 +
    // 12 = 14; with it the full 15 gives 17.
    EXPECT_EQ(s.MinThresholdText(false), "14 dBu");
    EXPECT_EQ(s.MaxThresholdText(false), "-2 dBu");
    EXPECT_EQ(s.MinThresholdText(true), "17 dBu");
    // The upload left 15 stored, so a spin to 16 that ends at 12 still counts as a change.
    EXPECT_TRUE(s.ThresholdSpun(16, false));
    EXPECT_EQ(s.Threshold(), 12);   // held at 12 without the raised gain
}

TEST(LoudnessStrip, TypedBoostsKeysAndBoostLines)
{
    LoudnessStrip s;
    const struct {
        const char* text;
        int boost;
    } cases[] = {{"12", 100}, {"-3", 0}, {"4.04", 40}, {"4.06", 41}, {"4.05", 40}, {" 7 ", 70}};
    for (const auto& c : cases) {
        const auto p = s.TypedPosition(QString::fromLatin1(c.text));
        ASSERT_TRUE(p) << c.text;
        // Fader positions run against the boost, so the boost is the distance from FaderMax. It
        // counts tenths: 4.06 is 40.6 and rounds to 41, while the tie at 4.05 goes down to 40.
        EXPECT_EQ(LoudnessStrip::FaderMax - *p, c.boost) << c.text;
    }
    EXPECT_FALSE(s.TypedPosition(QStringLiteral("abc")));
    EXPECT_EQ(LoudnessStrip::FilterKey('x'), 0);   // refused, never inserted
    EXPECT_EQ(LoudnessStrip::FilterKey('+'), '+');
    EXPECT_EQ(LoudnessStrip::FilterKey(13), 13);
    // A typed point becomes the separator in force, so the expected key is asked of NumberText and
    // not written as a literal.
    EXPECT_EQ(LoudnessStrip::FilterKey('.'), NumberText::Separator().unicode());

    EXPECT_EQ(LoudnessStrip::BoostLineTop(30), 1140);
    EXPECT_EQ(LoudnessStrip::BoostLineTop(5), 2164);
    // Without boost there is no line to place, so no position comes back.
    EXPECT_FALSE(LoudnessStrip::BoostLineTop(0));
}

TEST(LatencyCells, LayoutByChannelCountAndPairNames)
{
    LatencyCells four;
    four.Inizialize(4, 1);
    // Cell i starts at 60 + i * pitch. With four channels the pitch is 645 + 45 = 690, so cell 3
    // starts at 60 + 2070 = 2130; with eight it is 570 + 15 = 585.
    EXPECT_EQ(four.left[3], 2130);
    EXPECT_EQ(four.left[1], 750);
    EXPECT_EQ(four.cellWidth, 645);
    EXPECT_EQ(four.width, 2805);
    EXPECT_EQ(four.names[0], "1");
    EXPECT_FALSE(four.shown[4]);
    // Names are filled in for hidden cells too, so a name says nothing about whether its cell is
    // shown.
    EXPECT_EQ(four.names[4], "5");

    LatencyCells eight;
    eight.Inizialize(8, 0);
    EXPECT_EQ(eight.cellWidth, 570);
    EXPECT_EQ(eight.left[7], 60 + 7 * 585);
    EXPECT_EQ(eight.names[7], "H");
    // Hiding the second cell of a pair makes the first stand for both channels, so the name of
    // cell 2 changes along with the visibility of cell 3.
    eight.showSingleLatency(3, false);
    EXPECT_FALSE(eight.shown[3]);
    EXPECT_EQ(eight.names[2], "3/4");
    eight.showSingleLatency(3, true);
    EXPECT_EQ(eight.names[2], "3");
}

} // namespace
