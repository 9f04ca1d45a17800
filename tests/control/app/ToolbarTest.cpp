// The tool bar: where its right-hand frames go, the add and search buttons listing devices,
// disconnect-all and the shutdown, with the hold flags cleared on every way out.
#include "support/EmulatorHarness.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"

#include "control/app/ModShutdown.h"
#include "control/app/ModToolbar.h"
#include "control/speakers/ModCalibrate.h"
#include "control/monitoring/ModMonitoring.h"
#include "control/device/ModAddDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModSearch.h"
#include "control/app/EqualizerBridgeSetup.h"
#include "control/device/FileRecords.h"
#include "platform/AnnounceListener.h"
#include "platform/Dialogs.h"
#include "support/WindowDoubles.h"
#include "platform/TcpTransport.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// True while at least one of the four flags that hold back other work is set. The tests call it
// after a click, when all four must be 0 again.
bool AnyHoldFlag()
{
    return ModRxTx::LinkBusyFlag != 0 || ModDevice::DeviceBusy != 0 || ModCommon::ModalBusy != 0 || ModCommon::ConnectBusy != 0;
}

TEST(ToolbarLayout, RightFramesFollowTheWindowEdgeDownToTheirLimit)
{
    struct Case {
        double width, logo, unit, updating;
    };
    // The logo sits 2025 left of the window's edge but never below 13000: 20000 - 2025 = 17975,
    // while 15000 would give 12975 and is held. 15025 lands exactly on the limit and 15026 is the
    // first width to move it again. The other two frames keep their distance from the logo: the
    // unit frame 1095 to its left, the updating frame a further 1935.
    for (const Case& c : {Case{20000, 17975, 16880, 14945}, Case{15000, 13000, 11905, 9970}, Case{15025, 13000, 11905, 9970},
                          Case{15026, 13001, 11906, 9971}}) {
        const auto layout = ModToolbar::LayoutToolbar(c.width);
        EXPECT_DOUBLE_EQ(layout.logoLeft, c.logo) << c.width;
        EXPECT_DOUBLE_EQ(layout.unitLeft, c.unit) << c.width;
        EXPECT_DOUBLE_EQ(layout.updatingLeft, c.updating) << c.width;
    }
}

// The window double opens no dialog. A test hangs a callback on it that does what the user would
// do while the window is open, so the click runs through to its end in one call.
class ToolbarTest : public ::testing::Test {
protected:
    EmulatorHarness h;
    Dialogs::Scripted boxes;
    SeenMainWindow main;   // the windows the buttons open
};

TEST_F(ToolbarTest, AddFillsTheFirstFreeSlotAndGivesItAPlace)
{
    // Slot 1 is listed and holds grid place 0, so the new device must get slot 2 and place 1.
    ModVar::DeviceConn[1].Listed = -1;
    ModVar::DeviceConn[1].GridSlot = 0;
    bool heldWhileOpen = false;
    main.whileAddDeviceOpen = [&] {
        // Sampled inside the callback, because the flags are cleared again by the time the click
        // returns.
        heldWhileOpen = ModRxTx::LinkBusyFlag == -1 && ModCommon::ConnectBusy == -1;
        ModAddDevice::AddressBoxes texts = {"10", "0", "0", "8"};
        ModAddDevice::AddDevice(2, texts);
    };
    ModToolbar::ImageAddClick();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_EQ(ModVar::DeviceConn[2].Listed, -1);
    EXPECT_EQ(ModVar::DeviceConn[2].IpAddress, "10.0.0.8");
    EXPECT_EQ(ModVar::DeviceConn[2].GridSlot, 1);
    EXPECT_FALSE(AnyHoldFlag());
}

TEST_F(ToolbarTest, AddRefusesWhenEverySlotIsListed)
{
    // Slots count from 1 to 32. With all of them listed the click must stop at the message, before
    // the add window opens.
    for (int d = 1; d <= 32; ++d)
        ModVar::DeviceConn[d].Listed = -1;
    ModToolbar::ImageAddClick();
    EXPECT_EQ(main.addDeviceWindows, 0);
    ASSERT_EQ(boxes.texts(), QStringList({"Can't add device, max 32 devices"}));
    EXPECT_EQ(boxes.shown[0].title, "Add Device");
    EXPECT_EQ(boxes.shown[0].style, int(Dialogs::Information));
    EXPECT_FALSE(AnyHoldFlag());
}

