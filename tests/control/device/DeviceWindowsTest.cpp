// The device windows' rules: standby, removal and its refusals, the edit frames when the
// channel editor moves between devices, and disconnecting one device.
#include "support/EmulatorHarness.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

#include "control/groups/ModGroup.h"
#include "control/device/ModGroupMarks.h"
#include "control/device/ModRxTx.h"
#include "control/channel_window/ChannelEditor.h"
#include "platform/Dialogs.h"
#include "support/WindowDoubles.h"
#include "platform/TcpTransport.h"

#include <gtest/gtest.h>

namespace {

class DeviceWindowsTest : public ::testing::Test {
protected:
    // True while one of the four busy flags is still set. Tests ask it after an operation, so a
    // path that ends early, such as a refused removal, must also have put its flags back to 0.
    bool AnyHoldFlag() const
    {
        return ModRxTx::LinkBusyFlag != 0 || ModDevice::DeviceBusy != 0 || ModCommon::ModalBusy != 0 || ModCommon::ConnectBusy != 0;
    }
    EmulatorHarness h;
    Dialogs::Scripted boxes;
};

TEST_F(DeviceWindowsTest, StandbyTogglesTheByteAndSendsOnlyWhenOnline)
{
    auto& dev = h.AddLan(1, 35);
    // Starting from 1 gives the two toggles a known path, 1 to 0 to 1, so the frame at index 1
    // below is the one that carries standby 1.
    ModVar::DeviceConn[1].Standby = 1;
    ModDevice::ToggleStandby(1);
    EXPECT_EQ(ModVar::DeviceConn[1].Standby, 0);
    EXPECT_EQ(ModVar::InfoImages[1][98], 0);
    ModDevice::ToggleStandby(1);
    EXPECT_EQ(ModVar::DeviceConn[1].Standby, 1);
    ASSERT_EQ(dev.amp->Frames().size(), 2u);
    EXPECT_EQ(uint8_t(dev.amp->Frames()[1][3]), 1);   // command 1
    EXPECT_EQ(uint8_t(dev.amp->Frames()[1][4]), 1);   // with the standby byte

    // Off-line, the toggle still turns byte 98 of the info image back to 0, but the frame count
    // stays at the two sent before.
    ModVar::DeviceConn[1].OnLine = 0;
    ModDevice::ToggleStandby(1);
    EXPECT_EQ(ModVar::InfoImages[1][98], 0);
    EXPECT_EQ(dev.amp->Frames().size(), 2u);
    EXPECT_FALSE(AnyHoldFlag());
}

TEST_F(DeviceWindowsTest, RemovalIsRefusedWhileEditedOrGroupedAndAsksFirst)
{
    auto& dev = h.AddLan(1, 35);
    ModVar::DeviceConn[1].EditorOpen = -1;
    EXPECT_FALSE(ModDevice::RemoveDevice(1));
    ModVar::DeviceConn[1].EditorOpen = 0;
    ModDevice::InputCounts[1] = 8;
    ModGroup::Groups[3].Used = -1;
    // Members are numbered eight to a device, so device 1 has 0 to 7. With InputCounts at 8, a
    // membership scan that stopped one short would miss this one.
    ModGroup::Groups[3].Member[7] = -1;   // the device's last input
    EXPECT_FALSE(ModDevice::RemoveDevice(1));
    // The group has to be emptied first, or the next call would be refused again before it reaches
    // the question.
    ModGroup::Groups[3].Reset();
    boxes.answers = {Dialogs::No};
    EXPECT_FALSE(ModDevice::RemoveDevice(1));
    // Three calls gave exactly three boxes: each refusal shows its own message and returns without
    // asking for confirmation.
    EXPECT_EQ(boxes.texts(), QStringList({"Can't remove device, Edit window is open",
                                          "Can't remove device, it is present in the Group(s)", "Are you sure?"}));
    EXPECT_EQ(boxes.shown[2].title, "Remove Device");
    EXPECT_EQ(ModVar::DeviceConn[1].Listed, -1);
    EXPECT_FALSE(AnyHoldFlag());

    // Copied before the removal, so the keys checked below don't depend on what the slot holds
    // afterwards.
    const QString uid = ModVar::DeviceConn[1].UniqueId;
    boxes.answers = {Dialogs::Yes};
    EXPECT_TRUE(ModDevice::RemoveDevice(1));
    EXPECT_EQ(ModVar::DeviceConn[1].Listed, 0);
    EXPECT_EQ(dev.amp->SessionsEnded(), 1);
    EXPECT_FALSE(h.Tcp().IsConnected(1));
    EXPECT_EQ(ModRxTx::RemovedDevices[1].key, uid);
    EXPECT_EQ(ModRxTx::ReportedDevices[1].key, uid);
    EXPECT_FALSE(AnyHoldFlag());
}

TEST_F(DeviceWindowsTest, EditorMovingToAnotherDeviceLeavesARedFrame)
{
    for (int16_t d : {3, 5})
        ModVar::DeviceConn[d].Listed = -1;
    // Has to exist before the first OpenChannelEditor call, so that it sees every raise counted
    // below.
    SeenChannelWindow editor;   // once opened, rebuilt for another device and raised
    ModVar::DeviceConn[3].Model = 33;
    ModVar::DeviceConn[5].Model = 35;
    ModDevice::OpenChannelEditor(5);
    ModDevice::OpenChannelEditor(3);
    // The mark is 1 on the device the editor left and 2 on the one it now shows; only the latter
    // keeps EditorOpen set.
    EXPECT_EQ(ModDevice::EditMark[5], 1);
    EXPECT_EQ(ModDevice::EditMark[3], 2);
    EXPECT_EQ(ModVar::DeviceConn[5].EditorOpen, 0);
    EXPECT_EQ(ModVar::DeviceConn[3].EditorOpen, -1);
    ModDevice::OpenChannelEditor(3);
    // Opened once for 5, rebuilt once for 3 (its run-time controls made again) and raised, then
    // only raised.
    EXPECT_EQ(ModDevice::EditorDevice, 3);
    EXPECT_EQ(ChannelEditor::DynamicUnloads, 1);
    EXPECT_EQ(editor.raised, 2);
    EXPECT_EQ(ModCommon::ConnectBusy, 0);
}

TEST_F(DeviceWindowsTest, DisconnectAsksThenEndsTheSession)
{
    auto& dev = h.AddLan(2, 36);
    boxes.answers = {Dialogs::Yes};
    ModDevice::ConnectOrDisconnect(2);
    ASSERT_EQ(boxes.shown.size(), 1u);
    // The expected text is built after the disconnect, so it also requires the slot to keep its
    // address and unique id once off-line.
    EXPECT_EQ(boxes.shown[0].text, "Disconnect Device: " + ModVar::DeviceConn[2].IpAddress + " - UniqueID = "
                                       + ModVar::DeviceConn[2].UniqueId + ",\r\nare you sure?");
    EXPECT_EQ(ModVar::DeviceConn[2].OnLine, 0);
    EXPECT_EQ(dev.amp->SessionsEnded(), 1);
    EXPECT_FALSE(AnyHoldFlag());
}

} // namespace

