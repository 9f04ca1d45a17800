/*
 * Checks the announcement packet byte by byte, then sends such packets over loopback to a listener
 * and compares what it signals. The round trip builds its expected bytes with the same
 * BuildPacket, so only the first test pins down the format. The reachability test sends nothing
 * and asks for the flag with the machine's own adapters, then with a given set.
 */
#include "platform/AnnounceListener.h"
#include "platform/NetworkAdapters.h"
#include "support/TestBridgeClient.h"
#include "tools/emulator/AnnounceSender.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const std::array<uint8_t, 6> Uid{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};

TEST(AnnounceSenderTest, PacketCarriesModelIdPaddedNameAndLowByteChecksum)
{
    const QByteArray packet = AnnounceSender::BuildPacket(36, Uid, "Stage");
    // Model at byte 2, id at 3 to 8, name at 9 to 24 and checksum at 25 make 26 bytes.
    ASSERT_EQ(packet.size(), 26);
    EXPECT_EQ(uint8_t(packet[0]), 0x60);
    EXPECT_EQ(uint8_t(packet[2]), 36);
    EXPECT_EQ(packet.mid(3, 6), QByteArray(reinterpret_cast<const char*>(Uid.data()), 6));
    EXPECT_EQ(packet.mid(9, 16), QByteArray("Stage           "));
    unsigned sum = 0;
    for (int i = 0; i < 25; ++i)
        sum += uint8_t(packet[i]);
    // The id bytes alone add up to 300, so the sum cannot fit in one byte.
    EXPECT_GT(sum, 255u);                       // the checksum is the low byte of a larger sum
    EXPECT_EQ(uint8_t(packet[25]), uint8_t(sum & 0xFF));
}

TEST(AnnounceSenderTest, RefusesTargetsOffThisMachine)
{
    AnnounceSender sender;
    EXPECT_FALSE(sender.SetTarget(QHostAddress("192.168.1.20"), 10011));
    EXPECT_FALSE(sender.SetTarget(QHostAddress(QHostAddress::Broadcast), 10011));
    EXPECT_TRUE(sender.SetTarget(QHostAddress("127.0.0.1"), 10011));
}

TEST(AnnounceListenerTest, RaisesEachPacketWithSenderAndFlagUntilStopped)
{
    AnnounceListener listener;
    listener.SetBindAddress(QHostAddress::LocalHost);
    // Port 0 lets the system pick a free port, which is why the sender's target is read back from
    // Port().
    listener.SetPort(0);
    ASSERT_EQ(listener.StartListening(), 0);
    ASSERT_NE(listener.Port(), 0);
    // Attached before the sender starts, so that the final count can equal the number sent.
    QSignalSpy spy(&listener, &AnnounceListener::DeviceAnnounce);

    AnnounceSender sender;
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, listener.Port()));
    sender.SetPacket(AnnounceSender::BuildPacket(33, Uid, "Rack A"));
    sender.SetIntervalMs(20);
    sender.Start();
    ASSERT_TRUE(PumpUntil([&] { return spy.count() >= 3; }, 3000));
    EXPECT_EQ(spy.at(0).at(0).toString(), QString("127.0.0.1"));
    EXPECT_EQ(spy.at(0).at(1).toByteArray(), AnnounceSender::BuildPacket(33, Uid, "Rack A"));
    EXPECT_EQ(spy.at(0).at(2).toInt(), 1);

    sender.Stop();
    EXPECT_FALSE(sender.IsSending());
    const int sent = sender.SentCount();
    // Packets already sent may still be on their way. The result is ignored because the count
    // comparison below reports any shortfall.
    PumpUntil([&] { return spy.count() >= sent; }, 1000);
    // Five send intervals of 20 ms, enough for a sender still running to show itself.
    QTest::qWait(100);
    EXPECT_EQ(sender.SentCount(), sent);
    EXPECT_EQ(spy.count(), sent);

    listener.StopListening();
    EXPECT_FALSE(listener.IsListening());
}

TEST(AnnounceListenerTest, ReachabilityFollowsOwnSubnets)
{
    EXPECT_EQ(AnnounceListener::ReachabilityFlag(QHostAddress("127.3.4.5")), 1);
    // TEST-NET-3 is assigned to no machine's interface
    EXPECT_EQ(AnnounceListener::ReachabilityFlag(QHostAddress("203.0.113.9")), 0);

    // The subnets are those of the adapters the machine has.
    const NetworkAdapters::Given machine({{QHostAddress(QHostAddress::LocalHost), 8}, {QHostAddress("203.0.113.1"), 24}});
    EXPECT_EQ(AnnounceListener::ReachabilityFlag(QHostAddress("203.0.113.9")), 1);
    EXPECT_EQ(AnnounceListener::ReachabilityFlag(QHostAddress("203.0.114.9")), 0);
    EXPECT_EQ(AnnounceListener::ReachabilityFlag(QHostAddress("127.3.4.5")), 1);
}

} // namespace
