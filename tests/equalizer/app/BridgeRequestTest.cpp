// The equalizer's requests against the control program's real bridge server, in this process,
// with an emulated amplifier behind it.
#include "EqorraFixture.h"

#include "control/app/BridgeFixture.h"
#include "control/device/ModRxTx.h"
#include "equalizer/app/BridgeLink.h"
#include "equalizer/app/ChannelStages.h"
#include "equalizer/app/ModRxTx.h"
#include "equalizer/app/PageSelection.h"
#include "platform/BridgeWire.h"
#include "platform/Dialogs.h"

#include <QDeadlineTimer>

namespace {

namespace RxTx = Eqorra::ModRxTx;

constexpr int OutputFirMode = 1637;      // output 2's mode byte
constexpr int OutputIirBits = 969, OutputFirBits = 1410;

class EqorraBridgeTest : public BridgeFixture {
protected:
    void SetUp() override
    {
        BridgeFixture::SetUp();
        current_ = QDir::currentPath();
        ModVar::ParamImages[Dev][OutputFirMode] = 1;
    }
    void TearDown() override
    {
        // the client lives on the equalizer's thread and goes there
        eq.Run([] { BridgeLink::ReleaseClient(); });
        QDir::setCurrent(current_);
        BridgeFixture::TearDown();
    }

    // The control program launches the equalizer for the channel; the equalizer reads its
    // snapshot and connects, as its start-up does.
    void LaunchAndConnect(int16_t channel = OutputChannel)
    {
        ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, channel), 0);
        const QString folder = harness.AppFolder();
        bool read = false, connected = false;
        eq.Run([&] {
            ModMain::SetAppRoot(folder);
            read = ModMain::ReadAeqSnapshot();
            BridgeLink::CreateClient();
            connected = BridgeLink::ConnectToServer(ModMain::BridgePort);
        });
        ASSERT_TRUE(read);
        ASSERT_TRUE(connected);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
    }

    bool Send(int command, int value, int extra)
    {
        bool ok = false;
        eq.Run([&] { ok = RxTx::SendBridgeCommand(ModMain::AeqDeviceIndex, ModMain::DeviceIdByte, int16_t(command),
                                                  int16_t(value), int16_t(extra)); });
        return ok;
    }

    QByteArray Reply() const { return BridgeLink::BridgeRxBuffer; }

    EqorraThread eq;
    RecordingView view;

private:
    QString current_;
};

