// The equalizer bridge in the program as it starts: a request that cannot be carried out whole
// is refused and changes nothing, one that can is carried out while a question or a window waits
// for the user, the relay keeps to the loudness inputs that exist, the shutdown says what it
// waits for, and no local process can keep the launched equalizer out by holding connections open.
#include "BridgeFixture.h"
#include "support/ControlProgram.h"
#include "support/ModalWindow.h"
#include "control/app/MDIFrmMain.h"
#include "support/BoxesWhileShown.h"
#include "support/EmulatorHarness.h"
#include "support/TestBridgeClient.h"

#include "control/app/ModAnnounce.h"
#include "control/app/ModInterproc.h"
#include "control/app/ModShutdown.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/settings/FrmBootloader.h"
#include "control/settings/FrmPwd.h"
#include "control/settings/PasswordPrompts.h"
#include "control/speakers/FrmSpeakerPreset.h"
#include "control/speakers/ModCalibrate.h"
#include "control/settings/ModSettings.h"
#include "platform/BridgeServer.h"
#include "platform/BridgeWire.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QLabel>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

class BridgeGuards : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(program.Start(), nullptr);
        // The equalizer program is not started: the launcher is the outside component here.
        ModInterproc::SetLauncher([](const QString&, const QStringList&, const QString&) { return true; });
        QDir(h.AppFolder()).mkpath("Bin");
        QFile exe(h.AppFolder() + "/Bin/Eqorra");
        ASSERT_TRUE(exe.open(QIODevice::WriteOnly));
        exe.close();
        exe.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        h.SetTimeoutScale(0.05);
        amp = h.AddLan(Dev, 37).amp;
        ModVar::DeviceConn[Dev].EditorOpen = -1;
    }

    void Connect(TestBridgeClient& client)
    {
        ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), 0);
        ASSERT_EQ(client.Connect(ModInterproc::BridgePort, Dev, QByteArray()), 0);
        ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
    }

    // The equalizer's EQ switch and a relayed EQ bypass, carried out on-line and reaching the
    // amplifier (the link busy for announces meanwhile, as the caller holds it).
    ::testing::AssertionResult ChangesGoThrough(TestBridgeClient& client)
    {
        if (ModRxTx::LinkBusyFlag != -1)
            return ::testing::AssertionFailure() << "announces are taken";
        amp->Recorder().Clear();
        const QByteArray eqReply = client.Request(Frame({Dev, 0x60, 30, 0, 0, 1}), 6, 2000).reply;
        if (eqReply != Frame({Dev, 0x60, 30, 0, 0, 1}))
            return ::testing::AssertionFailure() << "the EQ change was refused";
        if (client.Request(RelayRequest(CmdEqBypass, {1, 1, 0}), 13, 2000).result != 0)
            return ::testing::AssertionFailure() << "the relay was refused";
        if (FramesWithCode(*amp, CmdEqBypass).empty())
            return ::testing::AssertionFailure() << "nothing reached the amplifier";
        return ::testing::AssertionSuccess();
    }

    EmulatorHarness h;
    BoxesWhileShown boxes;
    ControlProgram program{h};
    std::shared_ptr<Emulator::Amplifier> amp;
};

TEST_F(BridgeGuards, AChangeThatCannotGoThroughWholeIsRefusedAndLeavesTheImages)
{
    TestBridgeClient client;
    Connect(client);
    const QByteArray eqOn = Frame({Dev, 0x60, 30, 0, 0, 1});
    const QByteArray bands = [] {
        QByteArray f = Frame({Dev, 0x60, 33, 0, 5, 0});
        f.append(Frame({0, 0x03, 0xE8, 16, 40}));   // one bell band, 1000 Hz
        return f;
    }();
    const auto param = ModVar::ParamImages[Dev];
    const auto info = ModVar::InfoImages[Dev];

    // While a hold is up (a modal device action, a connect, a device action that holds the main
    // tick off, the shutdown closing the links), nothing is done.
    const std::vector<std::pair<std::function<void()>, std::function<void()>>> holds = {
        {[] { ModCommon::ModalBusy = -1; }, [] { ModCommon::ModalBusy = 0; }},
        {[] { ModCommon::ConnectBusy = -1; }, [] { ModCommon::ConnectBusy = 0; }},
        {[] { ModDevice::DeviceBusy = -1; }, [] { ModDevice::DeviceBusy = 0; }},
        {[] { ModRxTx::HoldLink(ModRxTx::LinkHold::Closing); }, [] { ModRxTx::EndLinkHold(ModRxTx::LinkHold::Closing); }},
    };
    for (const auto& [raise, release] : holds) {
        amp->Recorder().Clear();
        raise();
        EXPECT_EQ(client.Request(eqOn, 6, 2000).result, BridgeWire::WrongLength);
        EXPECT_EQ(client.Request(bands, 6, 2000).result, BridgeWire::WrongLength);
        EXPECT_EQ(client.Request(RelayRequest(CmdEqBypass, {1, 1, 1}), 13, 2000).result, BridgeWire::WrongLength);
        release();
        EXPECT_TRUE(amp->Frames().empty());
        EXPECT_EQ(ModVar::ParamImages[Dev], param);
    }

    // A device command that fails: the amplifier is off-line, the images as they were, and the
    // equalizer hears "not done" rather than a status.
    amp->SetFaults({.silent = true});
    boxes.answers = {Dialogs::Ok, Dialogs::Ok};
    EXPECT_EQ(client.Request(bands, 6, 5000).result, BridgeWire::WrongLength);
    EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, 0);
    EXPECT_EQ(ModVar::ParamImages[Dev], param);
    EXPECT_EQ(ModVar::InfoImages[Dev], info);
    // Off-line, a change would reach the images only: not done, and the status says off-line.
    EXPECT_EQ(client.Request(eqOn, 6, 2000).reply, Frame({Dev, 0x60, 30, 0, 0, 0}));
    EXPECT_EQ(ModVar::ParamImages[Dev], param);
    const auto status = client.Request(Frame({Dev, 0x60, 32, 0, 0, 0}), 6, 2000);
    EXPECT_EQ(status.reply, Frame({Dev, 0x60, 32, 0, 0, 0}));
}

