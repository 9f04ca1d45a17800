// Removing a group takes the chosen parts off its members and clears their band masks and group
// bits on the amplifiers; a held member keeps its marks; an off-line amplifier gets the same when
// it connects again (its memory, read back on connect, still holds the group); the question is
// asked in the removal dialog when the group's window is closed.
#include "GroupsFixture.h"

#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/groups/FrmGroup.h"
#include "control/groups/FrmRemoveGroup.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/PendingClearsFile.h"
#include "platform/ModuleState.h"
#include "platform/widgets/ClickLabel.h"
#include "platform/widgets/Twips.h"
#include "platform/widgets/UCButton.h"
#include "support/ListedAmplifier.h"
#include "support/ModalWindow.h"
#include "support/SentCommands.h"
#include "support/WindowDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <algorithm>
#include <map>

namespace {

constexpr int16_t RemovedGroup = 5;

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
        ModGroup::HoldMember(1, true);
        Group(RemovedGroup, {0, 1, 8}, 1);
        Received(*one);
    }

    Emulator::Amplifier* one = nullptr;
    Emulator::Amplifier* two = nullptr;
};

TEST_F(GroupRemoval, ChosenPartsAndMarksLeaveTheMembersAndTheHeldMemberKeepsItsMarks)
{
    ModGroup::GroupResetOptions = {1, 0, 1};   // PEQ and delay, not the gain
    ModGroup::ResetMembersOnRemove(RemovedGroup);
    ModGroup::DeleteGroup(RemovedGroup);
    EXPECT_EQ(ModVar::ParamByte(1, ParamField::InputPeqGain, 0, 4), 36 | 128);
    EXPECT_EQ(Received(*one), (std::vector<Bytes>{
                                  BandCommand(1, 0, 4), Cmd(CmdDelay, {2, 0, 0, 0, 0}),
                                  Cmd(CmdDelay, {2, 1, 0, 0, 0}),
                                  Write(131, {0, 0}), Write(147, {0b10})}));
    EXPECT_EQ(ModGroup::Groups[RemovedGroup].Used, 0);
    EXPECT_EQ(ModGroup::Groups[RemovedGroup].Row[0], GroupRecord::NotListed);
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
    ModGroup::ResetMembersOnRemove(RemovedGroup);
    ModGroup::DeleteGroup(RemovedGroup);
    EXPECT_TRUE(Received(*two).empty());

    ModVar::DeviceConn[2].OnLine = -1;
    ModVar::ReadDeviceImage(2);
    std::vector<Bytes> sent;
    // What the connect's read sends of its own (block reads and the identifies that show them in
    // step, the parameter block's mends) aside.
    for (const Bytes& b : Received(*two))
        if (b[0] != CmdReadBlock && b[0] != CmdIdentify && !(b[0] == CmdWriteBlock && (b[2] << 8 | b[3]) >= 192))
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
    ModGroup::ResetGrpFrmPrj(RemovedGroup);
    ModGroup::DeleteGroup(RemovedGroup);
    Group(7, {8});
    ModVar::DeviceConn[2].OnLine = -1;
    ModVar::ReadDeviceImage(2);
    for (const Bytes& b : Received(*two))
        EXPECT_NE(b, Cmd(CmdGain, {4, 0, 131})) << "the removed group's reset is not sent";
    EXPECT_EQ(ModGroup::PendingClears[8], 0);
}

// The same across a restart: the parts wait in a side file of the session and go out when the
// restarted program connects the amplifier.
TEST(GroupRemovalAcrossARestart, TheOfflineAmplifierGetsThePartsWhenTheRestartedProgramConnectsIt)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    std::shared_ptr<Emulator::Amplifier> two;
    {
        ControlProgram program(h);
        ASSERT_NE(program.Start(), nullptr);
        h.SetTimeoutScale(0.05);
        h.AddLan(1, 35);
        ModVar::InitDeviceDefaults(1);
        two = h.AddLan(2, 35, false).amp;
        ModVar::InitDeviceDefaults(2);
        ModVar::DeviceConn[2].OnLine = 0;
        two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupMembership, 0), QByteArray("\x00\x10", 2));
        two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupedChannels), QByteArray("\x01", 1));
        two->WriteMemory(ModVar::InfoFieldAddress(InfoField::GroupGain, 0), QByteArray("\x8C", 1));
        GroupRecord& group = ModGroup::Groups[RemovedGroup];
        group.Used = -1;
        group.Member[0] = group.Member[8] = -1;
        ModGroup::GroupResetOptions = {1, 1, 1};
        ModGroup::ResetMembersOnRemove(RemovedGroup);
        ModGroup::DeleteGroup(RemovedGroup);
        ASSERT_NE(ModGroup::PendingClears[8], 0);
        ASSERT_EQ(ModDevice::SaveSession(), -1) << boxes.texts().join('|').toStdString();
    }
    ResetAllModules();   // what the program forgets when it ends

    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.SetTimeoutScale(0.05);
    EXPECT_EQ(ModGroup::PendingClears[8], ModGroup::PendingPeq | ModGroup::PendingGain | ModGroup::PendingDelay
                                              | ModGroup::PendingMarks);
    TakeReceived(*two);
    ModDevice::ConnectFromWindow = -1;
    ModDevice::ConnectTarget = 2;
    ModConnect::ConnectOk(ModConnect::ReadFromDevice);
    ASSERT_EQ(ModConnect::ConnectResult, ModConnect::NothingRefused) << boxes.texts().join('|').toStdString();
    const std::vector<Bytes> sent = TakeReceived(*two);
    for (const Bytes& expected : {Cmd(CmdGain, {4, 0, 131}), Write(131, {0, 0}), Write(147, {0})})
        EXPECT_NE(std::find(sent.begin(), sent.end(), expected), sent.end()) << ::testing::PrintToString(expected);
    EXPECT_EQ(two->ReadMemory(ModVar::InfoFieldAddress(InfoField::GroupedChannels), 1), QByteArray(1, '\0'));
    EXPECT_EQ(ModGroup::PendingClears[8], 0);
}