TEST_F(EqorraBridgeTest, EachRequestIsAnsweredByteForByte)
{
    LaunchAndConnect();
    auto& image = ModVar::ParamImages[Dev];

    EXPECT_TRUE(Send(32, 0, 0));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 32, 0, 0, 1}));
    EXPECT_EQ(ModMain::AeqConnRecord.OnLine, -1);

    RxTx::ChannelLockState = 7;
    EXPECT_TRUE(Send(36, 0, OutputChannel));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 36, 0, 0, 0}));
    EXPECT_EQ(RxTx::ChannelLockState, 0);

    EXPECT_TRUE(Send(30, 0, 1));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 30, 0, 0, 1}));
    EXPECT_EQ(image[OutputIirBits] & 0x02, 0x02);
    EXPECT_TRUE(Send(31, 0, 1));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 31, 0, 0, 1}));
    EXPECT_EQ(image[OutputFirBits] & 0x02, 0x02);

    // two PEQ bands (and the five bytes that close the list)
    const uint8_t bands[] = {1, 0x03, 0xE8, 10, 0x8C, 1, 0x0F, 0xA0, 20, 0x05, 0, 0, 0, 0, 0};
    std::copy(std::begin(bands), std::end(bands), RxTx::BridgePayload.begin());
    EXPECT_TRUE(Send(33, 15, 0));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 33, 0, 15, 1}));
    EXPECT_EQ(image[970 + 1], 1);           // band 0's type on output 2

    // 512 taps: a unit impulse
    RxTx::BridgePayload.fill(0);
    RxTx::BridgePayload[0] = 0x20;
    EXPECT_TRUE(Send(34, 1536, 0));
    EXPECT_EQ(Reply(), Frame({4, 0x60, 34, 0x06, 0x00, 1}));

    // the amplifier's own EQ bypass command, relayed
    harness[Dev].amp->Recorder().Clear();
    int16_t relay = -2;
    eq.Run([&] { relay = RxTx::RelayDeviceCommand(Dev, 8, 1, 1, 1); });
    EXPECT_EQ(relay, 0);
    EXPECT_EQ(Reply().left(8), Frame({4, 0x60, 13, 0, 13, 1, 0, 13}));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(RxTx::RxReplyBuffer.data()), 5), Reply().mid(8));
    ASSERT_EQ(harness[Dev].amp->Frames().size(), 1u);
    EXPECT_EQ(uint8_t(harness[Dev].amp->Frames()[0][3]), 8);
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(EqorraBridgeTest, RelayFramesFollowTheCommandTable)
{
    ModMain::AeqDeviceIndex = Dev;
    const QByteArray thirteen = RxTx::BuildRelayFrame(13, {1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(thirteen.size(), 21);
    EXPECT_EQ(thirteen.left(8), Frame({4, 0x60, 13, 0x00, 0x0D, 0, 0x00, 0x0D}));
    EXPECT_EQ(thirteen.mid(8), Frame({0xF0, 0x60, 0, 13, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7}));
    const QByteArray write = RxTx::BuildRelayFrame(21, {0, 0x10, 0, 0x01, 0x00, 0, 0, 0});
    EXPECT_EQ(write.size(), 274);
    EXPECT_EQ(BridgeFrame::Word(write, 3), 266);
    EXPECT_EQ(BridgeFrame::Word(RxTx::BuildRelayFrame(20, {0, 0, 0, 0x00, 0x80, 0, 0, 0}), 6), 141);
    EXPECT_TRUE(RxTx::BuildRelayFrame(21, {0, 0, 0, 0x80, 0, 0, 0, 0}).isEmpty());     // 32768 bytes
    EXPECT_TRUE(RxTx::BuildRelayFrame(21, {0, 0, 0, 0x04, 0, 0, 0, 0}).isEmpty());     // more than the buffer
}

TEST_F(EqorraBridgeTest, RefusedAndUntakenRequestsAreFailures)
{
    LaunchAndConnect();
    // a write block is not relayed: the control program answers "not done"
    int16_t relay = 0;
    eq.Run([&] { relay = RxTx::RelayDeviceCommand(Dev, 21, 0, 0, 0x30, 0, 1); });
    EXPECT_EQ(relay, -1);
    EXPECT_EQ(RxTx::LastFailure, RxTx::Failure::Refused);
    EXPECT_FALSE(RxTx::FailureText().isEmpty());

    // an amplifier that is off-line takes no enable; the status says so and the request fails
    ModVar::DeviceConn[Dev].OnLine = 0;
    EXPECT_FALSE(Send(30, 0, 1));
    EXPECT_EQ(RxTx::LastFailure, RxTx::Failure::Offline);
    EXPECT_TRUE(Send(32, 0, 0));
    EXPECT_EQ(ModMain::AeqConnRecord.OnLine, 0);
}

TEST_F(EqorraBridgeTest, NoticeDuringAPendingRequestWaitsForTheReply)
{
    LaunchAndConnect();
    QFile::remove(ModInterproc::SnapshotPath());
    ASSERT_TRUE(ModInterproc::WriteAeqSnapshot(Dev, OutputChannel));
    int16_t relay = -2;
    std::atomic<bool> started{false};
    const auto inFlight = [&] {
        while (!started)
            QThread::msleep(1);
        QThread::msleep(100);      // the request is on its way; this thread has not served it yet
    };
    eq.Post([&] {
        started = true;
        relay = RxTx::RelayDeviceCommand(Dev, 8, 1, 1, 0);
    });
    inFlight();
    ASSERT_EQ(server.SendToClient(Dev, Frame({4, 0x60, 35, 0, 0, 3})), 0);
    // the equalizer waits for its reply; the notice must not be taken for it
    ASSERT_TRUE(eq.Wait());
    EXPECT_EQ(relay, 0);
    EXPECT_EQ(Reply().left(8), Frame({4, 0x60, 13, 0, 13, 1, 0, 13}));
    QByteArray echo(6, '\0');
    EXPECT_EQ(server.ReceiveFromClient(Dev, echo), 0);
    EXPECT_EQ(echo, Frame({4, 0x60, 35, 0, 0, 3}));
    EXPECT_TRUE(BridgeLink::ChangeNotice);
    EXPECT_TRUE(BridgeLink::ChangeBit0 && BridgeLink::ChangeBit1);
    EXPECT_FALSE(QFile::exists(ModInterproc::SnapshotPath()));

    // the other way: the control program's notice while the equalizer's request waits is
    // answered "busy" at once instead of both sides waiting for each other
    started = false;
    eq.Post([&] {
        started = true;
        relay = RxTx::RelayDeviceCommand(Dev, 8, 1, 1, 1);
    });
    inFlight();
    QDeadlineTimer quick(3000);
    EXPECT_FALSE(ModInterproc::NotifyDeviceChanged(Dev, 1));
    EXPECT_FALSE(quick.hasExpired());
    ASSERT_TRUE(eq.Wait());
    EXPECT_EQ(relay, 0);
    EXPECT_TRUE(ModInterproc::EqualizerConnectedFor(Dev));
}

TEST_F(EqorraBridgeTest, FailedRereadIsNotTakenForFreshDataAndIsRetried)
{
    LaunchAndConnect();
    QFile::remove(ModInterproc::SnapshotPath());
    ASSERT_EQ(server.SendToClient(Dev, Frame({4, 0x60, 35, 0, 0, 1})), 0);
    QByteArray echo(6, '\0');
    EXPECT_EQ(server.ReceiveFromClient(Dev, echo), 0);
    EXPECT_EQ(echo, Frame({4, 0x60, 35, 0, 0, 0}));      // status 0: the control program keeps its file
    EXPECT_FALSE(BridgeLink::ChangeNotice);

    // a second notice before the tick: its bits join the first's
    ASSERT_TRUE(ModInterproc::WriteAeqSnapshot(Dev, OutputChannel));
    ASSERT_EQ(server.SendToClient(Dev, Frame({4, 0x60, 35, 0, 0, 2})), 0);
    EXPECT_EQ(server.ReceiveFromClient(Dev, echo), 0);
    EXPECT_EQ(echo, Frame({4, 0x60, 35, 0, 0, 2}));
    bool pending = false;
    eq.Run([&] { pending = BridgeLink::NoticePending(); });
    EXPECT_TRUE(pending);
    EXPECT_TRUE(BridgeLink::ChangeBit0);
    EXPECT_TRUE(BridgeLink::ChangeBit1);
}

TEST_F(EqorraBridgeTest, EnableButtonThatFailsRestoresItsBitAndLookAndSaysWhy)
{
    LaunchAndConnect();
    ChannelStages::RefreshEnableButtons();
    ASSERT_EQ(view.stages.back().status, 1);       // IIR bit 0: the active look
    view.stages.clear();

    // the control program's channel window is closed: it carries out no change
    ModVar::DeviceConn[Dev].EditorOpen = 0;
    eq.Run([] { ChannelStages::UCBtnByp_Click(0); });
    EXPECT_EQ(ModMain::AeqParamImage[OutputIirBits] & 0x02, 0);
    ASSERT_FALSE(view.stages.empty());
    EXPECT_EQ(view.stages.back().status, 1);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("IIR could not be switched"));

    // open again; with the link on, the FIR click switches both stages, FIR first
    ModVar::DeviceConn[Dev].EditorOpen = -1;
    ChannelStages::ImageBypBtnLink_Click();
    EXPECT_TRUE(view.linked);
    view.stages.clear();
    eq.Run([] { ChannelStages::UCBtnByp_Click(1); });
    ASSERT_EQ(view.stages.size(), 2u);
    EXPECT_EQ(view.stages[0].index, 1);
    EXPECT_EQ(view.stages[0].status, 0);
    EXPECT_EQ(view.stages[1].index, 0);
    EXPECT_EQ(ModMain::AeqParamImage[OutputIirBits] & 0x02, 0x02);
    EXPECT_EQ(ModMain::AeqParamImage[OutputFirBits] & 0x02, 0x02);
    EXPECT_EQ(ModVar::ParamImages[Dev][OutputIirBits] & 0x02, 0x02);
    EXPECT_EQ(ModVar::ParamImages[Dev][OutputFirBits] & 0x02, 0x02);
}

TEST_F(EqorraBridgeTest, LockedStageIsRefusedAndAnUnreadableLockCountsAsLocked)
{
    ModVar::InfoImages[Dev][47] |= 0x80;     // function 7, the outputs' FIR, locked
    LaunchAndConnect();
    eq.Run([] { ChannelStages::UCBtnByp_Click(1); });
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "Locked");
    EXPECT_EQ(boxes.shown[0].title, "Enable");
    EXPECT_EQ(ModMain::AeqParamImage[OutputFirBits] & 0x02, 0);
    eq.Run([] { ChannelStages::UCBtnByp_Click(0); });
    EXPECT_EQ(ModMain::AeqParamImage[OutputIirBits] & 0x02, 0x02);
    EXPECT_EQ(boxes.shown.size(), 1u);

    // the bridge gone: the lock cannot be read, nothing changes
    server.DisconnectClient(Dev);
    ASSERT_TRUE(eq.SpinUntil([] { return ModMain::BridgeConnected == 0; }));
    eq.Run([] { ChannelStages::UCBtnByp_Click(0); });
    EXPECT_EQ(ModMain::AeqParamImage[OutputIirBits] & 0x02, 0x02);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_TRUE(boxes.shown[1].text.contains("lock state"));
    EXPECT_TRUE(boxes.shown[1].text.contains("QTAZuvada cannot be reached"));
    EXPECT_EQ(boxes.shown[1].style, Dialogs::YesNo | Dialogs::Exclamation);
    EXPECT_EQ(RxTx::ChannelLockState, 3);

    // trying again asks again; giving up leaves everything as it was
    boxes.answers = {Dialogs::Yes, Dialogs::No};
    eq.Run([] { ChannelStages::UCBtnByp_Click(0); });
    ASSERT_EQ(boxes.shown.size(), 4u);
    EXPECT_EQ(boxes.shown[3].text, boxes.shown[2].text);
    EXPECT_TRUE(boxes.shown[3].text.endsWith("Try again?"));
    EXPECT_EQ(ModMain::AeqParamImage[OutputIirBits] & 0x02, 0x02);
}

TEST(EqorraFailureTexts, NameTheCauseOfAWaitThatEnded)
{
    RxTx::LastFailure = RxTx::Failure::Exchange;
    RxTx::LastBridgeCode = BridgeWire::TimedOut;
    EXPECT_TRUE(RxTx::FailureText().contains("QTAZuvada did not answer in time: it is busy"));
    EXPECT_TRUE(RxTx::FailureText().contains("or the amplifier did not answer"));
    RxTx::LastBridgeCode = BridgeWire::Busy;
    EXPECT_TRUE(RxTx::FailureText().contains("still waiting"));
    RxTx::LastFailure = RxTx::Failure::Offline;
    EXPECT_EQ(RxTx::FailureText(), "The amplifier did not answer QTAZuvada (it is off-line).");
}

TEST_F(EqorraBridgeTest, DroppedBridgeClosesTheWindow)
{
    LaunchAndConnect();
    server.DisconnectClient(Dev);
    EXPECT_TRUE(eq.SpinUntil([this] { return view.closed == 1; }));
    EXPECT_EQ(ModMain::BridgeConnected, 0);
}

} // namespace
