// The two links on their own, against emulated amplifiers.
#include "support/EmulatorHarness.h"
#include "support/TempAppFolder.h"

#include "amp/DeviceLink.h"
#include "platform/NetworkAdapters.h"
#include "platform/SerialTransport.h"
#include "platform/TcpTransport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Read when a test runs, after the test main has chosen the port.
int Port()
{
    return DeviceLink::TcpPort();
}

QByteArray StatusFrame()
{
    QByteArray frame(13, '\0');
    frame[0] = char(0xF0);
    frame[1] = char(0x60);
    frame[2] = 1;
    frame[3] = 27;
    frame[12] = char(0xF7);
    return frame;
}

// Serves one amplifier at a random loopback address; the address.
QString ServeOne(Emulator::EmulatorHost& host, std::shared_ptr<Emulator::Amplifier> amp = nullptr)
{
    if (!amp)
        amp = std::make_shared<Emulator::Amplifier>();
    return host.ServeTcpOnLoopback(amp, quint16(Port()));
}

TEST(TcpTransport, ReceiveHandsOutExactlyTheBufferAndKeepsTheRest)
{
    Emulator::EmulatorHost host;
    auto amp = std::make_shared<Emulator::Amplifier>();
    amp->SetStatus(4, 0xAB);
    const QString address = ServeOne(host, amp);
    TcpTransport tcp;
    ASSERT_EQ(tcp.Init(33), 0);
    ASSERT_EQ(tcp.Connect(7, address, Port(), 2000), 0);
    EXPECT_TRUE(tcp.IsConnected(7));
    EXPECT_FALSE(tcp.IsConnected(6));

    ASSERT_EQ(tcp.Send(7, StatusFrame()), 0);
    QByteArray head(5, '\0');
    ASSERT_EQ(tcp.Receive(7, head, 2000), 0);
    EXPECT_EQ(static_cast<uint8_t>(head[4]), 0xAB);
    QByteArray rest(100, '\0');
    ASSERT_EQ(tcp.Receive(7, rest, 2000), 0);
    EXPECT_EQ(static_cast<uint8_t>(rest[99]), 0xF7);

    // A reply shorter than the buffer is a failure, and its bytes do not linger.
    ASSERT_EQ(tcp.Send(7, StatusFrame()), 0);
    QByteArray tooLong(106, '\0');
    EXPECT_EQ(tcp.Receive(7, tooLong, 50), -1);
    ASSERT_EQ(tcp.Send(7, StatusFrame()), 0);
    QByteArray whole(105, '\0');
    ASSERT_EQ(tcp.Receive(7, whole, 2000), 0);
    EXPECT_EQ(static_cast<uint8_t>(whole[0]), 0xF0);

    tcp.Disconnect(7);
    EXPECT_FALSE(tcp.IsConnected(7));
    EXPECT_EQ(tcp.Send(7, StatusFrame()), -1);
    EXPECT_EQ(tcp.Receive(7, whole, 10), -1);
}

// A peer on a thread of its own that answers each 13-byte request with the pieces given, after
// the pauses given: the timing a real amplifier on a busy network may show.
class ScriptedPeer {
public:
    struct Piece {
        int pauseMs;
        QByteArray bytes;
    };
    explicit ScriptedPeer(std::vector<std::vector<Piece>> answers)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof at;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener_, 1) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &length) != 0)
            return;
        port_ = ntohs(at.sin_port);
        thread_ = std::thread([this, answers = std::move(answers)] {
            const int peer = ::accept(listener_, nullptr, nullptr);
            for (const auto& answer : answers) {
                char request[13];
                int got = 0;
                while (got < int(sizeof request)) {
                    const ssize_t n = ::recv(peer, request + got, sizeof request - size_t(got), 0);
                    if (n <= 0)
                        break;
                    got += int(n);
                }
                if (got < int(sizeof request))
                    break;
                for (const Piece& piece : answer) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(piece.pauseMs));
                    ::send(peer, piece.bytes.constData(), size_t(piece.bytes.size()), MSG_NOSIGNAL);
                }
            }
            ::close(peer);
        });
    }
    ~ScriptedPeer()
    {
        if (thread_.joinable())
            thread_.join();
        ::close(listener_);
    }
    int Port() const { return port_; }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A reply whose pieces straddle the quick wait is still put together whole and in order; a reply
