// The emulator as a user starts it from the README: an amplifier of any model answers with a
// firmware version its model connects with, unless another version is asked for; --announce
// as the README writes it announces the amplifiers; amplifiers of separate emulators have
// different unique IDs.
#include "amp/BlockLayout.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceFrame.h"
#include "amp/FirmwareFeatures.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ModelTable.h"
#include "support/TestPaths.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>
#include <set>
#include <gtest/gtest.h>

namespace {

// A port nobody listens on at this moment.
quint16 FreePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

// The firmware version the amplifier at port reports in its information block; -1 without an answer.
int ReportedVersion(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return -1;
    const int address = InfoBlock::Field(InfoField::FirmwareVersion).blockPos(0, 0);
    const DeviceFrame::Params p = {uint8_t(address >> 16), uint8_t(address >> 8), uint8_t(address), 0, 2, 0, 0, 0};
    socket.write(DeviceFrame::Build(1, CmdReadBlock, p));
    QByteArray reply;
    while (reply.size() < 2 + 5 && socket.waitForReadyRead(5000))
        reply += socket.readAll();
    if (reply.size() < 7)
        return -1;
    return FirmwareFeatures::Version(uint8_t(reply[4]), uint8_t(reply[5]));
}

TEST(AmpEmulatorTool, EveryModelConnectsUnlessAnOlderFirmwareIsAsked)
{
    struct Case {
        int model;
        QString firmware;   // empty: the tool's default
        bool connects;
    };
    const Case cases[] = {{32, {}, true}, {33, {}, true}, {36, {}, true}, {37, {}, true}, {35, {}, true},
                          {33, "1.2", false}, {33, "3.1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const quint16 port = FreePort();
        QString where = QStringLiteral("127.0.0.1:%1,model=%2").arg(port).arg(c.model);
        if (!c.firmware.isEmpty())
            where += ",firmware=" + c.firmware;
        QProcess tool;
        tool.start(TestPaths::Binary("AmpEmulator"), {"--lan", where});
        ASSERT_TRUE(tool.waitForStarted(10000));
        // It prints each amplifier it serves once the port listens.
        ASSERT_TRUE(tool.waitForReadyRead(10000)) << tool.readAllStandardError().toStdString();
        const int version = ReportedVersion(port);
        tool.kill();
        tool.waitForFinished(10000);
        ASSERT_GE(version, 0) << "no answer on port " << port;
        EXPECT_EQ(version >= FirmwareFeatures::RowOf(c.model).required, c.connects) << version;
    }
}

// The emulator started with args (and the device port given): the line it prints for its
// first amplifier, empty when it printed none; it is left running in tool.
QString Started(QProcess& tool, const QStringList& args, quint16 devicePort)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QTA_DEVICE_PORT", QString::number(devicePort));
    tool.setProcessEnvironment(env);
    tool.start(TestPaths::Binary("AmpEmulator"), args);
    if (!tool.waitForStarted(10000))
        return {};
    tool.waitForReadyRead(10000);
    return QString::fromLatin1(tool.readAllStandardOutput()).section('\n', 0, 0);
}

TEST(AmpEmulatorTool, AnnounceAsTheReadmeWritesItAnnouncesTheAmplifier)
{
    QUdpSocket program;
    ASSERT_TRUE(program.bind(QHostAddress::LocalHost, 0));
    QProcess tool;
    // The README's command, --announce last; the announces sent to this test's port.
    const QString line = Started(tool, {"--announce-port", QString::number(program.localPort()), "--lan",
                                        QStringLiteral("127.0.0.1:%1,model=35,loader=1").arg(FreePort()), "--announce"},
                                 FreePort());
    EXPECT_TRUE(line.startsWith("LAN 127.0.0.1:")) << line.toStdString() << tool.readAllStandardError().toStdString();
    QByteArray packet;
    QElapsedTimer waited;
    waited.start();
    while (packet.isEmpty() && waited.elapsed() < 5000)
        if (program.waitForReadyRead(200))
            packet = program.receiveDatagram().data();
    tool.kill();
    tool.waitForFinished(10000);
    ASSERT_EQ(packet.size(), 26);
    EXPECT_EQ(uint8_t(packet[0]), 0x60);
    EXPECT_EQ(uint8_t(packet[2]), ModelTable::FirmwareLoaderModel);   // an amplifier in its loader
}

TEST(AmpEmulatorTool, AmplifiersOfSeparateEmulatorsHaveDifferentIds)
{
    const quint16 devicePort = FreePort();
    const QStringList amplifiers[] = {{"--lan", "127.0.0.2"},
                                      {"--lan", "127.0.0.3"},
                                      {"--lan", QStringLiteral("127.0.0.2:%1").arg(FreePort())},
                                      {"--usb", "model=32"},
                                      {"--usb", "model=32"}};
    std::vector<std::unique_ptr<QProcess>> tools;
    std::set<QString> ids;
    for (const QStringList& args : amplifiers) {
        tools.push_back(std::make_unique<QProcess>());
        const QString line = Started(*tools.back(), args, devicePort);
        const QString id = QRegularExpression(" id ([0-9A-F]{12})").match(line).captured(1);
        EXPECT_FALSE(id.isEmpty()) << line.toStdString();
        EXPECT_TRUE(ids.insert(id).second) << args.join(' ').toStdString() << " repeats " << id.toStdString();
    }
    for (auto& tool : tools) {
        tool->kill();
        tool->waitForFinished(10000);
    }
}

// One LAN amplifier on a free loopback port with the options given, and a socket connected to it.
void ServeOneAndConnect(QProcess& tool, QTcpSocket& socket, const QString& options, const QStringList& more = {})
{
    const quint16 port = FreePort();
    tool.start(TestPaths::Binary("AmpEmulator"), QStringList{"--lan", QStringLiteral("127.0.0.1:%1,").arg(port) + options} + more);
    ASSERT_TRUE(tool.waitForStarted(10000));
    ASSERT_TRUE(tool.waitForReadyRead(10000)) << tool.readAllStandardError().toStdString();
    socket.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(socket.waitForConnected(5000));
}

// A misbehaving link from the command line: the replies of the command named come twice, the
// second of them only.
TEST(AmpEmulatorTool, RepeatedRepliesOfOneCommand)
{
    QProcess tool;
    QTcpSocket socket;
    ServeOneAndConnect(tool, socket, QStringLiteral("repeat=30,faultcode=%1,faultat=2").arg(int(CmdReadBlock)));
    if (testing::Test::HasFatalFailure())
        return;
    // How many bytes come back within half a second for one frame.
    auto answered = [&socket](const QByteArray& frame) {
        socket.write(frame);
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 500)
            if (socket.waitForReadyRead(50))
                reply += socket.readAll();
        return reply.size();
    };
    const QByteArray read = DeviceFrame::Build(1, CmdReadBlock, {0, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(answered(read), 2 + 5);
    EXPECT_EQ(answered(DeviceFrame::Build(1, CmdStatus, {})), 105);
    EXPECT_EQ(answered(read), 2 * (2 + 5));
    EXPECT_EQ(answered(read), 2 + 5);
    tool.kill();
    tool.waitForFinished(10000);
}

// A link that drops from the command line: the second gain frame closes it unanswered, and the
// counts on standard input tell every gain frame that came, the unanswered one too.
TEST(AmpEmulatorTool, DropClosesTheLinkAndCountsTellTheFramesReceived)
{
    QProcess tool;
    QTcpSocket socket;
    ServeOneAndConnect(tool, socket, QStringLiteral("drop=1,faultcode=%1,faultat=2").arg(int(CmdGain)), {"--counts"});
    if (testing::Test::HasFatalFailure())
        return;
    tool.readAllStandardOutput();   // the line of the amplifier served
    const QByteArray gain = DeviceFrame::Build(1, CmdGain, {4, 0, 130, 0, 0, 0, 0, 0});
    auto exchange = [&socket](const QByteArray& frame, int length) {
        socket.write(frame);
        QByteArray reply;
        while (reply.size() < length && socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(2000))
            reply += socket.readAll();
        return reply.size();
    };
    auto counts = [&tool](int code) {
        tool.write("frames " + QByteArray::number(code) + '\n');
        QByteArray line;
        while (!line.endsWith('\n') && tool.waitForReadyRead(5000))
            line += tool.readAllStandardOutput();
        return QString::fromLatin1(line.trimmed());
    };
    EXPECT_EQ(counts(CmdGain), QStringLiteral("FRAMES %1 0").arg(int(CmdGain)));
    EXPECT_EQ(exchange(gain, DeviceReply(CmdGain).length), DeviceReply(CmdGain).length);
    EXPECT_EQ(exchange(gain, DeviceReply(CmdGain).length), 0);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(2000);
    EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
    EXPECT_EQ(counts(CmdGain), QStringLiteral("FRAMES %1 2").arg(int(CmdGain)));
    EXPECT_EQ(counts(CmdStatus), QStringLiteral("FRAMES %1 0").arg(int(CmdStatus)));
    EXPECT_EQ(counts(300), QStringLiteral("ERROR cannot read \"frames 300\""));
    tool.kill();
    tool.waitForFinished(10000);
}

// An amplifier that answers slowly from the command line: every reply, of every command, leaves
// the given time after its frame came, before and after a late one.
TEST(AmpEmulatorTool, AnswerDelaysEveryReplyAndOutlastsALateOne)
{
    QProcess tool;
    QTcpSocket socket;
    ServeOneAndConnect(tool, socket, QStringLiteral("answer=150,late=400,faultcode=%1,faultat=1").arg(int(CmdStatus)));
    if (testing::Test::HasFatalFailure())
        return;
    // How long the whole reply to one frame takes.
    auto answerMs = [&socket](const QByteArray& frame, int length) {
        QElapsedTimer clock;
        clock.start();
        socket.write(frame);
        QByteArray reply;
        while (reply.size() < length && clock.elapsed() < 3000)
            if (socket.waitForReadyRead(20))
                reply += socket.readAll();
        return reply.size() == length ? clock.elapsed() : qint64(-1);
    };
    const QByteArray identify = DeviceFrame::Build(0, CmdIdentify, {});
    const QByteArray status = DeviceFrame::Build(1, CmdStatus, {});
    const struct {
        const char* what;
        QByteArray frame;
        int length;
        qint64 fromMs, toMs;
    } cases[] = {
        {"an identify", identify, 30, 150, 400},
        {"the late status poll", status, 105, 400, 700},
        {"the next status poll", status, 105, 150, 400},
        {"the next identify", identify, 30, 150, 400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 took = answerMs(c.frame, c.length);
        EXPECT_GE(took, c.fromMs);
        EXPECT_LT(took, c.toMs);
    }
    tool.kill();
    tool.waitForFinished(10000);
}

} // namespace
