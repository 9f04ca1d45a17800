// Group edits reach the members as the amplifiers' own commands: only members whose value
// differs (the EQ bypass goes to every editable member), nothing to a held member of an on-line
// amplifier or to an amplifier in calibration mode, and an off-line amplifier's image updated
// without a frame.
#include "GroupsFixture.h"

#include "control/groups/GroupWindowModel.h"

#include <functional>

namespace {

using namespace ModEditGroup;

// Runs group edits against three emulated amplifiers and compares two results: the commands each
// amplifier received and the values left in the program's images of them. A test writes the editor
// state or the group record, calls the edit function and then collects the frames with Received,
// which also empties the list. The editors, group table and device images are global state, so
// Prepare has to rebuild them before a test or table case starts. The later tests cover repeated
// values, mixed mutes, limits, typed text, flat EQ and member sync.
constexpr int16_t EditedGroup = 2;
// Device 1 (on-line): input A edited, B held, C already at the group's value, D a member without
// a band for the group filter. Device 2 off-line, device 3 in calibration mode: input A each.
constexpr int Edited = 0, Held = 1, Equal = 2, NoBand = 3, Offline = 8, Calibrating = 16;

class GroupEdits : public GroupsTest {
protected:
    void SetUp() override
    {
        GroupsTest::SetUp();
        one = &Amp(1);
        two = &Amp(2);
        three = &Amp(3);
        Prepare();
    }

    // The devices' images and the group as the tests start from them.
    void Prepare()
    {
        // Defaults go in first because they overwrite the images; the on-line, calibration and
        // held marks set below would otherwise be lost. The table test also relies on this to wipe
        // the previous case's values.
        for (int16_t d : {1, 2, 3})
            ModVar::InitDeviceDefaults(d);
        ModEditGroup::Reset();
        GroupWindowModel::Reset();
        ModGroup::Groups[EditedGroup].Reset();
        ModVar::DeviceConn[2].OnLine = 0;
        ModVar::InfoByte(3, InfoField::CalibrationMode) = 1;
        // Bit 1 is input B, the held member, so the amplifier's own image marks that input as
        // grouped.
        ModVar::InfoByte(1, InfoField::GroupedChannels) = 1 << 1;
        ModGroup::HoldMember(Held, true);
        // Slots count eight inputs per device from device 1, so slot 8 is input A of device 2 and
        // slot 16 is input A of device 3.
        GroupRecord& r = Group(EditedGroup, {Edited, Held, Equal, NoBand, Offline, Calibrating}, 1);
        // Group filter 0 sits on band 4 of these members. NoBand is left out on purpose, so a
        // filter edit has no band to write there, while gain, mute, delay and bypass still reach
        // it.
        for (int s : {Edited, Held, Equal, Offline, Calibrating})
            r.FilterBandMap[0][size_t(s)] = 4;
        // The results are dropped: reading them empties the lists, so a test sees only the frames
        // of its own edit.
        Received(*one);
        Received(*two);
        Received(*three);
    }

