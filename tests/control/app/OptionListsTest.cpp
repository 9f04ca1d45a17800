/*
 * Pins the fixed texts, flags and number tables behind the program's option lists, and the popup
 * menus whose captions come from them. The tables are read directly, with no window or harness,
 * while the menus are shared objects that must be filled by their two create calls before they are
 * checked. Many checks name an exact index, so an entry added or dropped in the middle shows up as
 * a shifted one.
 */
#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"

#include <gtest/gtest.h>

namespace {

using namespace OptionLists;

TEST(OptionLists, ModelNamesAndFlagsByModelCode)
{
    // 42 entries cover codes 0 to 41, so 41 is the last code with a name.
    EXPECT_EQ(ModelNames.size(), 42u);
    for (int code = 0; code <= 31; ++code) {
        EXPECT_TRUE(ModelName(code).isEmpty());
        EXPECT_EQ(ModelFlagA(code), 0);
        EXPECT_EQ(ModelFlagB(code), 0);
    }
    EXPECT_EQ(ModelName(32), "QTA2-8hRN");
    EXPECT_EQ(ModelName(34), "QTA4-10hRN");
    EXPECT_EQ(ModelName(37), "QTAX-4hRN");
    EXPECT_EQ(ModelName(41), "QTA2-12hRN");
    // Codes outside the table, above or below, give an empty name instead of reading past its
    // ends.
    EXPECT_TRUE(ModelName(255).isEmpty());
    EXPECT_TRUE(ModelName(-1).isEmpty());
    EXPECT_EQ(ModelFlagA(35), 1);
    EXPECT_EQ(ModelFlagB(35), 0);
    EXPECT_EQ(ModelFlagB(37), 0);
    EXPECT_EQ(ModelFlagB(36), 1);
    EXPECT_EQ(ModelFlagA(255), 0);
}

TEST(OptionLists, TextsKeepTheirExactSpelling)
{
    EXPECT_EQ(XoverSlopeNames[0], "Bypass");
    EXPECT_EQ(XoverSlopeNames[1], "- 6 dB/oct BW");
    EXPECT_EQ(XoverSlopeNames[2], "-12dB/oct BW");
    // Entries 13 and 14 are a single space, not empty. They keep later slopes at their index, and
    // the slope menu hides the same two positions.
    EXPECT_EQ(XoverSlopeNames[13], " ");
    EXPECT_EQ(XoverSlopeNames[14], " ");
    EXPECT_EQ(XoverSlopeNames[22], "<-75dB NXF");
    EXPECT_EQ(FirWindowNames[6], "Blackman -Harris");
    EXPECT_EQ(FirWindowNames[7], "Blackman -Nuttal");
    EXPECT_EQ(FirWindowNames[8], "Nuttal");
    EXPECT_EQ(FirWindowNames[9], "Kaiser -Bessel");
    EXPECT_EQ(PeqTypeNames.size(), 17u);
    EXPECT_EQ(PeqTypeNames[16], "All Pass 2nd order");
    // The short names reach index 17, one past the last of the 17 full type names, so the two
    // lists can't share one upper bound.
    EXPECT_EQ(PeqTypeShortNames[17], "Custom");
    EXPECT_EQ(LoadTypeShortNames[5], "NO LOAD");
    EXPECT_EQ(LoadTypeNames[1], "100V (Hi-Z)");
    // Qt shows a doubled ampersand as one literal "&" in menu and button texts; a single one would
    // mark a shortcut key.
    EXPECT_EQ(ChannelPairNames[0], "A&&B");
    EXPECT_EQ(ChannelPairNames[7], "7&&8");
    EXPECT_EQ(ChannelLetters[8], "1");
    EXPECT_EQ(ChannelLetters[17], "G");
    EXPECT_EQ(InterfaceNames[2], "LAN");
    EXPECT_EQ(OutputMeterTapTitles[2], "------------ Meter AP --------------");
    EXPECT_EQ(GroupMeterTapTexts[1], "VuMeter Before Compressor");
    EXPECT_EQ(TextAt(XoverModeTags, 2), "XOVER-MIR");
    EXPECT_TRUE(TextAt(XoverModeTags, 3).isEmpty());
}

TEST(OptionLists, NumberTables)
{
    EXPECT_DOUBLE_EQ(PeqQTableA[100], 128);
    EXPECT_DOUBLE_EQ(PeqQTableB[100], 96);
    // Table B reaches table A's first value only at index 5, so the same index stands for a
    // different Q in each table.
    EXPECT_DOUBLE_EQ(PeqQTableB[5], PeqQTableA[0]);
    EXPECT_DOUBLE_EQ(PeqQTableB[0], 0.27);
    EXPECT_EQ(PeqBandBase[8], 96);
    EXPECT_EQ(PeqBandBase[15] + 7, 159);
    // The steps are uneven, 10 and then 5, so a level can't be worked out from its index with one
    // fixed step.
    EXPECT_EQ(NoiseGateLevels[1] - NoiseGateLevels[0], 10);
    EXPECT_EQ(NoiseGateLevels[2] - NoiseGateLevels[1], 5);
    EXPECT_DOUBLE_EQ(CmpTimesA[0], 0.1);
    EXPECT_DOUBLE_EQ(CmpTimesA[50], 1000);
    EXPECT_DOUBLE_EQ(XoverNxfFactors[7], 1);
    EXPECT_DOUBLE_EQ(SmoothingFractions[3], 0.33);
    // Each pair adds up to 255, so a set mask of 4 goes with a clear mask of 251.
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(BitSetMasks[size_t(k)] + BitClearMasks[size_t(k)], 255);
}

TEST(OptionLists, PlotLevelLabelsFollowTheirRule)
{
    const QStringList set0 = {"+15", "+10", " +5", " 0", " -5", "-10", "-15"};
    const QStringList set6 = {"+30", "+20", "+10", " 0", "-10", "-20", "-30"};
    const QStringList set23 = {"-40", "-60", "-80", "-100", "-120", "-140", "-160"};
    // Each set takes seven entries and set n starts at 7 * n: set 6 at 42, set 23 at 161.
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(PlotLevelLabels[size_t(k)], set0[k]);
        EXPECT_EQ(PlotLevelLabels[size_t(42 + k)], set6[k]);
        EXPECT_EQ(PlotLevelLabels[size_t(161 + k)], set23[k]);
    }
    EXPECT_EQ(PlotLevelLabels[84], "+45");
    EXPECT_EQ(PlotLevelLabels[126], "+60");
    EXPECT_TRUE(std::find(PlotLevelLabels.begin(), PlotLevelLabels.end(), QString("-105")) != PlotLevelLabels.end());
}

