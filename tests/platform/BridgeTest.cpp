/*
 * Runs a BridgeServer in the test's own thread against test clients, a real BridgeClient and a raw
 * socket, and checks the handshake, requests in both directions, timeouts and disconnects. A
 * connection needs AllowClient with an id and token first, then Connect with the same pair. Client
 * requests surface as a signal, which the fixture records in events and, while echo is set,
 * answers with the same bytes. Conditions that depend on signals are awaited with PumpUntil,
 * because Qt sockets in this thread make progress only while their events are processed. The last
 * test checks the message framing without any connection.
 */
#include "platform/BridgeClient.h"
#include "platform/BridgeServer.h"
#include "platform/BridgeWire.h"
#include "platform/LinkWait.h"
#include "support/TestBridgeClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>

namespace {

struct Event {
    int client;
    double id;
    QByteArray bytes;
};

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = server.Init(33);
        ASSERT_GT(port, 0);
        // The tests of a busy client and of an unanswered command measure against this limit or
        // replace it.
        server.SetReplyTimeout(1000);
        QObject::connect(&server, &BridgeServer::ClientCommandReceived, &server,
                         [this](int client, double id, const QByteArray& bytes) {
                             // Recorded before the reply goes out, so once a client holds its
                             // answer the matching event is already in the list.
                             events.push_back({client, id, bytes});
                             if (echo)
                                 server.ReplyToClient(client, bytes);
                         });
    }

    BridgeServer server;
    int port = 0;
    // Cleared by tests that need a request to stay unanswered or that reply by hand; the event is
    // recorded either way.
    bool echo = true;
    std::vector<Event> events;
};

TEST_F(BridgeTest, AcceptsOnlyTheLaunchedIdWithItsTokenOnce)
{
    QSignalSpy connected(&server, &BridgeServer::ClientConnected);
    const QByteArray token = BridgeWire::NewToken();
    EXPECT_EQ(token.size(), 64);
    server.AllowClient(5, token);

    TestBridgeClient client;
    // These refusals must not use up the token: the correct pair still connects afterwards.
    EXPECT_EQ(client.Connect(port, 5, "wrong-token"), BridgeWire::Refused);
    EXPECT_EQ(client.Connect(port, 6, token), BridgeWire::Refused);      // not the launched slot
    EXPECT_EQ(client.Connect(port, 0, token), BridgeWire::Refused);
    EXPECT_EQ(connected.count(), 0);

    ASSERT_EQ(client.Connect(port, 5, token), 0);
    // The client can learn of its acceptance before the signal has been counted here, hence the
    // wait.
    ASSERT_TRUE(PumpUntil([&] { return connected.count() == 1; }, 2000));
    EXPECT_EQ(connected.at(0).at(0).toInt(), 5);
    EXPECT_TRUE(server.IsClientConnected(5));

    // the token opened one connection; a copy of it opens nothing more
    TestBridgeClient second;
    EXPECT_EQ(second.Connect(port, 5, token), BridgeWire::Refused);
}

TEST_F(BridgeTest, RequestsAreRaisedWithIncreasingIdsAndAnswered)
{
    const QByteArray token = BridgeWire::NewToken();
    server.AllowClient(3, token);
    TestBridgeClient client;
    ASSERT_EQ(client.Connect(port, 3, token), 0);

    // The explicit length is needed because the frame holds zero bytes; without it QByteArray
    // would stop at the first one and keep 3 of the 6 bytes.
    const QByteArray frame("\x03\x60\x20\x00\x00\x00", 6);
    const auto first = client.Request(frame, 6);
    EXPECT_EQ(first.result, 0);
    EXPECT_EQ(first.reply, frame);
    const auto second = client.Request(QByteArray(2000, 'x'), 2000);
    EXPECT_EQ(second.result, 0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].client, 3);
    EXPECT_LT(0.0, events[0].id);
    EXPECT_LT(events[0].id, events[1].id);
    EXPECT_EQ(events[1].bytes.size(), 2000);

    // a reply of another length than expected is an error, filled as far as it goes
    const auto shortReply = client.Request(frame, 8);
    // The echo returns 6 bytes where 8 were expected; the bytes that did arrive are still handed
    // over.
    EXPECT_EQ(shortReply.result, BridgeWire::WrongLength);
    EXPECT_EQ(shortReply.reply.left(6), frame);
}

TEST_F(BridgeTest, ClientWaitGivesUpWhenNoReplyComes)
{
    echo = false;
    const QByteArray token = BridgeWire::NewToken();
    server.AllowClient(2, token);
    TestBridgeClient client;
    ASSERT_EQ(client.Connect(port, 2, token), 0);
    // Expects 3 bytes within 200 ms; the server sees the request, but with echo off nothing is
    // sent back.
    const auto answer = client.Request("abc", 3, 200);
    EXPECT_EQ(answer.result, BridgeWire::TimedOut);
}

