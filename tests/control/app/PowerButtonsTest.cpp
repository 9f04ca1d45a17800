#include "TickFixture.h"

#include "control/device/ModDevice.h"
#include "platform/Dialogs.h"

namespace {

class PowerButtons : public TickFixture {};

TEST_F(PowerButtons, PowerOnSendsStandbyZeroToEveryListedDeviceInStandby)
{
    auto& a = harness->AddLan(1, 37);
    auto& b = harness->AddLan(4, 35);
    auto& c = harness->AddLan(6, 35);
    ModVar::DeviceConn[1].Standby = 1;
    ModVar::DeviceConn[4].Standby = 0;        // already on: skipped
    ModVar::DeviceConn[6].Standby = 1;
    ModVar::DeviceConn[6].OnLine = 0;         // off-line: byte changed, nothing sent
    int16_t busyDuring = 0;
    ModPowerButtons::SetStandby = [&](int16_t d) {
        busyDuring = ModDevice::DeviceBusy;
        ModPowerButtons::SendStandby(d);
    };

    ModPowerButtons::ImagePowerOnClick();

    EXPECT_EQ(busyDuring, -1);
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
    const auto frames = TakeFrames(a);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].toHex(), ShortFrame(1, {0}).toHex());
    EXPECT_EQ(a.amp->ReadMemory(98, 1), QByteArray(1, '\0'));
    EXPECT_TRUE(b.amp->Frames().empty());
    EXPECT_TRUE(c.amp->Frames().empty());
    EXPECT_EQ(ModVar::DeviceConn[6].Standby, 0);
    EXPECT_EQ(ModVar::InfoByte(6, InfoField::Standby), 0);

    ModPowerButtons::SetStandby = nullptr;    // the device part alone
    ModPowerButtons::ImageStandByClick();
    EXPECT_EQ(TakeFrames(a).front().toHex(), ShortFrame(1, {1}).toHex());
    EXPECT_EQ(TakeFrames(b).front().toHex(), ShortFrame(1, {1}).toHex());
    EXPECT_EQ(a.amp->ReadMemory(98, 1), QByteArray(1, '\1'));
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::Standby), 1);
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
}

TEST_F(PowerButtons, NothingChangesWhileADeviceIsInCalibrationMode)
{
    auto& a = harness->AddLan(1, 37);
    harness->AddLan(2, 37);
    ModVar::DeviceConn[1].Standby = 1;
    ModVar::InfoByte(2, InfoField::CalibrationMode) = 1;
    Dialogs::Scripted boxes;
    ModPowerButtons::ImagePowerOnClick();
    EXPECT_EQ(boxes.texts(), QStringList{"One device in calibration mode"});
    EXPECT_EQ(ModVar::DeviceConn[1].Standby, 1);
    EXPECT_TRUE(a.amp->Frames().empty());
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
}

} // namespace
