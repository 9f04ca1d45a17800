/*
 * Clicks the power-on and standby images against emulated LAN amplifiers and compares the frames
 * and memory on the amplifier side with the standby bytes the program keeps. The harness comes
 * from the shared fixture, so a test lists its devices, sets their state, and only then clicks.
 * Both tests also expect the busy flag back at 0.
 */
#include "TickFixture.h"

#include "control/device/ModDevice.h"
#include "support/WindowDoubles.h"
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
    // The device windows show each change while the tick is held off.
    struct Windows : SeenDeviceWindows {
        int16_t busyDuring = 0;
        void ShowStandby(int16_t slot, uint8_t value) override
        {
            // Sampled here because the flag is 0 again once the click returns. It starts at 0, so
            // reading -1 later also proves that this method ran.
            busyDuring = ModDevice::DeviceBusy;
            SeenDeviceWindows::ShowStandby(slot, value);
        }
    } windows;

    ModPowerButtons::ImagePowerOnClick();

    EXPECT_EQ(windows.busyDuring, -1);
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
    const auto frames = TakeFrames(a);
    ASSERT_EQ(frames.size(), 1u);
    // Thirteen bytes: F0 60 01, code 01, parameter 00, zeros, and F7 last.
    EXPECT_EQ(frames[0].toHex(), ShortFrame(1, {0}).toHex());
    EXPECT_EQ(a.amp->ReadMemory(98, 1), QByteArray(1, '\0'));
    EXPECT_TRUE(b.amp->Frames().empty());
    EXPECT_TRUE(c.amp->Frames().empty());
    EXPECT_EQ(ModVar::DeviceConn[6].Standby, 0);
    EXPECT_EQ(ModVar::InfoByte(6, InfoField::Standby), 0);

    // Device 4 was skipped above because it was on, so this click must reach it too.
    ModPowerButtons::ImageStandByClick();
    const auto standbyA = TakeFrames(a), standbyB = TakeFrames(b);
    ASSERT_FALSE(standbyA.empty());
    ASSERT_FALSE(standbyB.empty());
    EXPECT_EQ(standbyA.front().toHex(), ShortFrame(1, {1}).toHex());
    EXPECT_EQ(standbyB.front().toHex(), ShortFrame(1, {1}).toHex());
    EXPECT_EQ(a.amp->ReadMemory(98, 1), QByteArray(1, '\1'));
    EXPECT_EQ(ModVar::InfoByte(1, InfoField::Standby), 1);
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
}

TEST_F(PowerButtons, NothingChangesWhileADeviceIsInCalibrationMode)
{
    auto& a = harness->AddLan(1, 37);
    harness->AddLan(2, 37);
    ModVar::DeviceConn[1].Standby = 1;
    // Device 2 alone is calibrating, yet device 1 must stay untouched as well.
    ModVar::InfoByte(2, InfoField::CalibrationMode) = 1;
    Dialogs::Scripted boxes;
    ModPowerButtons::ImagePowerOnClick();
    EXPECT_EQ(boxes.texts(), QStringList{"One device in calibration mode"});
    EXPECT_EQ(ModVar::DeviceConn[1].Standby, 1);
    EXPECT_TRUE(a.amp->Frames().empty());
    EXPECT_EQ(ModDevice::DeviceBusy, 0);
}

} // namespace