TEST(PendingClearsFile, LinesReachOnlyTheAmplifierTheyWereWrittenFor)
{
    ListAmplifier(2, "001A60000002", "127.0.0.9", 35);
    ModGroup::PendingClears[9] = ModGroup::PendingGain | ModGroup::PendingMarks;
    const QByteArray written = PendingClearsFile::File.text();
    EXPECT_EQ(written, "Pending group clears 1\r\n2;1;10;001A60000002;127.0.0.9;35\r\n");
    struct Case {
        const char* what;
        QByteArray text;
        uint8_t taken;
    };
    const Case cases[] = {
        {"as written", written, 10},
        {"another amplifier in the slot", "Pending group clears 1\r\n2;1;10;001A60000003;127.0.0.9;35\r\n", 0},
        {"another address", "Pending group clears 1\r\n2;1;10;001A60000002;127.0.0.8;35\r\n", 0},
        {"another model", "Pending group clears 1\r\n2;1;10;001A60000002;127.0.0.9;37\r\n", 0},
        {"unknown parts", "Pending group clears 1\r\n2;1;16;001A60000002;127.0.0.9;35\r\n", 0},
        {"input out of range", "Pending group clears 1\r\n2;8;10;001A60000002;127.0.0.9;35\r\n", 0},
        {"no heading", "2;1;10;001A60000002;127.0.0.9;35\r\n", 0},
        {"a field short", "Pending group clears 1\r\n2;1;10;001A60000002;127.0.0.9\r\n", 0},
        {"line ends LF only", "Pending group clears 1\n2;1;10;001A60000002;127.0.0.9;35\n", 10},
    };
    for (const Case& c : cases) {
        ModGroup::PendingClears.fill(0);
        PendingClearsFile::File.take(c.text);
        EXPECT_EQ(ModGroup::PendingClears[9], c.taken) << c.what;
        EXPECT_EQ(size_t(std::count(ModGroup::PendingClears.begin(), ModGroup::PendingClears.end(), 0)),
                  ModGroup::PendingClears.size() - (c.taken ? 1 : 0))
            << c.what;
    }
    ModGroup::PendingClears.fill(0);
    EXPECT_TRUE(PendingClearsFile::File.text().isEmpty());
}

// Closing the group's window asks in the removal dialog, its parts at their places: the three
// rows at 180, 540 and 900, the question at 1440, No at the left and Yes at 3990 on 2010. A
// click on the gain's caption leaves the gain, and Yes removes the group with that choice.
TEST_F(GroupRemoval, ClosingTheWindowAsksWithThePartsInPlaceAndYesRemovesWithTheChoice)
{
    GroupWindowModel::ShowWindow(RemovedGroup);
    QApplication::processEvents();
    FrmGroup* window = program.Main()->findChild<FrmGroup*>();
    ASSERT_NE(window, nullptr);
    ModGroup::GroupResetOptions = {0, 0, 0};
    bool asked = false;
    TestSupport::WithModal<FrmGroupParts>(
        [&] { QTest::mouseClick(window, Qt::LeftButton, {}, window->PartRect(FrmGroup::Part::Close).center()); },
        [&](FrmGroupParts& dialog) {
            asked = dialog.objectName() == QStringLiteral("FrmRemoveGroup");
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(dialog.Choice(i)->geometry(), Twips::Rect(690, 180 + 360 * i, 270, 255)) << i;
                EXPECT_EQ(dialog.CaptionLabel(i)->geometry().topLeft(), Twips::Rect(1050, 180 + 360 * i, 0, 0).topLeft()) << i;
            }
            QLabel* question = nullptr;
            for (QLabel* label : dialog.findChildren<QLabel*>())
                if (label->text() == QStringLiteral("Do you want to continue ?"))
                    question = label;
            ASSERT_NE(question, nullptr);
            EXPECT_EQ(question->geometry().topLeft(), Twips::Rect(930, 1440, 0, 0).topLeft());
            std::map<QString, UCButton*> buttons;
            for (UCButton* b : dialog.findChildren<UCButton*>())
                buttons[b->CaptionText()] = b;
            ASSERT_TRUE(buttons.count("Yes") && buttons.count("No"));
            EXPECT_EQ(buttons["Yes"]->geometry(), Twips::Rect(3990, 2010, 945, 375));
            EXPECT_EQ(buttons["No"]->geometry(), Twips::Rect(90, 2010, 945, 375));
            QTest::mouseClick(dialog.CaptionLabel(1), Qt::LeftButton);
            QTest::mouseClick(buttons["Yes"]->Overlay(), Qt::LeftButton);
        });
    EXPECT_TRUE(asked);
    EXPECT_EQ(ModGroup::GroupResetOptions, (std::array<int16_t, 3>{1, 0, 1}));
    EXPECT_EQ(ModGroup::Groups[RemovedGroup].Used, 0);
}

TEST_F(GroupRemoval, NoToTheRemovalQuestionKeepsTheGroup)
{
    SeenGroupWindows windows;   // the removal question answered No
    EXPECT_FALSE(GroupWindowModel::CloseClick(RemovedGroup));
    EXPECT_EQ(ModGroup::Groups[RemovedGroup].Used, -1);
    EXPECT_TRUE(Received(*one).empty());
}

} // namespace