TEST(PopupMenus, StartupItems)
{
    PopupMenus::CreateStartupMenus();
    PopupMenus::CreatePeqAndSourceMenus();
    // The size is asserted before the loop, which would otherwise index past the end of a shorter
    // menu.
    ASSERT_EQ(PopupMenus::HpLPMenu.items.size(), 23u);
    for (int i = 0; i <= 22; ++i) {
        // Blank slopes are hidden rather than left out, so an item's index is also its slope's
        // index.
        EXPECT_EQ(PopupMenus::HpLPMenu.items[size_t(i)].visible, i != 13 && i != 14) << i;
        EXPECT_EQ(PopupMenus::HpLPMenu.items[size_t(i)].caption, XoverSlopeNames[size_t(i)]);
    }
    ASSERT_EQ(PopupMenus::OutXoverModeMenu.items.size(), 3u);
    EXPECT_EQ(PopupMenus::OutXoverModeMenu.items[1].caption, "FIR");
    EXPECT_EQ(PopupMenus::FIRParMenu.items.size(), 11u);
    EXPECT_EQ(PopupMenus::GenericMenu.lastIndex(), GenericMenuLastItem);
    for (const PopupMenuItem& item : PopupMenus::GenericMenu.items) {
        EXPECT_TRUE(item.caption.isEmpty());
        EXPECT_TRUE(item.visible);
    }
    EXPECT_EQ(PopupMenus::PEQMenu.items.size(), 17u);
    EXPECT_EQ(PopupMenus::PEQMenu.items[15].caption, "All Pass 1st order");
    EXPECT_EQ(PopupMenus::SourceMenu.items[2].caption, "DANTE");
}

} // namespace