    Emulator::Amplifier* one = nullptr;
    Emulator::Amplifier* two = nullptr;
    Emulator::Amplifier* three = nullptr;
};

// One kind of edit with its expected effect. presetEqual runs before edit, so input C already
// matches and should be skipped, except by the EQ bypass.
struct EditCase {
    const char* name;
    std::function<void()> presetEqual;         // puts input C of device 1 at the group's new value
    std::function<void()> edit;
    std::vector<Bytes> deviceOne;
    std::function<bool(int16_t device)> took;  // the device's input A image holds the new value
};

TEST_F(GroupEdits, EachValueGoesToTheMembersThatDifferAndTakeEdits)
{
    const std::vector<EditCase> cases = {
        {"gain", [] { ModVar::InfoByte(1, InfoField::GroupGain, Equal) = 140; },
         [] {
             // The slider runs opposite to the gain code: position 52 stands for code 192 - 52 =
             // 140.
             Editors[EditedGroup].gainSlider = 192 - 140;
             ApplyGroupGain(EditedGroup);
         },
         {Cmd(CmdGain, {4, Edited, 140}), Cmd(CmdGain, {4, NoBand, 140})},
         [](int16_t d) { return ModVar::InfoByte(d, InfoField::GroupGain, 0) == 140; }},
        {"mute", [] { ModVar::ParamByte(1, ParamField::InputMuteBits) |= 1 << Equal; },
         [] { GroupWindowModel::GroupMuteClick(EditedGroup); },
         {Cmd(CmdMute, {0, Edited, 1}), Cmd(CmdMute, {0, NoBand, 1})},
         [](int16_t d) { return (ModVar::ParamByte(d, ParamField::InputMuteBits) & 1) == 1; }},
        {"delay",
         [] {
             ModVar::InfoByte(1, InfoField::GroupDelayMsLow, Equal) = 1;
             ModVar::InfoByte(1, InfoField::GroupDelaySamples, Equal) = 54;
         },
         [] {
             // With 96 steps to the millisecond, 150 steps are 1 ms and 54 over, which gives the
             // last three command bytes 0, 1, 54: milliseconds high, milliseconds low, remainder.
             DelayStep = 150;   // 1 ms and 54 steps
             StepGroupDelay(EditedGroup);
         },
         {Cmd(CmdDelay, {2, Edited, 0, 1, 54}), Cmd(CmdDelay, {2, NoBand, 0, 1, 54})},
         [](int16_t d) { return ModVar::InfoByte(d, InfoField::GroupDelaySamples, 0) == 54; }},
        {"EQ bypass, sent even where it is already set", [] { ModVar::ParamByte(1, ParamField::InputEqBypassBits) |= 1 << Equal; },
         [] {
             ModGroup::Groups[EditedGroup].EqBypass = 1;
             ApplyGroupEqBypass(EditedGroup);
         },
         {Cmd(CmdEqBypass, {0, Edited, 1}), Cmd(CmdEqBypass, {0, Equal, 1}), Cmd(CmdEqBypass, {0, NoBand, 1})},
         [](int16_t d) { return (ModVar::ParamByte(d, ParamField::InputEqBypassBits) & 1) == 1; }},
        {"PEQ filter on each member's band 4",
         [] {
             // Type, frequency high and low, Q and gain, in the order of the command. The
             // frequency is 3 * 256 + 232 = 1000, the same as the text typed in the edit below.
             const uint8_t band[5] = {0, 3, 232, 20, 40};
             const ParamField fields[5] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow,
                                           ParamField::InputPeqQ, ParamField::InputPeqGain};
             for (int i = 0; i < 5; ++i)
                 ModVar::ParamByte(1, fields[i], Equal, 4) = band[i];
         },
         [] {
             FilterColumn& f = Editors[EditedGroup].filters[0];
             f.freqText = QStringLiteral("1000");
             f.q = 20;
             // This slider is reversed too: position 21 gives gain code 61 - 21 = 40. Code 30 is
             // flat and a step is half a dB, hence +5 dB.
             f.gainSlider = 61 - 40;   // +5 dB
             ApplyGroupFilter(EditedGroup, 0);
         },
         {Cmd(CmdPeqBand, {0, Edited, 4, 0, 3, 232, 20, 40})},
         [](int16_t d) { return ModVar::ParamByte(d, ParamField::InputPeqGain, 0, 4) == 40; }},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from the same images. Without it device 3 could not be told apart from
        // one that took an earlier value, and leftovers on device 1 would suppress expected
        // commands.
        Prepare();
        c.presetEqual();
        c.edit();
        EXPECT_EQ(Received(*one), c.deviceOne);
        EXPECT_TRUE(Received(*two).empty());
        EXPECT_TRUE(Received(*three).empty());
        // No frame went to device 2, so its changed image shows that the edit was recorded there
        // and not merely skipped.
        EXPECT_TRUE(c.took(2)) << "the off-line member's image takes the value";
        EXPECT_FALSE(c.took(3)) << "the amplifier in calibration mode is left alone";
    }
}

TEST_F(GroupEdits, RepeatingAValueSendsNothing)
{
    Editors[EditedGroup].gainSlider = 192 - 150;
    ApplyGroupGain(EditedGroup);
    // Discards the commands of the first, real change, leaving only what the repeat sends.
    Received(*one);
    ApplyGroupGain(EditedGroup);
    // A step of 0 leaves the group delay where it was, which the members already have, so the
    // delay path must stay silent as well.
    DelayStep = 0;
    StepGroupDelay(EditedGroup);
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{}));
}

TEST_F(GroupEdits, MembersMutedApartMakeAMixedGroupThatOneClickUnmutes)
{
    // Only input A is muted. Members that disagree give the group the third mute state, 2, beside
    // 0 for unmuted and 1 for muted.
    ModVar::ParamByte(1, ParamField::InputMuteBits) = 1 << Edited;
    RefreshMemberMutes(EditedGroup);
    EXPECT_EQ(ModGroup::Groups[EditedGroup].Mute, 2);
    EXPECT_EQ(GroupWindowModel::Windows[EditedGroup].mutePicture, 2);
    GroupWindowModel::GroupMuteClick(EditedGroup);
    EXPECT_EQ(ModGroup::Groups[EditedGroup].Mute, 0);
    // The click turns mixed into unmuted, and only input A differs from that, so one command is
    // enough.
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{Cmd(CmdMute, {0, Edited, 0})}));
}

