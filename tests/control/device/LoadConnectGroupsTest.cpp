// A connect in load mode, in the program as it starts, brings the device's group members to
// their groups as the load's own step does: no member skipped for being out of step, each one in
// step afterwards, and only the groups with a member on the device refreshed.
#include "support/ControlProgram.h"
#include "support/WindowDoubles.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModConnect.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/groups/GroupWindowModel.h"
#include "control/groups/ModGroup.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {


TEST(LoadConnectGroups, EveryMemberIsBroughtToItsGroupAndOnlyItsGroupsAreRefreshed)
{
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    ControlProgram program(h);
    ASSERT_NE(program.Start(), nullptr);
    h.SetTimeoutScale(0.1);
    ModDevice::DeviceBusy = -1;   // the main tick's status poll held off: only the load's exchanges
    auto& dev = h.AddLan(1, 37, false);
    ModVar::DeviceConn[1].OnLine = 0;
    ModVar::InitDeviceDefaults(1);

    // Group 0: inputs A and B of device 1, input A marked out of step. Group 1: a member on
    // device 2 only.
    GroupRecord& mains = ModGroup::Groups[0];
    mains.Used = -1;
    mains.Member[0] = mains.Member[1] = -1;
    mains.Gain = 140;
    ModGroup::MarkOutOfStep(0, true);
    ModGroup::Groups[1].Used = -1;
    ModGroup::Groups[1].Member[8] = -1;

    mains.SyncFlag[0] = -1;
    GroupWindowModel::RefreshSync(0, 0);
    SeenGroupWindows windows;
    ModDevice::ConnectFromWindow = -1;
    ModDevice::ConnectTarget = 1;
    ModConnect::ConnectOk(ModConnect::LoadToDevice);
    ASSERT_EQ(ModConnect::ConnectResult, ModConnect::NothingRefused) << boxes.texts().join('|').toStdString();

    std::vector<std::vector<uint8_t>> gains;
    for (const QByteArray& f : dev.amp->Frames())
        if (uint8_t(f[3]) == CmdGain && uint8_t(f[4]) == 4)
            gains.push_back({uint8_t(f[5]), uint8_t(f[6])});
    EXPECT_EQ(gains, (std::vector<std::vector<uint8_t>>{{0, 140}, {1, 140}}));
    EXPECT_EQ(ModGroup::GroupOutOfStep[0], 0);
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::GroupGain, 0), 140);
    EXPECT_EQ(GroupWindowModel::Windows[0].rows[0].sync, QStringLiteral("Yes"));
    EXPECT_EQ(windows.ChangedGroups(), std::vector<int16_t>{0});
}

} // namespace
