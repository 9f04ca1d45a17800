/*
 * Feeds announcement packets to the handler and checks the slot table, the boxes shown and the
 * connects asked for. A packet that passes the checks updates a slot that already stands for the
 * amplifier or fills a free one, and for a new amplifier the user's answer decides between a
 * connect and an entry in the list of reported devices. The tests call the handler directly,
 * except one that sends real packets over loopback. The tables and flags are module globals and
 * the box answers are scripted, so both must be set before the call that uses them.
 */
#include "control/app/ModAnnounce.h"
#include "control/app/ModSplash.h"
#include "platform/Cp1252.h"
#include "platform/Dialogs.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/AnnounceListener.h"
#include "support/EmulatorHarness.h"
#include "support/TestBridgeClient.h"
#include "support/WindowDoubles.h"
#include "tools/emulator/AnnounceSender.h"

#include "platform/Cp1252.h"

#include <gtest/gtest.h>

namespace {

const std::array<uint8_t, 6> Uid{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
const QString UidText = "001A2B3C4D5E";

QByteArray Packet(uint8_t model = 36, const QByteArray& name = "Rack A")
{
    return AnnounceSender::BuildPacket(model, Uid, name);
}

// Byte 25 holds the checksum. Renewing it after a change lets a test packet fail for the changed
// byte and not for its sum.
QByteArray WithChecksum(QByteArray packet)
{
    packet[25] = char(AnnounceSender::Checksum(packet));
    return packet;
}

class AnnounceTest : public ::testing::Test {
protected:

    const DeviceConnRecord& Slot(int slot) const { return ModVar::DeviceConn[size_t(slot)]; }
    // Looks for the announced id paired with "LAN"; the search starts at index 1, so entry 0 is
    // not considered.
    bool Reported() const
    {
        for (size_t i = 1; i < ModRxTx::ReportedDevices.size(); ++i)
            if (ModRxTx::ReportedDevices[i].key == UidText && ModRxTx::ReportedDevices[i].value == "LAN")
                return true;
        return false;
    }

    EmulatorHarness harness;
    Dialogs::Scripted boxes;
    SeenMainWindow main;                                            // the connect window it opens
    // A reference into main, so it shows the connects asked for so far without being copied again
    // after each call.
    const std::vector<int16_t>& connected = main.connectTargets;    // for one device each
};

TEST_F(AnnounceTest, NewAmplifierAnsweredNoIsListedOfflineAndUpdatedSilentlyLater)
{
    boxes.answers = {Dialogs::No};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 1);

    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Found Rack A@127.0.0.5 (UDID:001A2B3C4D5E).\r\nDo you want to connect?");
    EXPECT_EQ(boxes.shown[0].title, "LAN Device Discovery");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::YesNo);
    const DeviceConnRecord& conn = Slot(1);
    EXPECT_EQ(conn.Listed, -1);
    EXPECT_EQ(conn.OnLine, 0);
    EXPECT_EQ(conn.IpAddress, "127.0.0.5");
    EXPECT_EQ(conn.Model, 36);
    EXPECT_EQ(conn.UniqueId, UidText);
    EXPECT_EQ(conn.DeviceName, "Rack A");
    EXPECT_EQ(conn.LinkKind, 2);
    // The name also goes into the information block, from byte 3 on, filled with spaces to 16
    // bytes: six letters of "Rack A" and ten spaces.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(ModVar::InfoImages[1].data() + 3), 16), "Rack A          ");
    EXPECT_TRUE(Reported());
    EXPECT_TRUE(connected.empty());

    // The same id with a new address and name is matched to slot 1, so no second box appears and
    // slot 2 stays free.
    ModAnnounce::DeviceAnnounce("127.0.0.9", Packet(36, "Rack B"), 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Slot(1).IpAddress, "127.0.0.9");
    EXPECT_EQ(Slot(1).DeviceName, "Rack B");
    EXPECT_EQ(Slot(2).Listed, 0);
}