TEST_F(GroupEdits, TheDelayStopsAtTheLimitAndShowsInBothUnits)
{
    // 28890 + 96 would be 28986 steps. The sum is cut to 28895, which is 300 ms and 95 steps; 300
    // is stored as 1 * 256 + 44.
    GroupDelaySteps[EditedGroup] = 28890;
    DelayStep = 96;
    StepGroupDelay(EditedGroup);
    const GroupRecord& r = ModGroup::Groups[EditedGroup];
    EXPECT_EQ((std::vector<int>{r.DelayMsHigh, r.DelayMsLow, r.DelaySamples}), (std::vector<int>{1, 44, 95}));
    // 150 / 96 is 1.5625 ms. The second unit counts 0.34 per millisecond, which gives 0.531.
    EXPECT_EQ(DelayText(150, 0), QStringLiteral("1.562"));
    EXPECT_EQ(DelayText(150, 1), QStringLiteral("0.531"));
    // The marker depends on the largest member delay: at 0 the whole range is free and it stands
    // at 1155; at the limit of 28895 nothing is left and it stands at 30.
    MaxMemberDelay[EditedGroup] = 0;
    ShowDelayHeadroom(EditedGroup);
    EXPECT_EQ(Editors[EditedGroup].headroomPosition, 1155);
    MaxMemberDelay[EditedGroup] = 28895;
    ShowDelayHeadroom(EditedGroup);
    EXPECT_EQ(Editors[EditedGroup].headroomPosition, 30);
}

TEST_F(GroupEdits, ATypedFrequencyIsClampedOrRestored)
{
    FilterColumn& f = Editors[EditedGroup].filters[0];
    f.freqText = QStringLiteral("25000");
    ApplyGroupFilter(EditedGroup, 0);
    // 25000 is cut to 20000, stored as 78 * 256 + 32.
    EXPECT_EQ((std::vector<int>{ModGroup::Groups[EditedGroup].FilterFreqHigh[0], ModGroup::Groups[EditedGroup].FilterFreqLow[0]}),
              (std::vector<int>{78, 32}));
    f.freqText = QStringLiteral("loud");
    ApplyGroupFilter(EditedGroup, 0);
    // Text that is not a number leaves the frequency alone, and the field shows the value in force
    // again.
    EXPECT_EQ(f.freqText, QStringLiteral("20000"));
}

TEST_F(GroupEdits, FlatLeavesCutFiltersBypassedAndKeepsTheOthersBypassState)
{
    GroupRecord& r = ModGroup::Groups[EditedGroup];
    // Only the first three filters are in use, so the fourth keeps its gain of 40.
    r.PeqCount = 3;
    r.FilterType = {0, 8, 17};
    r.FilterGain = {40, 40, 40 | 128, 40};
    SetGroupEqFlat(EditedGroup);
    // Flat is code 30, and adding 128 marks a bypassed filter. The first filter becomes a plain
    // 30; type 8 gains the bypass and becomes 158; the third was bypassed before and stays so,
    // also 158.
    EXPECT_EQ((std::vector<int>{r.FilterGain[0], r.FilterGain[1], r.FilterGain[2], r.FilterGain[3]}),
              (std::vector<int>{30, 158, 158, 40}));
    EXPECT_EQ(Editors[EditedGroup].filters[1].bypassCaption, QStringLiteral("OFF"));
}

TEST_F(GroupEdits, SyncMemberReportsInStepOnlyWhenEverySendSucceeded)
{
    GroupRecord& r = ModGroup::Groups[EditedGroup];
    r.Gain = 150;
    // -1 marks a member as out of step and 0 as in step. The flags are set before the window state
    // is built from the record.
    for (int s : {Edited, Held})
        r.SyncFlag[size_t(s)] = -1;
    GroupWindowModel::InitFrmGroup(EditedGroup);

    // A held member takes no edits, so the sync fails although its amplifier is on-line, and the
    // flag must stay at -1.
    EXPECT_FALSE(SyncMember(EditedGroup, Held));
    EXPECT_EQ(r.SyncFlag[Held], -1);
    EXPECT_EQ(GroupWindowModel::Windows[EditedGroup].rows[Held].sync, QStringLiteral("No"));

    EXPECT_TRUE(SyncMember(EditedGroup, Edited));
    EXPECT_EQ(r.SyncFlag[Edited], 0);
    EXPECT_EQ(GroupWindowModel::Windows[EditedGroup].rows[Edited].sync, QStringLiteral("Yes"));

    r.Gain = 160;
    // Puts the member out of step again. A flag left at 0 from the successful sync would hide
    // whether the next call changed it.
    r.SyncFlag[Edited] = -1;
    GroupWindowModel::RefreshSync(EditedGroup, Edited);
    // The amplifier leaves only the gain command unanswered, so one failed send among several must
    // be enough to keep the member out of step.
    one->SetFaults({.silent = true, .onlyCode = CmdGain});
    EXPECT_FALSE(SyncMember(EditedGroup, Edited));
    EXPECT_EQ(r.SyncFlag[Edited], -1);
    EXPECT_EQ(GroupWindowModel::Windows[EditedGroup].rows[Edited].sync, QStringLiteral("No"));
}

} // namespace