// that comes after its exchange gave up is read by the event loop meanwhile and is not taken for
// the next one.
TEST(TcpTransport, RepliesInPiecesAndLateRepliesAcrossTheQuickWait)
{
    ScriptedPeer peer({{{0, "AB"}, {40, "CDE"}},
                       {{0, "F"}, {20, "GHIJ"}},
                       {{150, "late!"}},
                       {{0, "fresh"}}});
    ASSERT_GT(peer.Port(), 0);
    TcpTransport tcp;
    ASSERT_EQ(tcp.Init(2), 0);
    ASSERT_EQ(tcp.Connect(1, QStringLiteral("127.0.0.1"), peer.Port(), 2000), 0);
    QByteArray reply(5, '\0');
    for (const QByteArray expected : {QByteArray("ABCDE"), QByteArray("FGHIJ")}) {
        ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
        ASSERT_EQ(tcp.Receive(1, reply, 2000), 0);
        EXPECT_EQ(reply, expected);
    }
    ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
    EXPECT_EQ(tcp.Receive(1, reply, 50), -1);
    QElapsedTimer meanwhile;
    meanwhile.start();
    while (meanwhile.elapsed() < 400)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
    ASSERT_EQ(tcp.Receive(1, reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray("fresh"));
    // The peer has hung up: the link notices instead of waiting out the time-out.
    QElapsedTimer closing;
    closing.start();
    tcp.Send(1, StatusFrame());
    EXPECT_EQ(tcp.Receive(1, reply, 5000), -1);
    EXPECT_LT(closing.elapsed(), 4000);
}

// A reply the peer sends twice waits in the socket while nothing reads it (no event loop runs
// between two exchanges of a transfer): it is counted as unread and dropped before the next
// request, so that request's own reply is what the next receive gets.
TEST(TcpTransport, BytesNoRequestAskedForAreCountedAndDroppedBeforeTheNextRequest)
{
    ScriptedPeer peer({{{0, "first"}, {30, "again"}}, {{0, "fresh"}}});
    ASSERT_GT(peer.Port(), 0);
    TcpTransport tcp;
    ASSERT_EQ(tcp.Init(2), 0);
    ASSERT_EQ(tcp.Connect(1, QStringLiteral("127.0.0.1"), peer.Port(), 2000), 0);
    QByteArray reply(5, '\0');
    ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
    ASSERT_EQ(tcp.Receive(1, reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray("first"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(tcp.Unread(1), 5);
    qsizetype dropped = -1;
    ASSERT_EQ(tcp.Send(1, StatusFrame(), &dropped), 0);
    EXPECT_EQ(dropped, 5);
    ASSERT_EQ(tcp.Receive(1, reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray("fresh"));
    EXPECT_EQ(tcp.Unread(1), 0);
}

// Bytes that came along with a reply are told with it, a few or more than the receive reads
// at once, and are kept for the next receive (or dropped before the next request); a reply with
// nothing behind it tells none.
TEST(TcpTransport, ReceiveTellsTheBytesThatCameBehindTheReply)
{
    ScriptedPeer peer({{{0, "firstagain"}}, {{0, "third" + QByteArray(100, 'x')}}, {{0, "fresh"}}});
    ASSERT_GT(peer.Port(), 0);
    TcpTransport tcp;
    ASSERT_EQ(tcp.Init(2), 0);
    ASSERT_EQ(tcp.Connect(1, QStringLiteral("127.0.0.1"), peer.Port(), 2000), 0);
    QByteArray reply(5, '\0');
    qsizetype behind = -1;
    ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
    ASSERT_EQ(tcp.Receive(1, reply, 2000, &behind), 0);
    EXPECT_EQ(reply, QByteArray("first"));
    EXPECT_EQ(behind, 5);
    EXPECT_EQ(tcp.Unread(1), 5);
    ASSERT_EQ(tcp.Receive(1, reply, 2000, &behind), 0);
    EXPECT_EQ(reply, QByteArray("again"));
    EXPECT_EQ(behind, 0);

    ASSERT_EQ(tcp.Send(1, StatusFrame()), 0);
    ASSERT_EQ(tcp.Receive(1, reply, 2000, &behind), 0);
    EXPECT_EQ(reply, QByteArray("third"));
    EXPECT_EQ(behind, 100);
    qsizetype dropped = -1;
    ASSERT_EQ(tcp.Send(1, StatusFrame(), &dropped), 0);
    EXPECT_EQ(dropped, 100);
    ASSERT_EQ(tcp.Receive(1, reply, 2000, &behind), 0);
    EXPECT_EQ(reply, QByteArray("fresh"));
    EXPECT_EQ(behind, 0);
}

TEST(TcpTransport, ConnectFailsOnBadSlotsAndSilentAddresses)
{
    TcpTransport tcp;
    ASSERT_EQ(tcp.Init(33), 0);
    const QString nobody = Emulator::EmulatorHost::RandomLoopback();
    EXPECT_EQ(tcp.Connect(1, nobody, Port(), 500), -1);
    EXPECT_EQ(tcp.Connect(33, nobody, Port(), 500), -1);
    EXPECT_EQ(tcp.Connect(-1, nobody, Port(), 500), -1);
    EXPECT_EQ(tcp.Init(0), -1);
}

TEST(TcpTransport, LocalAddressesAreNeverEmpty)
{
    TcpTransport tcp;
    const QStringList own = tcp.LocalAddresses();
    ASSERT_FALSE(own.isEmpty());
    EXPECT_TRUE(own.size() == 1 || !own.contains("127.0.0.1"));
}

// The own addresses are the IPv4 ones of the adapters that are up, loopback aside, in their
// order; a machine with loopback alone (or nothing) has "127.0.0.1".
TEST(TcpTransport, LocalAddressesAreTheAdaptersOwnIpv4Ones)
{
    using NetworkAdapters::Address;
    const QHostAddress loopback(QHostAddress::LocalHost);
    struct Case {
        const char* name;
        std::vector<Address> adapters;
        QStringList own;
    } cases[] = {
        {"loopback only", {{loopback, 8}}, {"127.0.0.1"}},
        {"no adapter", {}, {"127.0.0.1"}},
        {"LAN and WLAN",
         {{loopback, 8}, {QHostAddress("192.168.1.20"), 24}, {QHostAddress("fe80::1"), 64}, {QHostAddress("10.0.0.5"), 8}},
         {"192.168.1.20", "10.0.0.5"}},
        {"IPv6 only", {{loopback, 8}, {QHostAddress("2001:db8::5"), 64}}, {"127.0.0.1"}},
    };
    TcpTransport tcp;
    for (const Case& c : cases) {
        const NetworkAdapters::Given machine(c.adapters);
        EXPECT_EQ(tcp.LocalAddresses(), c.own) << c.name;
    }
}

QStringList RunScan(TcpTransport& tcp, const QStringList& addresses)
{
    QSignalSpy spy(&tcp, &TcpTransport::ScanResponse);
    tcp.Scan(addresses, Port(), 500, false);
    EXPECT_EQ(spy.count(), 0);    // the answer comes from the event loop, never inside Scan
    if (!spy.wait(5000))
        return {"<no answer>"};
    EXPECT_EQ(spy.count(), 1);
    return spy.at(0).at(0).toStringList();
}

TEST(TcpTransport, ScanListsTheAnsweringAddressesInOrder)
{
    Emulator::EmulatorHost host;
    const QString a = ServeOne(host), b = ServeOne(host);
    const QString nobody1 = Emulator::EmulatorHost::RandomLoopback(), nobody2 = Emulator::EmulatorHost::RandomLoopback();
    TcpTransport tcp;
    tcp.Init(33);
    EXPECT_EQ(RunScan(tcp, {nobody1, a, nobody2, b}), QStringList({a, b}));
    EXPECT_EQ(RunScan(tcp, {nobody1, nobody2}), QStringList({QString()}));
    EXPECT_EQ(RunScan(tcp, {}), QStringList({QString()}));
}

TEST(TcpTransport, ScanAnswersAtMost33Addresses)
{
    Emulator::EmulatorHost host;
    QStringList listening;
    for (int i = 0; i < 40; ++i)
        listening << ServeOne(host);
    TcpTransport tcp;
    tcp.Init(33);
    const QStringList answer = RunScan(tcp, listening);
    EXPECT_EQ(answer.size(), TcpTransport::MaxScanAnswers);
    for (const QString& address : answer)
        EXPECT_TRUE(listening.contains(address));
}

class SerialPortsConfig : public testing::Test {
protected:
    void Write(const QByteArray& text)
    {
        QFile file(dir.filePath("serialports.CFG"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    TempAppFolder dir;
};

TEST_F(SerialPortsConfig, MapsComNamesToDevicePaths)
{
    Write("# USB amplifiers\r\nCOM5=/dev/ttyACM0\r\ncom7 = /dev/ttyUSB1\nCOM9=\nCOM99=/dev/x\n");
    const struct {
        const char* name;
        const char* path;
    } cases[] = {{"COM5", "/dev/ttyACM0"}, {"COM7", "/dev/ttyUSB1"}, {"com5", "/dev/ttyACM0"},
                 {"COM9", ""}, {"COM0", ""}, {"COM73", ""}, {"LPT1", ""}, {"COM", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(SerialTransport::DevicePathFor(c.name), QString(c.path)) << c.name;
}

TEST(SerialTransport, OpenReadWriteOverAPseudoTerminal)
{
    EmulatorHarness h;
    auto amp = h.ServeOnPort(4);
    SerialTransport serial;
    EXPECT_EQ(serial.Open("COM3", 57600), -1);
    EXPECT_FALSE(serial.IsOpen());
    ASSERT_EQ(serial.Open("COM4", 57600), 0);
    ASSERT_TRUE(serial.IsOpen());
    ASSERT_EQ(serial.Write(StatusFrame()), 0);
    QByteArray head(100, '\0'), tail(5, '\0'), more(1, '\0');
    ASSERT_EQ(serial.Read(head, 2000), 0);
    ASSERT_EQ(serial.Read(tail, 2000), 0);
    EXPECT_EQ(static_cast<uint8_t>(tail[4]), 0xF7);
    EXPECT_EQ(serial.Read(more, 30), -1);

    // A reply the line repeats is counted as unread, and dropped and counted before the next
    // request.
    amp->SetFaults(Emulator::Faults{.repeatAfterMs = 20, .remaining = 1});
    QByteArray whole(105, '\0');
    ASSERT_EQ(serial.Write(StatusFrame()), 0);
    ASSERT_EQ(serial.Read(whole, 2000), 0);
    QElapsedTimer waited;
    waited.start();
    while (serial.Unread() < 105 && waited.elapsed() < 3000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(serial.Unread(), 105);
    qsizetype dropped = -1;
    ASSERT_EQ(serial.Write(StatusFrame(), &dropped), 0);
    EXPECT_EQ(dropped, 105);
    ASSERT_EQ(serial.Read(whole, 2000), 0);
    EXPECT_EQ(serial.Unread(), 0);
    serial.Close();
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(serial.Write(StatusFrame()), -1);
    EXPECT_EQ(amp->Frames().size(), 3u);
}

} // namespace
