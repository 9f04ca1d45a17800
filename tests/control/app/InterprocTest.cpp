/*
 * Drives the equalizer bridge from launch to disconnect with a test client in the equalizer's
 * place. A launch writes a snapshot and a token, the client connects with that token, and its
 * frames are then answered, refused or relayed to an emulated amplifier. Results are checked on
 * both sides: in the reply bytes, and in the parameter images, the recorded amplifier frames and
 * the ModInterproc connection state. A test therefore has to launch and connect before it sends a
 * request.
 */
#include "BridgeFixture.h"

#include "amp/AeqSnapshot.h"
#include "control/device/ModRxTx.h"

namespace {

using InterprocTest = BridgeFixture;

TEST_F(InterprocTest, LaunchWritesTheSnapshotAndStartsTheProgramWithItsTwoWords)
{
    ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), 0);
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].program, QDir(harness.AppFolder()).absoluteFilePath("Bin/Eqorra"));
    // The two words are the device number, 4, and the port the bridge listens on.
    EXPECT_EQ(launches[0].args, QStringList({"4", QString::number(ModInterproc::BridgePort)}));

    QFile file(ModInterproc::SnapshotPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
    const QByteArray bytes = file.readAll();
    AeqSnapshot snapshot;
    ASSERT_TRUE(AeqSnapshot::Decode(bytes, snapshot));
    EXPECT_EQ(snapshot.Device, Dev);
    EXPECT_EQ(snapshot.Channel, OutputChannel);
    EXPECT_EQ(snapshot.IdByte, 0x60);
    EXPECT_EQ(snapshot.BridgePort, ModInterproc::BridgePort);
    EXPECT_EQ(snapshot.Conn.IpAddress, ModVar::DeviceConn[Dev].IpAddress);
    EXPECT_EQ(snapshot.Language, 0);
    // the fixed layout starts device, channel, id byte, port (little-endian)
    EXPECT_EQ(bytes.left(5), Frame({4, 0, 9, 0, 0x60}));

    // the launch token sits beside the snapshot, owner-only, and not inside it
    QFile token(ModInterproc::TokenPath(Dev));
    ASSERT_TRUE(token.open(QIODevice::ReadOnly));
    EXPECT_EQ(token.permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    // An empty token file would fail here too, since a QByteArray counts as containing an empty
    // one.
    EXPECT_FALSE(bytes.contains(token.readAll()));
}

TEST_F(InterprocTest, MissingProgramIsReportedAndNothingStarts)
{
    // With the executable gone the launch has to give up before it calls the launcher, so no start
    // is recorded and the user sees one box.
    QFile::remove(harness.AppFolder() + "/Bin/Eqorra");
    EXPECT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), -1);
    EXPECT_TRUE(launches.empty());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.contains("not found"));
}

TEST_F(InterprocTest, AFailedStartRemovesTheSnapshotAndTheTokenAndSaysSo)
{
    // The program file exists here but the launcher reports failure. Neither file may outlast a
    // launch that started nothing.
    ModInterproc::SetLauncher([](const QString&, const QStringList&, const QString&) { return false; });
    EXPECT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), -1);
    EXPECT_FALSE(QFile::exists(ModInterproc::SnapshotPath()));
    EXPECT_FALSE(QFile::exists(ModInterproc::TokenPath(Dev)));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(boxes.shown[0].text.startsWith("The auto-equalizer program could not be started:"));
}

TEST_F(InterprocTest, OnlyTheLaunchedEqualizerWithItsTokenIsServed)
{
    ASSERT_EQ(ModInterproc::LaunchEqualizer(Dev, OutputChannel), 0);
    TestBridgeClient client;
    // The two refused attempts must not use up the token: the third connection, for the right
    // device, still succeeds with it.
    EXPECT_NE(client.Connect(ModInterproc::BridgePort, Dev, "guessed"), 0);
    EXPECT_NE(client.Connect(ModInterproc::BridgePort, Dev + 1, QByteArray()), 0);   // no token for 5
    EXPECT_EQ(ModInterproc::EqualizerConnectedFlag, 0);

    ASSERT_EQ(client.Connect(ModInterproc::BridgePort, Dev, QByteArray()), 0);   // reads its token file
    // The server side learns of the client through the event loop, so the flag is waited for
    // rather than read straight after Connect.
    ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFlag == -1; }, 2000));
    EXPECT_EQ(ModInterproc::EqualizerDevice, Dev);
    EXPECT_EQ(ModInterproc::EqualizerChannel, OutputChannel);
    // The token file is gone once its equalizer has connected.
    EXPECT_FALSE(QFile::exists(ModInterproc::TokenPath(Dev)));
}

