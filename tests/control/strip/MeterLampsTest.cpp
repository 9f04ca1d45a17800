// The lamp meters: which lamps a reading lights, the scale captions, and a reading that does not
// change repaints nothing.
#include "control/device/ModCommon.h"
#include "control/device/ModVar.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/strip/MeterLamps.h"
#include "control/strip/UCMeterChn.h"
#include "control/strip/UCMeterLabel.h"

#include <gtest/gtest.h>

namespace {

constexpr int16_t LampsDev = 3;

TEST(MeterLamps, ALampLightsWhenTheLevelReachesItsThreshold)
{
    // Lamps are counted from the top, whose threshold is 12. A level of 0 leaves the four lamps
    // above 0 dB dark, and -1 also loses the 0 dB lamp; below -36 all 13 are dark.
    const struct {
        int level, unlit;
    } cases[] = {{40, 0}, {12, 0}, {11, 1}, {9, 1}, {0, 4}, {-1, 5}, {-13, 9}, {-36, 12}, {-37, 13}, {-48, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(MeterLamps::UnlitCount(c.level), c.unlit) << c.level;

    // LitColours gives the colour each lamp has when lit, and Reading turns off those above the
    // level. At -36, indexes 0 to 11 are off and the bottom lamp, 12, stays green.
    const MeterLamps::Colours input = MeterLamps::Reading(MeterLamps::LitColours(LampsDev, 2), 12);
    EXPECT_EQ(input[0], MeterLamps::Orange);
    EXPECT_EQ(input[1], MeterLamps::Green);
    EXPECT_EQ(MeterLamps::Reading(MeterLamps::LitColours(LampsDev, 2), -36)[11], MeterLamps::Off);
    EXPECT_EQ(MeterLamps::Reading(MeterLamps::LitColours(LampsDev, 2), -36)[12], MeterLamps::Green);
}

TEST(MeterLamps, OutputLampsTurnOrangeFromTheDevicesThreshold)
{
    ModVar::DeviceConn[LampsDev].Model = 35;
    const ModCommon::MeterMarks scale = ModCommon::MeterScale(LampsDev);
    const int16_t from = ModFunc::MeterTopLevelLow(LampsDev);
    const MeterLamps::Colours lit = MeterLamps::LitColours(LampsDev, 8);
    // Indexed by whether a lamp is orange. It makes sure the device's threshold falls inside the
    // scale, as the loop would also pass with all lamps in one colour.
    bool sawBoth[2] = {};
    for (int k = 0; k < MeterLamps::Lamps; ++k) {
        EXPECT_EQ(lit[size_t(k)], scale[size_t(k)] >= from ? MeterLamps::Orange : MeterLamps::Green) << k;
        sawBoth[lit[size_t(k)] == MeterLamps::Orange] = true;
    }
    EXPECT_TRUE(sawBoth[0] && sawBoth[1]);

    const auto watts = MeterLamps::ScaleCaptions(3, LampsDev);
    ASSERT_TRUE(watts);
    const int16_t top = ModFunc::MeterTopLevel(LampsDev);
    // Marks above the device's top level have no watt value and show dashes.
    for (int k = 0; k < MeterLamps::Lamps; ++k)
        EXPECT_EQ(watts->values[size_t(k)] == "---", scale[size_t(k)] > top) << k;
    EXPECT_EQ(watts->unit, "W @4Ohm");
    EXPECT_EQ(watts->unitChannel, "Watt @4Ohm");
    EXPECT_EQ(watts->limit, "Limit");
}

TEST(MeterLamps, ScaleCaptionsByCode)
{
    const auto in0 = MeterLamps::ScaleCaptions(0, LampsDev);
    const auto in1 = MeterLamps::ScaleCaptions(1, LampsDev);
    ASSERT_TRUE(in0 && in1);
    EXPECT_EQ(in0->values[4], "   0");
    EXPECT_EQ(in0->values[7], "- 9");
    EXPECT_EQ(in1->values[8], "- 6");
    EXPECT_EQ(in1->values[9], "-12");   // the raised scale has no "- 9"
    EXPECT_EQ(in0->limit, "Comp");
    // An unknown code gives an empty result, so callers must test it before reading the captions.
    EXPECT_FALSE(MeterLamps::ScaleCaptions(7, LampsDev));
    EXPECT_FALSE(MeterLamps::ScaleCaptions(-1, LampsDev));

    EXPECT_EQ(MeterLamps::WattCaption(10000), "10.0K");
    // Thousands are cut to one decimal, not rounded: 12.3999 gives 12.3. The K form starts at
    // 10000, so 9999 stays whole.
    EXPECT_EQ(MeterLamps::WattCaption(12399.9), "12.3K");
    EXPECT_EQ(MeterLamps::WattCaption(9999), "9999");
    EXPECT_EQ(MeterLamps::OutputCaption(5, 0), "  0");
    EXPECT_EQ(MeterLamps::OutputCaption(5, 3), "+3");
    EXPECT_EQ(MeterLamps::OutputCaption(5, -3), "-3");
    // Code 2 shows volts rounded to one decimal, unlike the cut watt captions.
    EXPECT_EQ(MeterLamps::OutputCaption(2, 0), "0.8");   // 0.775 V

    ASSERT_TRUE(MeterLamps::TapCaptions(3));
    EXPECT_EQ(MeterLamps::TapCaptions(3)->taps[2], "AC");
    EXPECT_EQ(MeterLamps::TapCaptions(12)->taps[2], "AP");
    EXPECT_EQ(MeterLamps::TapCaptions(12)->limit, "Limit");
    EXPECT_FALSE(MeterLamps::TapCaptions(16));
}

// The tick feeds every meter ten times a second: only lamps that change are written.
TEST(MeterLamps, OnlyChangedLampsAreRepainted)
{
    UCMeterLabel meter;
    meter.GestVuMeterLev(LampsDev, 1, 0, 0, 0);
    const int first = meter.LampRepaints();
    EXPECT_EQ(first, 9);   // the lamps from 0 dB down
    meter.GestVuMeterLev(LampsDev, 1, 0, 0, 0);
    EXPECT_EQ(meter.LampRepaints(), first);
    // Level 3 leaves three lamps dark where 0 left four, so one scale lamp is written. The over
    // flag adds the second write.
    meter.GestVuMeterLev(LampsDev, 1, 3, 1, 0);   // one more lamp and the over lamp
    EXPECT_EQ(meter.LampRepaints(), first + 2);
    EXPECT_EQ(meter.LampColour(UCMeterLabel::OverLamp), MeterLamps::Red);

    UCMeterChn channel;
    channel.ChangeLabelMeterType(9);
    // Column 2 gets level 12 with the over flag clear and the limit flag set.
    channel.GestVuMeterLev(LampsDev, 9, 2, 12, 0, 1);
    EXPECT_EQ(channel.LampColour(UCMeterChn::LimitLamp), MeterLamps::Yellow);
    EXPECT_EQ(channel.LampColour(UCMeterChn::FirstColumnLamp), MeterLamps::Off);   // column 0 untouched
    // Each column has 13 lamps, so offset 26 is the top lamp of column 2, which level 12 just
    // reaches.
    EXPECT_NE(channel.LampColour(UCMeterChn::FirstColumnLamp + 26), MeterLamps::Off);
    EXPECT_EQ(channel.CaptionText(UCMeterChn::FirstTap + 2), "AP");
    channel.NoLoadInfoMeter(true);
    EXPECT_TRUE(channel.NoticeShown());
}

} // namespace
