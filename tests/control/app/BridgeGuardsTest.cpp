// The equalizer bridge in the program as it starts: a request that cannot be carried out whole
// is refused and changes nothing, the relay keeps to the loudness inputs that exist, and no
// local process can keep the launched equalizer out by holding connections open.
#include "BridgeFixture.h"
#include "support/ControlProgram.h"
#include "control/app/MDIFrmMain.h"
#include "support/EmulatorHarness.h"
#include "support/TestBridgeClient.h"

#include "control/app/ModInterproc.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "platform/BridgeServer.h"
#include "platform/BridgeWire.h"
#include "platform/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QTcpSocket>
#include <gtest/gtest.h>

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

    EmulatorHarness h;
    Dialogs::Scripted boxes;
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

    // While a hold flag is up (a modal device action, a connect, a failure box), nothing is done.
    for (int16_t* hold : {&ModCommon::ModalBusy, &ModCommon::ConnectBusy, &ModRxTx::LinkBusyFlag}) {
        amp->Recorder().Clear();
        *hold = -1;
        EXPECT_EQ(client.Request(eqOn, 6, 2000).result, BridgeWire::WrongLength);
        EXPECT_EQ(client.Request(bands, 6, 2000).result, BridgeWire::WrongLength);
        EXPECT_EQ(client.Request(RelayRequest(CmdEqBypass, {1, 1, 1}), 13, 2000).result, BridgeWire::WrongLength);
        *hold = 0;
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
