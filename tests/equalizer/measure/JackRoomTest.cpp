// The measuring tests' room itself: ended, it closes its client before its server ends, so the
// server ends at once on its own signal and gives its place in JACK's machine-wide registry back
// (a killed server keeps its place, and eight such places stop every JACK server on the machine).
#include "JackRoom.h"

#include <gtest/gtest.h>

TEST(JackRoomTest, EndedRoomLetsItsServerEndAtOnceOnItsOwnSignal)
{
    JackRoom room;
    QString why;
    ASSERT_TRUE(room.Start({1.0, 0.5}, &why)) << why.toStdString();
    ASSERT_TRUE(room.ReplaceRoom({0.25}, &why)) << why.toStdString();   // the room alone ended and started
    room.Stop();
    EXPECT_TRUE(room.ServerEndedItself());
    // the server waited for no client that had gone without closing
    EXPECT_FALSE(room.ServerLog().contains(QStringLiteral("wait error"))) << room.ServerLog().toStdString();
    EXPECT_FALSE(room.ServerLog().contains(QStringLiteral("cannot be removed"))) << room.ServerLog().toStdString();
}

// Rooms of parallel test programs live at once, each on its own server; JACK keys a client's
// socket by the client's name alone, so two live rooms never share a name.
TEST(JackRoomTest, RoomsLiveAtOnceUnderNamesOfTheirOwn)
{
    JackRoom first, second;
    QString why;
    ASSERT_TRUE(first.Start({1.0}, &why)) << why.toStdString();
    ASSERT_TRUE(second.Start({0.5}, &why)) << why.toStdString();
    EXPECT_NE(first.Device(), second.Device());
    EXPECT_TRUE(first.Device().startsWith(QStringLiteral("room")));
}

// A killed server keeps its place in JACK's machine-wide registry (eight places, every user's
// servers together); the room gives such places back before it gives up a start.
TEST(JackRoomTest, AKilledServersPlaceIsGivenBack)
{
    const QString name = QStringLiteral("qta-killed-%1").arg(QCoreApplication::applicationPid());
    QProcess server;
    server.setProcessChannelMode(QProcess::MergedChannels);
    server.start(QStringLiteral("jackd"), {"-n", name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024"});
    ASSERT_TRUE(server.waitForStarted(5000));
    // the turn keeps the rooms of parallel test programs from giving the place back first
    JackRoom::ReclaimTurn turn;
    const QDeadlineTimer deadline(20000);
    while (!JackRoom::EndedServers().contains(name) && server.state() == QProcess::Running && !deadline.hasExpired()) {
        // registered once a client can reach it; then killed, it cannot unregister
        QProcess lsp;
        lsp.start(QStringLiteral("jack_lsp"), {"-s", name});
        lsp.waitForFinished(5000);
        if (lsp.exitCode() == 0 && lsp.exitStatus() == QProcess::NormalExit) {
            ::kill(pid_t(server.processId()), SIGKILL);
            server.waitForFinished(5000);
        } else {
            QThread::msleep(50);
        }
    }
    ASSERT_TRUE(JackRoom::EndedServers().contains(name)) << QString::fromLocal8Bit(server.readAll()).toStdString();
    EXPECT_GE(JackRoom::ReclaimEndedServersInTurn(), 1);
    EXPECT_FALSE(JackRoom::EndedServers().contains(name));
}
