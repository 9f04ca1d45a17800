// Making a group: the first row's channel gives the group its values, every member's filters are
// placed on bands already serving a group first and bypassed bands next, and each member gets its
// differing values, its band mask and its group bit. Changing a group's settings asks before it
// lowers the filter count.
#include "GroupsFixture.h"

#include "control/groups/AddGroupModel.h"

namespace {

void SetBand(int16_t d, int ch, int b, std::array<uint8_t, 5> bytes)
{
    const ParamField fields[5] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow,
                                  ParamField::InputPeqQ, ParamField::InputPeqGain};
    for (int i = 0; i < 5; ++i)
        ModVar::ParamByte(d, fields[i], ch, b) = bytes[size_t(i)];
}

void SetMask(int16_t d, int ch, uint16_t mask)
{
    ModVar::InfoByte(d, InfoField::GroupMembership, ch, 0) = uint8_t(mask >> 8);
    ModVar::InfoByte(d, InfoField::GroupMembership, ch, 1) = uint8_t(mask);
}

class GroupCreation : public GroupsTest {
protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        one = &Amp(1);
        // Input A, the reference: bands 1 and 7 already serve a group, band 3 is bypassed, the
        // others are the user's own. Group gain +2 dB, group delay 2 ms and 10 steps.
        for (int b = 0; b < 12; ++b)
            SetBand(1, 0, b, {0, 0, 100, 16, 30});
        SetBand(1, 0, 1, {1, 3, 232, 10, 36});
        SetBand(1, 0, 7, {4, 0, 200, 12, 24});
        SetBand(1, 0, 3, {0, 7, 208, 20, 30 | 128});
        SetMask(1, 0, 1 << 1 | 1 << 7);
        ModVar::InfoByte(1, InfoField::GroupGain, 0) = 141;
        ModVar::InfoByte(1, InfoField::GroupDelayMsLow, 0) = 2;
        ModVar::InfoByte(1, InfoField::GroupDelaySamples, 0) = 10;
        Received(*one);
    }

    Emulator::Amplifier* one = nullptr;
};

TEST_F(GroupCreation, TheFirstRowGivesTheValuesAndEveryMemberGetsItsBandsAndMarks)
{
    AddGroupModel dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.FilterLimit(), 12) << "an empty list offers every filter";
    dialog.Tick(0);
    dialog.Tick(1);
    EXPECT_EQ(dialog.FilterLimit(), 3);
    EXPECT_EQ(dialog.FilterIndex(), 3);
    boxes.answers = {Dialogs::Yes};
    ASSERT_TRUE(dialog.Confirm());
    EXPECT_EQ(dialog.NewGroup(), 0);

    const GroupRecord& r = ModGroup::Groups[0];
    EXPECT_EQ(r.Used, -1);
    EXPECT_EQ(r.Gain, 141);
    EXPECT_EQ((std::vector<int>{r.BandOf(0, 0), r.BandOf(0, 1), r.BandOf(0, 2), r.BandOf(0, 3)}),
              (std::vector<int>{1, 7, 3, -1}));
    EXPECT_EQ((std::vector<int>{r.BandOf(1, 0), r.BandOf(1, 1), r.BandOf(1, 2)}), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(r.FilterType[1], 4) << "filter 1 is band 7 of the reference";

    // The reference already holds the group's values: only its marks are written. Input B takes
    // delay, gain, the three filters on bands 0..2, then its marks.
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{
                                  Write(131, {0, 138}), Write(147, {1}),
                                  Cmd(CmdDelay, {2, 1, 0, 2, 10}), Cmd(CmdGain, {4, 1, 141}),
                                  Cmd(CmdPeqBand, {0, 1, 0, 1, 3, 232, 10, 36}),
                                  Cmd(CmdPeqBand, {0, 1, 1, 4, 0, 200, 12, 24}),
                                  Cmd(CmdPeqBand, {0, 1, 2, 0, 7, 208, 20, 30 | 128}),
                                  Write(133, {0, 7}), Write(147, {3})}));
}

TEST_F(GroupCreation, AFewerFilterCountReleasesTheHigherBandsFromTheMask)
{
    AddGroupModel dialog;
    ASSERT_TRUE(dialog.Open());
    dialog.Tick(0);
    dialog.ChooseFilterCount(1);
    boxes.answers = {Dialogs::Yes};
    ASSERT_TRUE(dialog.Confirm());
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{Write(131, {0, 2}), Write(147, {1})}));
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputPeqType, 0, 7), 4) << "band 7 keeps its contents";
}

TEST_F(GroupCreation, AnEmptyListOrATakenChannelMakesNoGroup)
{
    ModVar::InfoByte(1, InfoField::GroupedChannels) = 1 << 2;
    AddGroupModel dialog;
    ASSERT_TRUE(dialog.Open());
    EXPECT_EQ(dialog.State(2), AddGroupModel::Taken);
    dialog.Tick(2);
    EXPECT_EQ(dialog.State(2), AddGroupModel::Taken);
    boxes.answers = {Dialogs::Yes};
    EXPECT_FALSE(dialog.Confirm());
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Can't add new Group, please insert a channel in the Gruop List View"));
    EXPECT_EQ(ModGroup::Groups[0].Used, 0);
}

TEST_F(GroupCreation, TickingKeepsTheListInTickOrderWithoutGaps)
{
    AddGroupModel dialog;
    ASSERT_TRUE(dialog.Open());
    for (int s : {4, 5, 6})
        dialog.Tick(s);
    dialog.Tick(5);
    EXPECT_EQ(dialog.ListedSlots(), (std::vector<int>{4, 6}));
    dialog.Tick(5);
    EXPECT_EQ(dialog.ListedSlots(), (std::vector<int>{4, 6, 5}));
    dialog.Select(5);
    dialog.MoveUp();
    EXPECT_EQ(dialog.ListedSlots(), (std::vector<int>{4, 5, 6}));
    dialog.Select(4);
    dialog.MoveUp();   // the first row stays
    EXPECT_EQ(dialog.ListedSlots(), (std::vector<int>{4, 5, 6}));
}

TEST_F(GroupCreation, SettingsLowerTheFilterCountSilentlyOnOpeningAndAskLater)
{
    // Input B of a three-filter group now has only two free bands.
    GroupRecord& r = Group(0, {0, 1}, 3);
    for (int b = 2; b < 12; ++b)
        SetBand(1, 1, b, {0, 0, 100, 16, 30});
    SetMask(1, 1, 0);
    SetBand(1, 1, 0, {0, 0, 100, 16, 30 | 128});
    SetBand(1, 1, 1, {0, 0, 100, 16, 30 | 128});

    AddGroupModel dialog;
    ASSERT_TRUE(dialog.Open(0));
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(r.PeqCount, 2);

    r.PeqCount = 3;
    boxes.answers = {Dialogs::No};
    dialog.Tick(2);
    EXPECT_TRUE(dialog.Closed());
    EXPECT_EQ(r.PeqCount, 3);
    ASSERT_FALSE(boxes.shown.empty());
    EXPECT_EQ(boxes.shown.back().title, QStringLiteral("New Settings"));

    AddGroupModel again;
    r.PeqCount = 3;
    ASSERT_TRUE(again.Open(0));
    r.PeqCount = 3;
    boxes.answers = {Dialogs::Yes};
    again.Tick(2);
    EXPECT_FALSE(again.Closed());
    EXPECT_EQ(r.PeqCount, 2);
}

} // namespace