TEST_F(BridgeGuards, ChangesThatGoThroughAreAnsweredOnLine)
{
    TestBridgeClient client;
    Connect(client);
    const auto answer = client.Request(Frame({Dev, 0x60, 30, 0, 0, 1}), 6, 2000);
    EXPECT_EQ(answer.reply, Frame({Dev, 0x60, 30, 0, 0, 1}));
    EXPECT_EQ(ModVar::ParamImages[Dev][969] & 0x02, 0x02);
    const auto relay = client.Request(RelayRequest(CmdEqBypass, {1, 1, 0}), 13, 2000);
    ASSERT_EQ(relay.result, 0);
    EXPECT_EQ(relay.reply.left(8), Frame({Dev, 0x60, 13, 0, 13, 1, 0, 13}));
}

// A question that waits for the user keeps announces off and nothing else: the equalizer's
// changes and relays go through while it is open, whatever it asks (the exit question, the
// device window's disconnect question, its refusal to remove a device being edited).
TEST_F(BridgeGuards, ChangesGoThroughWhileAQuestionWaitsForTheUser)
{
    TestBridgeClient client;
    Connect(client);
    const struct {
        const char* asked;
        std::function<void()> ask;
    } questions[] = {
        {"               Are you sure ? ", [] { EXPECT_FALSE(ModShutdown::QueryUnload()); }},
        {"Disconnect Device: ", [] { ModDevice::ConnectOrDisconnect(Dev); }},
        {"Can't remove device, Edit window is open", [] { EXPECT_FALSE(ModDevice::RemoveDevice(Dev)); }},
    };
    for (const auto& q : questions) {
        bool asked = false;
        boxes.whileShown = [&](const Dialogs::MessageRequest& box) {
            if (!box.text.startsWith(QString::fromLatin1(q.asked)))
                return;
            asked = true;
            EXPECT_TRUE(ChangesGoThrough(client)) << q.asked;
        };
        boxes.answers = {Dialogs::No};
        q.ask();
        boxes.whileShown = nullptr;
        EXPECT_TRUE(asked) << q.asked;
        EXPECT_EQ(ModVar::DeviceConn[Dev].OnLine, -1) << q.asked;
        EXPECT_EQ(ModRxTx::LinkBusyFlag, 0) << q.asked;
    }
}

// `inside` run in the modal window of type Window that `open` brings up, which is then closed.
template <class Window>
bool InsideModal(const std::function<void()>& open, const std::function<void()>& inside)
{
    return TestSupport::WithModal<Window>(open, [&](Window& w) {
        inside();
        w.reject();
    });
}

// The windows that keep announces off and let the main tick poll meanwhile: the equalizer's
// changes go through while one is open for another amplifier (its firmware update, a password
// prompt, its speaker library), or for one announcing from its loader.
TEST_F(BridgeGuards, ChangesGoThroughWhileAWindowKeepsAnnouncesOff)
{
    TestBridgeClient client;
    Connect(client);
    constexpr int16_t Other = Dev + 1;
    h.AddLan(Other, 37);
    const struct {
        const char* window;
        std::function<bool(const std::function<void()>&)> open;
    } windows[] = {
        {"firmware update",
         [](const auto& inside) { return InsideModal<FwUpdateDemo>([] { ModSettings::ShowFirmwareUpdate(Other); }, inside); }},
        {"bootloader",
         [](const auto& inside) {
             ModAnnounce::LoaderDeviceIp = QStringLiteral("127.0.0.2");
             return InsideModal<FrmBootloader>([] { ModSettings::ShowBootloader(); }, inside);
         }},
        {"password prompt",
         [](const auto& inside) {
             return InsideModal<FrmPwd>([] { ModSettings::ShowPasswordPrompt(Other, PasswordPrompts::PanelLock, 300, 400); }, inside);
         }},
        {"speaker library",
         [](const auto& inside) { return InsideModal<FrmSpeakerPreset>([] { ModCalibrate::ShowSpeakerLibrary(Other, 0); }, inside); }},
    };
    for (const auto& window : windows) {
        EXPECT_TRUE(window.open([&] { EXPECT_TRUE(ChangesGoThrough(client)) << window.window; })) << window.window;
        EXPECT_EQ(ModRxTx::LinkBusyFlag, 0) << window.window;
    }
}