// A bridge end that accepts any hello and then never answers, on its own thread.
class SilentBridge : public QThread {
public:
    // Stays 0 until the server listens, so the test can poll it from its own thread to learn both
    // that the bridge is ready and where to connect.
    std::atomic<int> port{0};
    std::atomic<bool> stop{false};

protected:
    // The server and socket are created here so that they belong to this thread, which has no
    // event loop and drives them with the blocking waitFor calls instead. The socket is a child of
    // the server and is deleted with it on return.
    void run() override
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost))
            return;
        port = server.serverPort();
        if (!server.waitForNewConnection(5000))
            return;
        QTcpSocket* socket = server.nextPendingConnection();
        if (socket->waitForReadyRead(5000)) {
            socket->readAll();
            socket->write(QByteArray(1, char(BridgeWire::HelloAccepted)));
            socket->waitForBytesWritten(1000);
        }
        // The 20 ms wait bounds how long a stop request goes unnoticed; incoming data is read and
        // discarded so that the client gets silence, not a closed connection.
        while (!stop && socket->state() == QAbstractSocket::ConnectedState)
            if (socket->waitForReadyRead(20))
                socket->readAll();
    }
};

struct CountingPresenter : LinkWait::Presenter {
    int started = 0, ended = 0;
    void WaitStarted() override { ++started; }
    void WaitEnded() override { ++ended; }
};

TEST(BridgeClientWait, TheProgramKeepsRunningWhileARequestWaitsForItsAnswer)
{
    SilentBridge bridge;
    bridge.start();
    ASSERT_TRUE(PumpUntil([&] { return bridge.port != 0; }, 5000));
    CountingPresenter presenter;
    LinkWait::SetPresenter(&presenter);
    {
        BridgeClient client;
        client.SetToken("token");
        ASSERT_EQ(client.Connect(bridge.port, 1, 2000), 0);
        client.SetReplyTimeout(400);
        bool ticked = false;
        // Nothing in the test pumps events between here and the check, so the timer can fire only
        // if the client's own calls process them.
        QTimer::singleShot(100, [&] { ticked = true; });
        ASSERT_EQ(client.Send("abc"), 0);
        QByteArray reply(3, '\0');
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(client.Receive(reply), BridgeWire::TimedOut);
        // Set below the 400 ms timeout to leave room for timer inaccuracy, yet well above the 100
        // ms timer.
        EXPECT_GE(clock.elapsed(), 350);
        EXPECT_TRUE(ticked);             // timers (and paints) ran during the wait
        EXPECT_GE(presenter.started, 1); // the busy pointer's presenter heard of it
        EXPECT_EQ(presenter.started, presenter.ended);
    }
    // The presenter is a local object, so its registration is withdrawn before it goes out of
    // scope.
    LinkWait::SetPresenter(nullptr);
    // The flag must be set before wait, which blocks until run has returned.
    bridge.stop = true;
    bridge.wait();
}

TEST_F(BridgeTest, ServerCommandIsAnsweredByTheClient)
{
    const QByteArray token = BridgeWire::NewToken();
    server.AllowClient(7, token);
    TestBridgeClient client;
    ASSERT_EQ(client.Connect(port, 7, token), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.IsClientConnected(7); }, 2000));

    const QByteArray notice("\x07\x60\x23\x00\x00\x02", 6);
    ASSERT_EQ(server.SendToClient(7, notice), 0);
    QByteArray buffer(6, '\0');
    // The buffer's 6 bytes match the length of the answer; the test client's default responder
    // sends the command back unchanged.
    EXPECT_EQ(server.ReceiveFromClient(7, buffer), 0);
    EXPECT_EQ(buffer, notice);
    ASSERT_EQ(server.SendToClient(7, notice), 0);
    EXPECT_EQ(server.ReceiveFromClient(7, buffer), 0);
    const QList<double> ids = client.CommandIds();
    ASSERT_EQ(ids.size(), 2);
    EXPECT_LT(ids[0], ids[1]);

    // An empty optional makes the client swallow the command, so the server runs into the 200 ms
    // limit set next.
    client.SetResponder([](const QByteArray&) { return std::optional<QByteArray>(); });
    server.SetReplyTimeout(200);
    ASSERT_EQ(server.SendToClient(7, notice), 0);
    EXPECT_EQ(server.ReceiveFromClient(7, buffer), BridgeWire::TimedOut);
    EXPECT_EQ(server.SendToClient(99, notice), BridgeWire::NotConnected);
}

