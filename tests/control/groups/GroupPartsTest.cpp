// The remove and reset dialogs' choice: removal offers and chooses all three parts; the reset of
// one input offers only what its amplifier keeps for it; a caption click and the check box toggle
// the same choice; only Yes hands the choice on.
#include "control/device/ModVar.h"
#include "control/groups/GroupPartsChoice.h"
#include "control/groups/ModGroup.h"

#include <gtest/gtest.h>

namespace {

std::vector<bool> Shown(const GroupPartsChoice& c) { return {c.Shown(0), c.Shown(1), c.Shown(2)}; }

TEST(GroupParts, AResetOffersWhatTheInputCarriesStackedFromTheTop)
{
    struct Case {
        const char* name;
        uint8_t maskHigh, gain, delayLow;
        std::vector<bool> shown;
        std::vector<int> tops;   // of the shown parts
    };
    const std::vector<Case> cases = {
        {"nothing kept", 0, 131, 0, {false, false, false}, {}},
        {"only band 11", 0x08, 131, 0, {true, false, false}, {240}},
        {"gain and delay", 0, 140, 3, {false, true, true}, {240, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModVar::InfoByte(1, InfoField::GroupMembership, 2, 0) = c.maskHigh;
        ModVar::InfoByte(1, InfoField::GroupGain, 2) = c.gain;
        ModVar::InfoByte(1, InfoField::GroupDelayMsLow, 2) = c.delayLow;
        const GroupPartsChoice choice = GroupPartsChoice::ForInput(1, 2);
        EXPECT_EQ(Shown(choice), c.shown);
        std::vector<int> tops;
        for (int i = 0; i < 3; ++i)
            if (choice.Shown(i)) {
                tops.push_back(choice.RowTop(i));
                EXPECT_TRUE(choice.Chosen(i));
            }
        EXPECT_EQ(tops, c.tops);
        // the question 180 below the next free row, the buttons 570 below it, Yes at the right
        const int next = 240 + 360 * int(c.tops.size());
        EXPECT_EQ(choice.QuestionTop(), next + 180);
        EXPECT_EQ(choice.ButtonsTop(), next + 750);
        EXPECT_EQ(choice.YesLeft(), -1);
    }
}

TEST(GroupParts, OnlyYesHandsTheChoiceOnAndACaptionClickTogglesIt)
{
    ModGroup::Groups[3].Name = QStringLiteral("FILLS");
    GroupPartsChoice choice = GroupPartsChoice::ForRemoval(3);
    EXPECT_EQ(choice.Title(), QStringLiteral("REMOVE GROUP: FILLS"));
    choice.Toggle(1);
    EXPECT_EQ(choice.CaptionColour(1), GroupPartsChoice::LeftColour);
    choice.Set(0, false);
    choice.Toggle(0);
    ModGroup::GroupResetOptions = {0, 1, 0};
    EXPECT_EQ(GroupPartsChoice::No(), 7);
    EXPECT_EQ(ModGroup::GroupResetOptions, (std::array<int16_t, 3>{0, 1, 0}));
    EXPECT_EQ(choice.Yes(), 6);
    EXPECT_EQ(ModGroup::GroupResetOptions, (std::array<int16_t, 3>{1, 0, 1}));

    ModVar::InfoByte(1, InfoField::GroupGain, 5) = 131;   // 0 dB, no bands, no delay: nothing kept
    const GroupPartsChoice nothing = GroupPartsChoice::ForInput(1, 5);
    EXPECT_EQ(nothing.Yes(), 6);
    EXPECT_EQ(ModGroup::GroupResetOptions, (std::array<int16_t, 3>{0, 0, 0}));
}

} // namespace