TEST_F(InterprocTest, EachRequestIsAnsweredByteForByte)
{
    TestBridgeClient client;
    Connect(client);
    struct Case {
        const char* what;
        QByteArray request;
        int replyLength;
        QByteArray reply;
    };
    // Bytes 3 and 4 of a frame give the payload length, high byte first. The bands case declares
    // 0, 10 but carries three bytes, and the long status frame has seven bytes where six are due.
    const std::vector<Case> cases = {
        {"status", Frame({4, 0x60, 32, 0, 0, 0}), 6, Frame({4, 0x60, 32, 0, 0, 1})},
        {"lock state", Frame({4, 0x60, 36, 0, 0, 9}), 6, Frame({4, 0x60, 36, 0, 0, 0})},
        {"EQ switch", Frame({4, 0x60, 30, 0, 0, 1}), 6, Frame({4, 0x60, 30, 0, 0, 1})},
        {"FIR switch on an output without FIR", Frame({4, 0x60, 31, 0, 0, 1}), 6, QByteArray()},
        {"status of wrong length", Frame({4, 0x60, 32, 0, 0, 0, 0}), 6, QByteArray()},
        {"bands of wrong length", Frame({4, 0x60, 33, 0, 10, 0, 1, 2, 3}), 6, QByteArray()},
        {"unknown command", Frame({4, 0x60, 99, 0, 0, 0}), 6, QByteArray()},
    };
    for (const Case& c : cases) {
        const auto answer = client.Request(c.request, c.replyLength, 2000);
        // An empty expected reply marks a refusal. The client then reports WrongLength, which
        // differs from the timeout it reports when nothing comes back.
        if (c.reply.isEmpty()) {
            EXPECT_EQ(answer.result, BridgeWire::WrongLength) << c.what;
        } else {
            EXPECT_EQ(answer.result, 0) << c.what;
            EXPECT_EQ(answer.reply, c.reply) << c.what;
        }
    }
    // Refusals go to the equalizer alone and must not open a box for the user.
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(ModVar::ParamImages[Dev][969] & 0x02, 0x02);     // output 2's EQ bypass bit

    // a frame that does not name its own client gets no reply at all
    EXPECT_EQ(client.Request(Frame({5, 0x60, 32, 0, 0, 0}), 6, 200).result, BridgeWire::TimedOut);
}

TEST_F(InterprocTest, RelayPerformsTheEqualizersDeviceCommandsOnly)
{
    TestBridgeClient client;
    Connect(client);
    auto& amp = *harness[Dev].amp;
    // Cleared so that the frame counts below cover the relayed commands alone.
    amp.Recorder().Clear();
    // EQ bypass of output 2 on, with a wrong address byte in the packet
    const QByteArray relay = Frame({4, 0x60, 13, 0, 13, 0, 0, 13,
                                    0xF0, 0x60, 0x77, 8, 1, 1, 1, 0, 0, 0, 0, 0, 0xF7});
    // The request is an 8-byte header and a 13-byte device packet; the answer is 13 bytes, an
    // 8-byte header and the first 5 bytes of the amplifier's reply.
    const auto answer = client.Request(relay, 13, 3000);
    ASSERT_EQ(answer.result, 0);
    EXPECT_EQ(answer.reply.left(8), Frame({4, 0x60, 13, 0, 13, 1, 0, 13}));
    EXPECT_EQ(answer.reply.mid(8), QByteArray(reinterpret_cast<const char*>(ModRxTx::RxReplyBuffer.data()), 5));
    ASSERT_EQ(amp.Frames().size(), 1u);
    // The 0x77 in the packet must not reach the wire: the address is replaced by that of the
    // client's own device.
    EXPECT_EQ(uint8_t(amp.Frames()[0][2]), ModRxTx::DeviceAddress[Dev]);
    EXPECT_EQ(uint8_t(amp.Frames()[0][3]), 8);

    // a write block (to any address) is not relayed
    QByteArray write = Frame({4, 0x60, 13, 0, 13, 0, 0, 13, 0xF0, 0x60, 0, 21, 0, 0, 3, 0, 1, 0, 0, 0, 0xF7});
    EXPECT_EQ(client.Request(write, 13, 2000).result, BridgeWire::WrongLength);
    // Still the one frame of the EQ bypass, so the refused block was not sent.
    EXPECT_EQ(amp.Frames().size(), 1u);
}