TEST_F(BridgeTest, ServerWaitEndsAtOnceWhenTheClientIsBlockedOnItsOwnRequest)
{
    echo = false;
    const QByteArray token = BridgeWire::NewToken();
    server.AllowClient(4, token);
    TestBridgeClient client;
    ASSERT_EQ(client.Connect(port, 4, token), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.IsClientConnected(4); }, 2000));

    // Sends without waiting, with 6 expected reply bytes and a limit of 3000 ms; Collect fetches
    // the outcome later.
    client.Post("request", 6, 3000);
    // Sleeping does not process events, so the request stays unhandled and is what the server
    // meets when it starts to wait for the notice's answer.
    QThread::msleep(50);    // let the request reach the server's socket first
    ASSERT_EQ(server.SendToClient(4, "notice"), 0);
    QByteArray buffer(6, '\0');
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(server.ReceiveFromClient(4, buffer), BridgeWire::Busy);
    // Below the fixture's 1000 ms reply timeout, which shows that the wait was cut short rather
    // than run out.
    EXPECT_LT(timer.elapsed(), 900);
    // the request still reaches the handlers afterwards, and its answer the client
    ASSERT_TRUE(PumpUntil([&] { return events.size() == 1; }, 2000));
    server.ReplyToClient(4, "answer");
    const auto answer = client.Collect();
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(answer.reply, QByteArray("answer"));
}

TEST_F(BridgeTest, DisconnectsAreRaisedOnBothSides)
{
    QSignalSpy gone(&server, &BridgeServer::ClientDisconnected);
    const QByteArray token = BridgeWire::NewToken();
    server.AllowClient(9, token);
    TestBridgeClient client;
    ASSERT_EQ(client.Connect(port, 9, token), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.IsClientConnected(9); }, 2000));
    client.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return gone.count() == 1; }, 2000));
    EXPECT_EQ(gone.at(0).at(0).toInt(), 9);
    EXPECT_FALSE(server.IsClientConnected(9));

    // The first connection spent the token, so the id must be allowed again before the same client
    // can return.
    server.AllowClient(9, token);
    ASSERT_EQ(client.Connect(port, 9, token), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.IsClientConnected(9); }, 2000));
    server.DisconnectClient(9);
    EXPECT_TRUE(client.WaitForDisconnect());
}

TEST_F(BridgeTest, GarbageInsteadOfAHelloIsDropped)
{
    QTcpSocket raw;
    raw.connectToHost(QHostAddress::LocalHost, quint16(port));
    ASSERT_TRUE(raw.waitForConnected(2000));
    raw.write(QByteArray(64, 'G'));
    raw.flush();
    // Both socket ends live in this thread, so pumping lets the server read the bytes and close,
    // and lets this end notice it.
    EXPECT_TRUE(PumpUntil([&] { return raw.state() == QAbstractSocket::UnconnectedState; }, 2000));
}

TEST(BridgeWireTest, MessagesSplitAnywhereAreReassembled)
{
    const QByteArray stream = BridgeWire::EncodeMessage(BridgeWire::Command, 1.5, "hello")
                              + BridgeWire::EncodeMessage(BridgeWire::Reply, 2.0, QByteArray());
    // Both ends of the range count: cut 0 starts with an empty buffer, and a cut at the full size
    // appends nothing in the second step.
    for (int cut = 0; cut <= stream.size(); ++cut) {
        QByteArray buffer = stream.left(cut);
        std::vector<BridgeWire::Message> taken;
        BridgeWire::Message message;
        // TakeMessage removes what it returns, so the loop ends when the rest is incomplete. That
        // rest must stay in the buffer for the next append: a cut inside the second message yields
        // one message in each drain.
        auto drain = [&] {
            while (BridgeWire::TakeMessage(buffer, message) == BridgeWire::Parse::Complete)
                taken.push_back(message);
        };
        drain();
        buffer.append(stream.mid(cut));
        drain();
        ASSERT_EQ(taken.size(), 2u) << cut;
        EXPECT_EQ(taken[0].id, 1.5);
        EXPECT_EQ(taken[0].payload, QByteArray("hello"));
        EXPECT_EQ(taken[1].kind, BridgeWire::Reply);
    }
    QByteArray oversized = BridgeWire::EncodeMessage(BridgeWire::Command, 1, QByteArray(10, 'a'));
    oversized[9] = char(0x7F);      // length field far beyond the limit
    BridgeWire::Message message;
    EXPECT_EQ(BridgeWire::TakeMessage(oversized, message), BridgeWire::Parse::Malformed);
}

} // namespace