// The shutdown waits for a connected equalizer to end and put its channel back: the main window
// says what it waits for as long as it waits, and the notice goes with the wait.
TEST_F(BridgeGuards, TheMainWindowSaysWhatTheShutdownWaitsFor)
{
    TestBridgeClient client;
    Connect(client);
    MDIFrmMain* main = program.Main();
    ASSERT_NE(main, nullptr);
    main->show();
    const auto notice = [main] { return main->findChild<QLabel*>(QStringLiteral("LabelWaitNotice")); };
    QString shown;
    QRect where;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QLabel* label = notice();
        if (!shown.isEmpty() || !label || !label->isVisible())
            return;
        shown = label->text();
        where = QRect(label->mapTo(main, QPoint(0, 0)), label->size());
        client.Disconnect();   // the equalizer has put its channel back and ends
    });
    watch.start(20);
    boxes.answers = {Dialogs::Yes};   // "Are you sure ?"
    QElapsedTimer clock;
    clock.start();
    main->close();
    watch.stop();
    EXPECT_TRUE(main->Closing());
    EXPECT_LT(clock.elapsed(), ModInterproc::EqualizersEndMs / 2) << "the wait did not end with the equalizer";
    EXPECT_EQ(shown, QString::fromLatin1(ModInterproc::EqualizersEndNotice));
    EXPECT_TRUE(main->rect().contains(where)) << "the notice is not inside the window";
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(notice()->isHidden()) << "the notice stayed after the wait";
    ASSERT_FALSE(client.Commands().isEmpty());
    EXPECT_EQ(client.Commands().first(), Frame({Dev, 0x60, 37, 0, 0, 0}));
}

TEST_F(BridgeGuards, TheLoudnessRelayNamesInputsAToDOnly)
{
    TestBridgeClient client;
    Connect(client);
    // The main tick polls the amplifier meanwhile: only the loudness frames count.
    const auto loudness = [&] {
        std::vector<QByteArray> frames;
        for (const QByteArray& f : amp->Frames())
            if (uint8_t(f[3]) == CmdLoudness)
                frames.push_back(f);
        return frames;
    };
    for (int input = 0; input < 8; ++input) {
        amp->Recorder().Clear();
        const auto answer = client.Request(RelayRequest(CmdLoudness, {input, 1, 2, 3, 4, 5, 6, 7}), 13, 2000);
        if (input < 4) {
            EXPECT_EQ(answer.result, 0) << input;
            ASSERT_EQ(loudness().size(), 1u) << input;
            EXPECT_EQ(uint8_t(loudness()[0][4]), input);
        } else {
            EXPECT_EQ(answer.result, BridgeWire::WrongLength) << input;
            EXPECT_TRUE(loudness().empty()) << input;
        }
    }
}

TEST_F(BridgeGuards, IdleLocalConnectionsNeverKeepTheLaunchedEqualizerOut)
{
    // Far more idle connections than the server keeps waiting for a hello, held open.
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 48; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, quint16(ModInterproc::BridgePort));
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& s : idle)
            if (s->state() == QAbstractSocket::ConnectingState || s->state() == QAbstractSocket::HostLookupState)
                return false;
        return true;
    }, 3000));
    PumpUntil([] { return false; }, 100);   // the server takes them in

    TestBridgeClient client;
    Connect(client);
    EXPECT_EQ(client.Request(Frame({Dev, 0x60, 32, 0, 0, 0}), 6, 2000).reply, Frame({Dev, 0x60, 32, 0, 0, 1}));
}

TEST(BridgeServerLifetime, AServerGoneBeforeAClientsHandshakeTimeIsNotCalledBack)
{
    auto server = std::make_unique<BridgeServer>();
    const int port = server->Init(33);
    ASSERT_GT(port, 0);
    server->SetHandshakeTimeout(50);
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(raw.waitForConnected(2000));
    PumpUntil([] { return false; }, 20);   // accepted: its handshake timer runs
    server.reset();
    PumpUntil([] { return false; }, 200);   // the timer's time passes with the server gone
    SUCCEED();
}

} // namespace