TEST_F(InterprocTest, AmplifierChangeRewritesTheSnapshotAndNotifiesItsEqualizer)
{
    TestBridgeClient client;
    Connect(client);
    // Deleted first, so that finding the file again proves the notification wrote it.
    QFile::remove(ModInterproc::SnapshotPath());
    EXPECT_TRUE(ModInterproc::NotifyDeviceChanged(Dev, 3));
    ASSERT_EQ(client.Commands().size(), 1);
    EXPECT_EQ(client.Commands()[0], Frame({4, 0x60, 35, 0, 0, 3}));
    EXPECT_TRUE(QFile::exists(ModInterproc::SnapshotPath()));
    EXPECT_TRUE(ModInterproc::NotifyDeviceChanged(7, 3));     // no equalizer for 7: nothing to do

    // an equalizer that no longer answers is dropped
    client.SetResponder([](const QByteArray&) { return std::optional<QByteArray>(); });
    // False means that a connected equalizer failed to answer; a device without one gives true, as
    // 7 did above.
    EXPECT_FALSE(ModInterproc::NotifyDeviceChanged(Dev, 1));
    EXPECT_TRUE(client.WaitForDisconnect());
    EXPECT_FALSE(ModInterproc::EqualizerConnectedFor(Dev));
}

TEST_F(InterprocTest, OneEqualizerLeavingKeepsTheOtherServedAndTheWindowsLocked)
{
    harness.AddLan(6, 37);
    ModVar::DeviceConn[6].EditorOpen = -1;
    TestBridgeClient first, second;
    Connect(first, Dev, OutputChannel);
    Connect(second, 6, 2);
    // The main window's tool bar is locked and released with every window.
    SeenMainWindow main;
    // Holds the tool bar calls seen so far, in order, as -1 for locked and 0 for released.
    std::vector<int16_t> locks;
    auto lockState = [&] {
        locks.clear();
        for (bool enabled : main.toolbarEnabled)
            locks.push_back(enabled ? 0 : -1);
    };
    ModMainTick::LockWindowsForEqualizer();
    lockState();
    EXPECT_EQ(locks, std::vector<int16_t>{-1});

    first.Disconnect();
    ASSERT_TRUE(PumpUntil([] { return !ModInterproc::EqualizerConnectedFor(Dev); }, 2000));
    // The flag covers all equalizers and stays raised while one is left, whereas
    // EqualizerConnectedFor asks about a single device. EqualizerDevice moves on to the one that
    // remains.
    EXPECT_EQ(ModInterproc::EqualizerConnectedFlag, -1);
    EXPECT_EQ(ModInterproc::EqualizerDevice, 6);
    ModMainTick::LockWindowsForEqualizer();
    lockState();
    // A single entry also shows that locking again while already locked makes no second tool bar
    // call.
    EXPECT_EQ(locks, std::vector<int16_t>{-1});                // still locked for the other one
    const auto answer = second.Request(Frame({6, 0x60, 30, 0, 0, 1}), 6);
    EXPECT_EQ(answer.reply, Frame({6, 0x60, 30, 0, 0, 1}));
    EXPECT_EQ(ModVar::ParamImages[6][132] & 0x04, 0x04);      // input 2's EQ bypass bit

    second.Disconnect();
    ASSERT_TRUE(PumpUntil([] { return ModInterproc::EqualizerConnectedFlag == 0; }, 2000));
    ModMainTick::LockWindowsForEqualizer();
    lockState();
    // One lock and one release in total: the release comes only after the last equalizer has left.
    EXPECT_EQ(locks, (std::vector<int16_t>{-1, 0}));
}

TEST_F(InterprocTest, OnlyNewerMessageIdsAreActedOn)
{
    TestBridgeClient client;
    Connect(client);
    const QByteArray on = Frame({4, 0x60, 30, 0, 0, 1});
    const QByteArray off = Frame({4, 0x60, 30, 0, 0, 0});
    // The handler is called directly so that the test can choose the message ids.
    ModInterproc::Server_ClientCommandReceived(Dev, 0, on);            // 0 is never accepted
    EXPECT_EQ(ModVar::ParamImages[Dev][969] & 0x02, 0);
    ModInterproc::Server_ClientCommandReceived(Dev, 5, on);
    EXPECT_EQ(ModVar::ParamImages[Dev][969] & 0x02, 0x02);
    ModInterproc::Server_ClientCommandReceived(Dev, 5, off);           // same id: dropped
    // Ids are compared as fractional numbers, so 4.5 is older than 5. Had either "off" been
    // carried out, the bit checked next would be clear.
    ModInterproc::Server_ClientCommandReceived(Dev, 4.5, off);         // older: dropped
    EXPECT_EQ(ModVar::ParamImages[Dev][969] & 0x02, 0x02);
}

} // namespace