// With Yes the slot is handed to the connect window and the amplifier is not put in the reported
// list, unlike after No.
TEST_F(AnnounceTest, YesConnectsTheNewlyListedSlot)
{
    boxes.answers = {Dialogs::Yes};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 1);
    EXPECT_EQ(connected, std::vector<int16_t>{1});
    EXPECT_FALSE(Reported());
    EXPECT_EQ(Slot(1).Listed, -1);
}

TEST_F(AnnounceTest, PacketsThatAreNotAnnouncesChangeNothing)
{
    QByteArray badSum = Packet();
    badSum[25] = char(uint8_t(badSum[25]) + 1);
    QByteArray wrongStart = Packet();
    wrongStart[0] = char(0x61);
    // One byte short, one byte long, a wrong sum, a wrong first byte with a right sum, and three
    // model numbers that are refused although their packets are well formed.
    const std::vector<QByteArray> packets = {
        Packet().left(25), Packet() + QByteArray(1, '\0'), badSum, WithChecksum(wrongStart),
        Packet(35), Packet(37), Packet(42),
    };
    for (const QByteArray& packet : packets)
        ModAnnounce::DeviceAnnounce("127.0.0.5", packet, 1);
    // While the link is marked busy even a good packet is dropped: no box, no slot.
    ModRxTx::LinkBusyFlag = -1;
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 1);
    ModRxTx::LinkBusyFlag = 0;

    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Slot(1).Listed, 0);
}

TEST_F(AnnounceTest, UnreachableAmplifierIsToldAboutThenAsked)
{
    // The flag 0 in the call marks the amplifier as unreachable. That adds a notice before the
    // usual question, so two answers are needed, in this order.
    boxes.answers = {Dialogs::Ok, Dialogs::No};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 0);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Found Rack A@127.0.0.5 (UDID:001A2B3C4D5E).\r\n"
                                   "The device is UNREACHABLE!\r\nPlease check your network settings.");
    EXPECT_EQ(boxes.shown[0].style, Dialogs::Information);
    EXPECT_TRUE(boxes.shown[1].text.endsWith("Do you want to connect?"));
}

TEST_F(AnnounceTest, ConnectedAmplifierAtTheSameAddressIsLeftAlone)
{
    // Slot 3 is connected at the address the packet comes from, so even the unreachable flag
    // brings no notice and no new slot.
    harness.AddLan(3, 36);
    const QString address = Slot(3).IpAddress;
    ModAnnounce::DeviceAnnounce(address, Packet(), 0);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(Slot(1).Listed, 0);
}

TEST_F(AnnounceTest, AnnouncedNameKeepsItsBytesButItsTrailingSpaces)
{
    // Control characters stay in the name; only what shows it leaves them out.
    const QString name = ModAnnounce::NameText(Packet(36, QByteArray("AB\x01" "C\x7F" "D\r\n   ", 11)));
    // Only the three trailing spaces go; the line end before them stays. The literals are split
    // because "\x01C" and "\x7FD" would each be read as one longer hex escape.
    EXPECT_EQ(name, QStringLiteral("AB\x01" "C\x7F" "D\r\n"));
    EXPECT_EQ(Cp1252::Shown(name), "ABCD");
    EXPECT_EQ(ModAnnounce::NameText(Packet(36, "  lead  ")), "  lead");
    EXPECT_EQ(ModAnnounce::NameText(Packet(36, QByteArray(16, ' '))), "");
    EXPECT_EQ(ModAnnounce::UniqueIdText(Packet()), UidText);
}

