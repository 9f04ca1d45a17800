// Removing a group takes the chosen parts off its members and clears their band masks and group
// bits on the amplifiers; a held member keeps its marks; an off-line amplifier gets the same when
// it connects again (its memory, read back on connect, still holds the group).
#include "GroupsFixture.h"

#include "control/groups/GroupWindowModel.h"
#include "support/WindowDoubles.h"

namespace {

constexpr int16_t G = 5;

// Command 9 for a band as the device's image holds it.
Bytes BandCommand(int16_t d, int ch, int b)
{
    auto p = [&](ParamField f) { return int(ModVar::ParamByte(d, f, ch, b)); };
    return Cmd(CmdPeqBand, {0, ch, b, p(ParamField::InputPeqType), p(ParamField::InputPeqFreqHigh),
                            p(ParamField::InputPeqFreqLow), p(ParamField::InputPeqQ), p(ParamField::InputPeqGain)});
}

class GroupRemoval : public GroupsTest {
protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        one = &Amp(1);
        two = &Amp(2);
        ModVar::DeviceConn[2].OnLine = 0;
        // Device 1: input A a member carrying a group filter on band 4, input B held.
        ModVar::InfoByte(1, InfoField::GroupMembership, 0, 1) = 1 << 4;
        ModVar::ParamByte(1, ParamField::InputPeqGain, 0, 4) = 36;
        ModVar::InfoByte(1, InfoField::GroupedChannels) = 0b11;
        ModGroup::GroupMemberLock[1] = -1;
        Group(G, {0, 1, 8}, 1);
        Received(*one);
    }

    Emulator::Amplifier* one = nullptr;
    Emulator::Amplifier* two = nullptr;
};

TEST_F(GroupRemoval, ChosenPartsAndMarksLeaveTheMembersAndTheHeldMemberKeepsItsMarks)
{
    ModGroup::GroupResetOptions = {1, 0, 1};   // PEQ and delay, not the gain
    ModGroup::ResetMembersOnRemove(G);
    ModGroup::DeleteGroup(G);
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputPeqGain, 0, 4), 36 | 128);
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{
                                  BandCommand(1, 0, 4), Cmd(CmdDelay, {2, 0, 0, 0, 0}),
                                  Cmd(CmdDelay, {2, 1, 0, 0, 0}),
                                  Write(131, {0, 0}), Write(147, {0b10})}));
    EXPECT_EQ(ModGroup::Groups[G].Used, 0);
    EXPECT_EQ(ModGroup::Groups[G].Row[0], GroupRecord::NotListed);
    EXPECT_EQ(ModGroup::GroupResetOptions, (std::array<int16_t, 3>{1, 0, 1})) << "every member got the same choice";
}

TEST_F(GroupRemoval, AnOfflineAmplifierGetsThePartsWhenItConnectsAgain)
{
    // The off-line amplifier's memory still holds its group: band 4 of input A in the mask and
    // active, a group gain and delay, the group bit.
    two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupMembership, 0), QByteArray("\x00\x10", 2));
    two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupedChannels), QByteArray("\x01", 1));
    two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupGain, 0), QByteArray("\x8C", 1));
    two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupDelayMsLow, 0), QByteArray("\x05", 1));
    two->WriteMemory(ModVar::ParamFieldAddress(ParamField::InputPeqGain, 0, 4), QByteArray("\x24", 1));

    ModGroup::GroupResetOptions = {1, 1, 1};
    ModGroup::ResetMembersOnRemove(G);
    ModGroup::DeleteGroup(G);
    EXPECT_TRUE(Received(*two).empty());

    ModVar::DeviceConn[2].OnLine = -1;
    ModVar::ReadDeviceImage(2);
    std::vector<Bytes> sent;
    // What the connect's read sends of its own (block reads, the parameter block's mends) aside.
    for (const Bytes& b : Received(*two))
        if (b[0] != CmdReadBlock && !(b[0] == CmdWriteBlock && (b[2] << 8 | b[3]) >= 192))
            sent.push_back(b);
    ASSERT_EQ(sent.size(), 5u) << ::testing::PrintToString(sent);
    EXPECT_EQ(ModVar::ParamByte(2, ParamField::InputPeqGain, 0, 4), 0x24 | 128);
    EXPECT_EQ(sent[0], BandCommand(2, 0, 4));
    EXPECT_EQ(sent[1], Cmd(CmdGain, {4, 0, 131}));
    EXPECT_EQ(sent[2], Cmd(CmdDelay, {2, 0, 0, 0, 0}));
    EXPECT_EQ(sent[3], Write(131, {0, 0}));
    EXPECT_EQ(sent[4], Write(147, {0}));
    EXPECT_EQ(ModGroup::GroupMemberLock[8], 0) << "no longer a member: nothing to hold";
    EXPECT_EQ(ModGroup::PendingClears[8], 0);
}

TEST_F(GroupRemoval, ThePendingPartsAreDroppedWhenTheInputJoinedAGroupMeanwhile)
{
    ModGroup::ResetGrpFrmPrj(G);
    ModGroup::DeleteGroup(G);
    Group(7, {8});
    ModVar::DeviceConn[2].OnLine = -1;
    ModVar::ReadDeviceImage(2);
    for (const Bytes& b : Received(*two))
        EXPECT_NE(b, Cmd(CmdGain, {4, 0, 131})) << "the removed group's reset is not sent";
    EXPECT_EQ(ModGroup::PendingClears[8], 0);
}

TEST_F(GroupRemoval, NoToTheRemovalQuestionKeepsTheGroup)
{
    SeenGroupWindows windows;   // the removal question answered No
    EXPECT_FALSE(GroupWindowModel::CloseClick(G));
    EXPECT_EQ(ModGroup::Groups[G].Used, -1);
    EXPECT_TRUE(Received(*one).empty());
}

} // namespace