TEST_F(ToolbarTest, SearchListsOnlyWhatIsNotListedYet)
{
    DeviceConnRecord& listed = ModVar::DeviceConn[1];
    // Neither listed device is given a unique ID, so the answers below have to be recognised by
    // other means. The LAN answer shares its address with device 1; the USB answer shares link
    // kind and model with device 2.
    listed.Listed = -1;
    listed.LinkKind = 2;
    listed.IpAddress = QStringLiteral("10.0.0.5");
    listed.GridSlot = 0;
    ModVar::DeviceConn[2].Listed = -1;
    ModVar::DeviceConn[2].LinkKind = 0;
    ModVar::DeviceConn[2].Model = 33;
    ModVar::DeviceConn[2].IpAddress = QStringLiteral("USB");
    ModVar::DeviceConn[2].GridSlot = 1;
    main.whileSearchOpen = [] {
        // The callback runs again for the second click, so it starts from empty results and
        // delivers the same three answers each time.
        ModSearch::ClearResults();
        auto found = [](int i, int16_t kind, const char* ip, int16_t model, const char* uid) {
            DeviceConnRecord& e = ModVar::SearchResults[size_t(i)];
            e.Listed = -1;
            e.LinkKind = kind;
            e.IpAddress = QString::fromLatin1(ip);
            e.Model = model;
            e.UniqueId = QString::fromLatin1(uid);
            e.DeviceName = QStringLiteral("found");
        };
        found(0, 2, "10.0.0.5", 36, "0000000000AA");   // the listed LAN device
        found(1, 0, "USB", 33, "0000000000BB");        // the listed USB device (its ID is still empty)
        found(2, 2, "10.0.0.6", 40, "0000000000CC");   // new
    };
    ModToolbar::ImgSearchDevClick();
    EXPECT_TRUE(boxes.shown.empty());
    const DeviceConnRecord& added = ModVar::DeviceConn[3];
    EXPECT_EQ(added.Listed, -1);
    EXPECT_EQ(added.IpAddress, "10.0.0.6");
    EXPECT_EQ(added.UniqueId, "0000000000CC");
    EXPECT_EQ(added.Model, 40);
    EXPECT_EQ(added.GridSlot, 2);
    // The next slot is still free, so exactly one of the three answers was added.
    EXPECT_EQ(ModVar::DeviceConn[4].Listed, 0);
    EXPECT_FALSE(AnyHoldFlag());

    // The third answer is now listed in slot 3, which leaves nothing to add and brings up the
    // message.
    ModToolbar::ImgSearchDevClick();   // the same answers again: nothing new
    ASSERT_EQ(boxes.texts(), QStringList({"No new Device(s) found"}));
    EXPECT_EQ(boxes.shown[0].title, "Search Device");
}

TEST_F(ToolbarTest, ACancelledSearchListsNothing)
{
    main.whileSearchOpen = [] {
        // A result is already there when the search is cancelled, so the unlisted slot 1 shows
        // that the cancel discards it and not that there was nothing to list.
        ModVar::SearchResults[0].Listed = -1;
        ModVar::SearchResults[0].LinkKind = 0;
        ModCommon::SearchWasCancelled();
    };
    ModToolbar::ImgSearchDevClick();
    EXPECT_EQ(ModVar::DeviceConn[1].Listed, 0);
    // The click uses up the cancel mark, so it does not carry over to the next search. The message
    // about no new devices stays away as well.
    EXPECT_EQ(ModCommon::SearchCancelled, 0);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ToolbarTest, DisconnectAllEndsEverySessionAndRemembersTheDevice)
{
    auto& lan = h.AddLan(1, 35);
    boxes.answers = {Dialogs::Yes};
    ModToolbar::ImageDisconnectClick();
    EXPECT_EQ(boxes.texts(), QStringList({"Disconnect all Device(s),\r\nare you sure?"}));
    EXPECT_EQ(ModVar::DeviceConn[1].OnLine, 0);
    // The amplifier itself must see its session end; closing the TCP link alone would leave this
    // count at 0.
    EXPECT_EQ(lan.amp->SessionsEnded(), 1);
    EXPECT_FALSE(h.Tcp().IsConnected(1));
    // The device is remembered by its unique ID, with the kind of link as text.
    EXPECT_EQ(ModRxTx::ReportedDevices[1].key, lan.amp->UniqueIdText());
    EXPECT_EQ(ModRxTx::ReportedDevices[1].value, "LAN");
    EXPECT_FALSE(AnyHoldFlag());

    ModToolbar::ImageDisconnectClick();   // nobody on-line: no question
    // Still the one box from the first click.
    EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(ToolbarTest, ShutdownNoKeepsEverything)
{
    boxes.answers = {Dialogs::No};
    EXPECT_FALSE(ModShutdown::QueryUnload());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "               Are you sure ? ");
    EXPECT_EQ(boxes.shown[0].title, "Exit");
    // The session file is written only after a yes, so its absence shows that the refusal came
    // before any saving.
    EXPECT_FALSE(QFileInfo::exists(h.AppFolder() + "/tmpPrj.prj"));   // no session saved
    EXPECT_EQ(ModRxTx::LinkBusyFlag, 0);
}