TEST_F(AnnounceTest, WithEverySlotListedANewAmplifierIsDropped)
{
    for (int slot = 1; slot <= 32; ++slot) {
        ModVar::DeviceConn[size_t(slot)].Listed = -1;
        // An address other than the announced one, so that no listed slot can be taken for the new
        // amplifier and a free one would be needed.
        ModVar::DeviceConn[size_t(slot)].IpAddress = "127.1.1.1";
    }
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 1);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(AnnounceTest, EmulatorAnnounceReachesTheHandlerOverLoopback)
{
    AnnounceListener listener;
    listener.SetBindAddress(QHostAddress::LocalHost);
    // Port 0 lets the system choose a free port, so Port() has to be read after listening has
    // started.
    listener.SetPort(0);
    ASSERT_EQ(listener.StartListening(), 0);
    QObject::connect(&listener, &AnnounceListener::DeviceAnnounce, &listener,
                     [](const QString& ip, const QByteArray& bytes, int flag) { ModAnnounce::DeviceAnnounce(ip, bytes, flag); });
    boxes.answers = {Dialogs::No};

    AnnounceSender sender;
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, listener.Port()));
    sender.SetPacket(Packet(40, "Emulated"));
    sender.SetIntervalMs(20);
    sender.Start();
    ASSERT_TRUE(PumpUntil([&] { return Slot(1).Listed != 0; }, 3000));
    // Waits for repeated announces, which must not bring a second box; one answer is scripted.
    PumpUntil([&] { return sender.SentCount() >= 3; }, 1000);
    sender.Stop();
    EXPECT_EQ(Slot(1).Model, 40);
    EXPECT_EQ(Slot(1).IpAddress, "127.0.0.1");
    EXPECT_EQ(boxes.shown.size(), 1u);     // later announces update silently
}

TEST_F(AnnounceTest, SlotEnteredByHandBecomesTheAnnouncedDevice)
{
    // A slot typed in by hand has an address and model but no id. The announcement from that
    // address fills in the id, the link kind and the slot index there instead of using slot 1.
    DeviceConnRecord& hand = ModVar::DeviceConn[5];
    hand.Listed = -1;
    hand.IpAddress = "127.0.0.5";
    hand.Model = 36;
    hand.LinkKind = 0;
    boxes.answers = {Dialogs::No};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(), 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(Slot(5).UniqueId, UidText);
    EXPECT_EQ(Slot(5).LinkKind, 2);
    EXPECT_EQ(Slot(5).SlotIndex, 5);
    EXPECT_EQ(Slot(1).Listed, 0);
    EXPECT_TRUE(Reported());
}

TEST_F(AnnounceTest, LoaderAnnounceOffersTheLoaderOnceOrListsTheDeviceInServiceMode)
{
    SeenSettingsWindows windows;
    auto loaderShown = [&] { return windows.bootloaders; };
    boxes.answers = {Dialogs::No};
    // Model 255 is the loader. After No the device is in the reported list, so the second packet
    // asks nothing, and no slot is filled.
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(255), 1);
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(255), 1);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(loaderShown(), 0);
    EXPECT_EQ(Slot(1).Listed, 0);

    // A fresh list makes the same device count as new again; without it the next packet would be
    // passed over.
    ModRxTx::ReportedDevices = TextPairList(1);
    boxes.answers = {Dialogs::Yes};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(255), 1);
    EXPECT_EQ(loaderShown(), 1);
    EXPECT_EQ(ModAnnounce::LoaderDeviceIp, "127.0.0.5");
    EXPECT_EQ(ModAnnounce::LoaderDeviceUid, UidText);
    EXPECT_TRUE(Reported());                       // nothing was loaded: not offered again

    ModRxTx::ReportedDevices = TextPairList(1);
    // In service mode the same packet gets a slot with model 255, like an ordinary amplifier, even
    // though the answer is No.
    ModSplash::ServiceModeFlag = -1;
    boxes.answers = {Dialogs::No};
    ModAnnounce::DeviceAnnounce("127.0.0.5", Packet(255), 1);
    ModSplash::ServiceModeFlag = 0;
    EXPECT_EQ(Slot(1).Listed, -1);
    EXPECT_EQ(Slot(1).Model, 255);
}

} // namespace
