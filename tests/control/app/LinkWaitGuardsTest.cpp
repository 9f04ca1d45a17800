// While a transaction waits on a silent amplifier the event loop runs, so the main tick, the
// monitoring tick, LAN announces and bridge requests can all arrive in the middle of it. Each
// must hold off and change nothing; a bridge request is served once the transaction is over.
#include "BridgeFixture.h"

#include "control/app/ModAnnounce.h"
#include "control/app/ModMainTick.h"
#include "control/app/ModMonitoringTick.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModRxTx.h"
#include "control/monitoring/ModMonitoring.h"
#include "tools/emulator/AnnounceSender.h"

#include <QSignalSpy>
#include <QTimer>

namespace {

class LinkWaitGuards : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        silent = &harness.AddLan(Silent, 35);
        silent->amp->SetFaults(Emulator::Faults{.silent = true});
    }

    // The status command to the silent amplifier, with during() run from a timer while it waits.
    void WaitWith(const std::function<void()>& during)
    {
        QTimer timer;
        timer.setInterval(30);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (ModRxTx::TransactionActive()) {
                during();
                ++calls;
            }
        });
        timer.start();
        EXPECT_EQ(ModRxTx::RxTxCommand(Silent, CmdStatus), -1);
        EXPECT_GT(calls, 0);
    }

    static constexpr int16_t Silent = 2;
    EmulatorHarness::Device* silent = nullptr;
    int calls = 0;
};

TEST_F(LinkWaitGuards, TicksAndAnnouncesFiringDuringTheWaitChangeNothing)
{
    auto& amp = *harness[Dev].amp;
    ModMonitoring::MonitoringState[Dev].Enabled = -1;
    ModRxTx::StatusReplies[Dev].fill(0x5A);
    const auto pageIndex = ModMonitoring::MonitoringPageIndex[Dev];
    const QByteArray announce = AnnounceSender::BuildPacket(36, {0, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}, "Rack A");
    amp.Recorder().Clear();

    int tick = -1, monitoring = -1;
    WaitWith([&] {
        tick = ModMainTick::TimerVuMeterTimer();
        monitoring = ModMonitoringTick::TimerMonitoringTimer();
        ModAnnounce::DeviceAnnounce("127.0.0.5", announce, 1);
    });

    EXPECT_EQ(tick, ModMainTick::TickIntervalMs);
    EXPECT_EQ(monitoring, ModMonitoringTick::KeepInterval);
    EXPECT_TRUE(amp.Frames().empty());
    EXPECT_EQ(ModRxTx::StatusReplies[Dev][0], 0x5A);
    EXPECT_EQ(ModMonitoring::MonitoringPageIndex[Dev], pageIndex);
    EXPECT_EQ(ModMonitoring::MonitoringState[Dev].LogOpen, 0);
    EXPECT_TRUE(boxes.shown.empty());
    for (int16_t slot = 1; slot < ModVar::DeviceSlots; ++slot)
        EXPECT_TRUE(slot == Dev || slot == Silent || ModVar::DeviceConn[size_t(slot)].Listed == 0) << slot;

    // Afterwards the main tick polls as usual.
    ModMainTick::TimerVuMeterTimer();
    EXPECT_EQ(amp.Frames().size(), 1u);
}

TEST_F(LinkWaitGuards, BridgeRequestDuringTheWaitIsServedAfterIt)
{
    TestBridgeClient client;
    Connect(client);
    auto& amp = *harness[Dev].amp;
    amp.Recorder().Clear();
    QSignalSpy received(&server, &BridgeServer::ClientCommandReceived);
    // EQ bypass of output 2 on, relayed to the amplifier.
    const QByteArray relay = Frame({4, 0x60, 13, 0, 13, 0, 0, 13, 0xF0, 0x60, 0, 8, 1, 1, 1, 0, 0, 0, 0, 0, 0xF7});
    client.Post(relay, 13, 5000);

    harness.SetTimeoutScale(0.2);    // a wait long enough for the request to arrive, however busy the machine
    WaitWith([] {});
    EXPECT_EQ(received.count(), 1);            // it arrived while the transaction waited ...
    EXPECT_TRUE(amp.Frames().empty());         // ... and was not acted on meanwhile

    const auto answer = client.Collect();
    ASSERT_EQ(answer.result, 0);
    EXPECT_EQ(answer.reply.left(8), Frame({4, 0x60, 13, 0, 13, 1, 0, 13}));
    ASSERT_EQ(amp.Frames().size(), 1u);
    EXPECT_EQ(uint8_t(amp.Frames()[0][3]), CmdEqBypass);
}

} // namespace