TEST_F(ToolbarTest, ShutdownYesEndsSessionsClosesLinksAndSaves)
{
    auto& lan = h.AddLan(1, 35);
    h.AddLan(2, 36, true);
    // Output 1 of both plays a library speaker; the on-line one holds a calibration.
    lan.amp->WriteMemory(0x1FD000 + 15, QByteArray("\x12\x34\x56", 3));
    // The three bytes just written form one value, high byte first. At three bytes a value, offset
    // 15 is entry 15 / 3 = 5, so reading device 1 must give Calibrations[0][5] = 0x123456.
    ModVar::ParamByte(1, ParamField::SpeakerIndex, 0) = 1;
    ModVar::ParamByte(2, ParamField::SpeakerIndex, 0) = 1;
    // A value that device 2 was never given in its memory here. If it is still there after the
    // shutdown, the off-line device's library was not overwritten by a read.
    ModCalibrate::Libraries[2].Calibrations[0][0] = 0x200000;
    ModVar::DeviceConn[2].OnLine = 0;   // off-line but still connected: disconnected, sent nothing
    AnnounceListener listener;   // LAN discovery, running until the shutdown
    listener.SetBindAddress(QHostAddress::LocalHost);
    // Port 0 takes whichever port is free, and the loopback address keeps the test off the
    // network.
    listener.SetPort(0);
    EqualizerBridgeSetup::UseObjects(&listener, nullptr);
    EqualizerBridgeSetup::StartAnnounceListener();
    ASSERT_TRUE(listener.IsListening());
    // The first value is the monitoring choice and the second the open log. Device 1 has both,
    // device 2 only the choice.
    ModMonitoring::MonitoringState[1] = {-1, -1};   // monitoring on, its log open
    ModMonitoring::MonitoringState[2] = {-1, 0};
    boxes.answers = {Dialogs::Yes};
    EXPECT_TRUE(ModShutdown::QueryUnload());
    EXPECT_FALSE(listener.IsListening());
    // The on-line device's calibrations were read, then the session saved with the monitoring
    // choices as they were and the open log written out.
    EXPECT_EQ(ModCalibrate::Libraries[1].Calibrations[0][5], 0x123456);
    EXPECT_EQ(ModCalibrate::Libraries[2].Calibrations[0][0], 0x200000);   // off-line: kept
    // Read back from disk, since the state in memory would not show what was saved or when.
    QFile session(h.AppFolder() + "/tmpMonPrj.prj");
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    std::array<ModMonitoring::MonitoringStateRecord, 33> saved{};
    ASSERT_TRUE(FileRecords::ReadMonitoringState(session.readAll(), saved));
    EXPECT_EQ(saved[1].Enabled, -1);
    // The log was open before the shutdown and is saved as closed, while the choice beside it
    // stays -1. The log must therefore be closed before the state is written.
    EXPECT_EQ(saved[1].LogOpen, 0);
    EXPECT_EQ(saved[2].Enabled, -1);
    EXPECT_EQ(lan.amp->SessionsEnded(), 1);
    // Both links are closed, but only the on-line device is told that its session ends.
    EXPECT_EQ(h[2].amp->SessionsEnded(), 0);
    EXPECT_FALSE(h.Tcp().IsConnected(1));
    EXPECT_FALSE(h.Tcp().IsConnected(2));
    // After a yes the link stays held, whereas a refused shutdown leaves this flag at 0.
    EXPECT_EQ(ModRxTx::LinkBusyFlag, -1);
}

} // namespace