namespace {

// Counts frames with command 21 whose next three bytes are 0, 0, 147. The size test keeps the
// indexing in range, and the uint8_t casts matter because 147 in a signed char would read as -109
// and not match.
int WritesOfByte147(const std::vector<QByteArray>& frames)
{
    int writes = 0;
    for (const QByteArray& f : frames)
        if (f.size() > 8 && uint8_t(f[3]) == 21 && uint8_t(f[4]) == 0 && uint8_t(f[5]) == 0 && uint8_t(f[6]) == 147)
            ++writes;
    return writes;
}

class GroupMarksTest : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;
};

TEST_F(GroupMarksTest, DisconnectReleasesHeldMembersAndClearsTheOthersBits)
{
    auto& dev = h.AddLan(2, 35);
    ModVar::InfoByte(2, InfoField::GroupedChannels) = 0x0C;   // inputs 2 and 3 grouped
    ModGroup::Groups[0].Used = -1;
    // Device 2's members start at 8, so 8 + 2 and 8 + 3 are the inputs behind bits 2 and 3 of
    // 0x0C.
    ModGroup::Groups[0].Member[8 + 2] = -1;
    ModGroup::Groups[0].Member[8 + 3] = -1;
    ModGroup::HoldMember(8 + 3, true);
    SeenGroupWindows windows;
    boxes.answers = {Dialogs::Yes};
    ModDevice::ConnectOrDisconnect(2);
    // 0x0C less bit 2 leaves 0x08: the held input 3 loses its lock but keeps its bit, so only
    // input 2 costs a write.
    EXPECT_EQ(ModVar::InfoByte(2, InfoField::GroupedChannels), 0x08);
    EXPECT_EQ(ModGroup::GroupMemberLock[8 + 3], 0);
    EXPECT_EQ(WritesOfByte147(dev.amp->Frames()), 1);
    EXPECT_EQ(windows.ChangedGroups(), std::vector<int16_t>{0});
}

TEST_F(GroupMarksTest, ShutdownClearsEveryMemberOncePerGroupAndSendsOnlyToOnlineDevices)
{
    auto& online = h.AddLan(1, 35);
    ModVar::DeviceConn[3].Listed = -1;   // off-line: its image changes only
    ModVar::InfoByte(1, InfoField::GroupedChannels) = 0x01;
    ModVar::InfoByte(3, InfoField::GroupedChannels) = 0x80;
    for (int g : {0, 5}) {
        ModGroup::Groups[size_t(g)].Used = -1;
        ModGroup::Groups[size_t(g)].Member[0] = -1;      // device 1, input 0, in two groups
    }
    // 16 + 7 matches bit 7, the 0x80 set in device 3's byte above.
    ModGroup::Groups[5].Member[16 + 7] = -1;             // device 3, input 7
    ModGroupMarks::ClearAllGroupMarks();
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::GroupedChannels), 0);
    EXPECT_EQ(ModVar::InfoByte(3, InfoField::GroupedChannels), 0);
    // Input 0 of device 1 is written once for group 0 and again for group 5, although the first
    // pass has already cleared its bit.
    EXPECT_EQ(WritesOfByte147(online.amp->Frames()), 2);
}

} // namespace
