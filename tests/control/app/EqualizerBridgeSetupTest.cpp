/*
 * Runs the start-up steps against real loopback sockets: the bridge server takes a port and
 * publishes it through ModInterproc, then the announce listener starts. One sent announce must
 * come out as a question box, and an agreed shutdown must stop the listener.
 */
#include "control/app/EqualizerBridgeSetup.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModShutdown.h"
#include "control/device/ModVar.h"
#include "platform/AnnounceListener.h"
#include "platform/BridgeServer.h"
#include "platform/Dialogs.h"
#include "support/TempAppFolder.h"
#include "support/TestBridgeClient.h"
#include "tools/emulator/AnnounceSender.h"

#include <gtest/gtest.h>

namespace {

TEST(EqualizerBridgeSetupTest, StartUpStepsStartTheBridgeAndDiscoveryAndShutdownStopsIt)
{
    TempAppFolder folder;   // where the shutdown writes the session files
    AnnounceListener listener;   // on a free loopback port
    listener.SetBindAddress(QHostAddress::LocalHost);
    listener.SetPort(0);
    EqualizerBridgeSetup::UseObjects(&listener, nullptr);

    const int32_t port = EqualizerBridgeSetup::InitBridgeServer();
    EXPECT_GT(port, 0);
    EXPECT_EQ(ModInterproc::BridgePort, port);
    EXPECT_EQ(ModInterproc::Server(), EqualizerBridgeSetup::Server());

    // An announce reaches the announce handler, which asks about the new amplifier.
    EqualizerBridgeSetup::StartAnnounceListener();
    ASSERT_TRUE(listener.IsListening());
    Dialogs::Scripted boxes;
    // The answer is queued before the announce goes out, because the question comes up while
    // PumpUntil runs the event loop.
    boxes.answers = {Dialogs::No};
    AnnounceSender sender;
    // Port 0 was asked for, so the real port can be read only once the listener is listening.
    ASSERT_TRUE(sender.SetTarget(QHostAddress::LocalHost, listener.Port()));
    sender.SetPacket(AnnounceSender::BuildPacket(33, {1, 2, 3, 4, 5, 6}, "A"));
    sender.SendOnce();
    ASSERT_TRUE(PumpUntil([&] { return !boxes.shown.empty(); }, 2000));
    EXPECT_TRUE(boxes.shown[0].text.contains("@127.0.0.1")) << boxes.shown[0].text.toStdString();
    EXPECT_EQ(ModInterproc::EqualizerConnectedFlag, 0);

    // This answers the exit question; QueryUnload returns false when it is declined.
    boxes.answers = {Dialogs::Yes};
    EXPECT_TRUE(ModShutdown::QueryUnload());
    EXPECT_FALSE(listener.IsListening());
}

} // namespace
