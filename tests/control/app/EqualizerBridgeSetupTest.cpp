#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModShutdown.h"
#include "platform/AnnounceListener.h"
#include "platform/BridgeServer.h"
#include "support/TestBridgeClient.h"
#include "tools/emulator/AnnounceSender.h"

#include <gtest/gtest.h>

namespace {

TEST(EqualizerBridgeSetupTest, StartUpStepsStartTheBridgeAndDiscoveryAndShutdownStopsIt)
{
    ModStartup::StartupSteps steps;
    std::vector<QString> senders;
    EqualizerBridgeSetup::Install(steps, [&](const QString& ip, const QByteArray&, int) { senders.push_back(ip); });

    ASSERT_TRUE(steps.initBridgeServer);
    const int32_t port = steps.initBridgeServer();
    EXPECT_GT(port, 0);
    EXPECT_EQ(ModInterproc::BridgePort, port);
    EXPECT_EQ(ModInterproc::Server(), &EqualizerBridgeSetup::Server());

    AnnounceListener& listener = EqualizerBridgeSetup::Listener();
    listener.SetBindAddress(QHostAddress::LocalHost);
    listener.SetPort(0);
    steps.startAnnounceListener();
    ASSERT_TRUE(listener.IsListening());
    AnnounceSender sender;
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, listener.Port()));
    sender.SetPacket(AnnounceSender::BuildPacket(33, {1, 2, 3, 4, 5, 6}, "A"));
    sender.SendOnce();
    EXPECT_TRUE(PumpUntil([&] { return !senders.empty(); }, 2000));

    ASSERT_TRUE(ModMainTick::Services.equalizerConnected);
    EXPECT_FALSE(ModMainTick::Services.equalizerConnected());

    ModShutdown::Steps.stopAnnounceListener();
    EXPECT_FALSE(listener.IsListening());

    EqualizerBridgeSetup::Release();
    ModShutdown::Steps = {};
    ModMainTick::Services = {};
    ModInterproc::ResetBridgeState();
}

} // namespace
