// A room to measure, made of real sound-server parts: a private JACK server on the dummy back
// end (48 kHz, no realtime rights needed, no sound card reserved) and a convolver client (named
// Device()) that plays a known impulse response. PortAudio lists the room as a device of its JACK
// host API with one input and one output; a duplex stream on it has its output connected to the
// room's input and the room's output to its input, so what it plays comes back through the
// known response, one period later (the server runs its clients in step, so the delay is
// the same however busy the machine is). Both processes are ended by their process ids.
//
// JACK keeps at most eight servers on a machine, every user's and every test program's
// together, in one registry: a server that ends normally gives its place back, one that is
// killed keeps it until a server of its name starts again, and a start over the limit fails and
// upsets the clients of the servers running. So the rooms of all test programs on the machine
// share six places, one lock file each, and a room waits for a free place before its server
// starts; the room and the server are ended so that the server closes at once (a client that
// dies without closing holds the server's end for seconds, past the time it is given); and the
// places of killed servers are given back before a server starts.
// JACK also keys a client's socket by the client's name alone, whatever its server: two
// clients of one name opening on two servers at once cross their wires. So the room and this
// process's PortAudio client are named after the place, which no other live room holds (the
// port polls, by jack_lsp, all share its one name: a poll that fails is simply made again).
#pragma once

#include "platform/aeq/WavFile.h"
#include "tests/support/EnvironmentScope.h"

#include <pa_jack.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <vector>

class JackRoom {
public:
    static constexpr int Period = 1024;

    JackRoom() = default;
    ~JackRoom() { Stop(); }
    JackRoom(const JackRoom&) = delete;
    JackRoom& operator=(const JackRoom&) = delete;

    // Starts the server and the room with the response ir; false (why says what) when either
    // does not come up. The process's own PortAudio then reaches this server.
    bool Start(const std::vector<double>& ir, QString* why)
    {
        Stop();
        // a name of this process's own: a server of another run cannot be taken for this one
        static int count = 0;
        server_ = QStringLiteral("qta-room-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
        for (const char* tool : {"jackd", "jconvolver", "jack_lsp"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                *why = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(tool);
                return false;
            }
        environment_.Set("JACK_DEFAULT_SERVER", server_.toUtf8());
        environment_.Set("JACK_NO_START_SERVER", "1");
        environment_.Set("JACK_NO_AUDIO_RESERVATION", "1");
        if (Listed(QStringLiteral("system:playback_1"))) {
            *why = QStringLiteral("a server named %1 is running already").arg(server_);
            return false;
        }
        if (!TakePlace(why))
            return false;
        static char client[16];   // PortAudio keeps the pointer; it reads the name when it starts
        std::snprintf(client, sizeof client, "qta-%c", char('A' + place_));
        PaJack_SetClientName(client);
        // never outlive the test; the room by the signal on which it closes its client
        jackd_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        room_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGINT); });
        jackd_.setProcessChannelMode(QProcess::MergedChannels);
        // places of killed servers are given back before the start, which would otherwise go
        // over the limit; a start refused all the same (a server killed meanwhile) is made again
        ReclaimEndedServers();
        QString said;
        if (!StartServer(&said) && said.contains(QStringLiteral("Too many servers")) && ReclaimEndedServers() > 0)
            StartServer(&said);
        if (jackd_.state() != QProcess::Running) {
            *why = QStringLiteral("the JACK server did not start: ") + said;
            return false;
        }
        return StartRoom(ir, why);
    }

    // Ends the room's convolver alone and starts it again, under the same name, with another
    // response; the server and every client on it stay (a stream reaches the new room by its
    // port names the next time it starts).
    bool ReplaceRoom(const std::vector<double>& ir, QString* why)
    {
        EndProcess(room_, SIGINT);
        return StartRoom(ir, why);
    }

    // Ends the room (which closes its client on SIGINT), then the server, each by its process
    // id, gives the place back and puts the environment back as it was before the start.
    void Stop()
    {
        environment_.Restore();
        FreezeServer(false);
        EndProcess(room_, SIGINT);
        const bool running = jackd_.state() != QProcess::NotRunning;
        EndProcess(jackd_, SIGTERM);
        if (running) {
            serverLog_ = QString::fromLocal8Bit(jackd_.readAll());
            serverEndedItself_ = jackd_.exitStatus() == QProcess::NormalExit && jackd_.exitCode() == 0;
        }
        if (killed_) {
            killed_ = false;
            ReclaimEndedServers();
        }
        // a client its server dropped (one that hung) leaves its semaphore behind
        if (!server_.isEmpty())
            RemoveSemaphoresOf(server_);
        if (placeLock_ >= 0)
            ::close(placeLock_);
        placeLock_ = -1;
        dir_.reset();
    }

    // Kills the server alone, by its process id, as a crash would end it: every client on it
    // loses it at once. Stop then gives its registry place back.
    void KillServer()
    {
        if (jackd_.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(jackd_.processId()), SIGKILL);
        jackd_.waitForFinished(5000);
        killed_ = true;
    }
    // Holds the server still (SIGSTOP), as a server that hangs, or lets it go on (SIGCONT).
    void FreezeServer(bool frozen)
    {
        if (jackd_.state() != QProcess::NotRunning)
            ::kill(pid_t(jackd_.processId()), frozen ? SIGSTOP : SIGCONT);
    }
    // Starts the server again under its name (the room stays gone); false when it does not come up.
    bool RestartServer()
    {
        QString said;
        return StartServer(&said);
    }

    static constexpr int Places = 6;
    // The room's JACK client, which PortAudio lists as a device, and a channel of it as the
    // sound-card lists name it (the room must have started).
    QString Device() const { return QStringLiteral("room-%1").arg(QChar(char('A' + place_))); }
    QString Channel(int n = 1) const { return Device() + QLatin1Char(' ') + QString::number(n); }
    // What the last server stopped said, and whether it ended on its own signal (not killed).
    const QString& ServerLog() const { return serverLog_; }
    bool ServerEndedItself() const { return serverEndedItself_; }

private:
    static void EndProcess(QProcess& p, int signal)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), signal);
        if (!p.waitForFinished(15000)) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(2000);
        }
    }

    bool StartServer(QString* said)
    {
        jackd_.start(QStringLiteral("jackd"), {"-n", server_, "--no-realtime", "--sync", "-d", "dummy", "-r", "48000", "-p",
                                              QString::number(Period)});
        if (jackd_.waitForStarted(5000) && WaitForPort(QStringLiteral("system:playback_1")))
            return true;
        EndProcess(jackd_, SIGTERM);
        *said = QString::fromLocal8Bit(jackd_.readAll());
        return false;
    }

    // The clients' semaphores of a server that has ended ("jack_sem.<user>_<server>_<client>").
    static void RemoveSemaphoresOf(const QString& server)
    {
        const QString infix = QStringLiteral("_%1_").arg(server);
        QDir shm(QStringLiteral("/dev/shm"));
        for (const QString& name : shm.entryList({QStringLiteral("jack_sem.*")}, QDir::Files | QDir::System))
            if (name.contains(infix))
                shm.remove(name);
    }

    // A lock file every user's rooms share: opened for reading, which a lock needs no more than
    // and which a file another user made (with that user's file mask) still allows.
    static int OpenLock(const char* path) { return ::open(path, O_RDONLY | O_CREAT | O_CLOEXEC, 0666); }

public:
    // Gives back the registry places that servers of this user which were killed still hold,
    // the way JACK takes one back: a server of the same name starts and ends. The number of
    // places given back.
    static int ReclaimEndedServers()
    {
        ReclaimTurn turn;
        return ReclaimEndedServersInTurn();
    }

    // One process at a time gives places back: two starting the same name, or one starting a
    // name another has just given back, would take a fresh place.
    class ReclaimTurn {
    public:
        ReclaimTurn() : fd_(OpenLock("/dev/shm/qta-jack-reclaim.lock"))
        {
            if (fd_ >= 0)
                ::flock(fd_, LOCK_EX);
        }
        ~ReclaimTurn()
        {
            if (fd_ >= 0)
                ::close(fd_);
        }
        ReclaimTurn(const ReclaimTurn&) = delete;
        ReclaimTurn& operator=(const ReclaimTurn&) = delete;

    private:
        int fd_;
    };
    // ReclaimEndedServers for a caller that holds the turn.
    static int ReclaimEndedServersInTurn()
    {
        int reclaimed = 0;
        for (const QString& ended : EndedServers()) {
            QProcess server;
            server.setProcessChannelMode(QProcess::MergedChannels);
            server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
            server.start(QStringLiteral("jackd"), {"-n", ended, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "1024"});
            const QDeadlineTimer deadline(10000);
            bool up = false;
            while (server.waitForStarted(5000) && !server.waitForFinished(0)
                   && !(up = ListedOn(ended, QStringLiteral("system:playback_1"))) && !deadline.hasExpired())
                QThread::msleep(50);
            EndProcess(server, SIGTERM);
            reclaimed += up ? 1 : 0;
        }
        return reclaimed;
    }

    // The servers of this user whose place in JACK's registry outlived their process. The
    // registry is read as JACK lays it out (a header of 24 bytes, then eight entries of a
    // process id and a name "jack-<user>:<server>:", 264 bytes each); anything else reads as
    // no entry.
    static QStringList EndedServers()
    {
        constexpr int header = 24, entry = 264, entries = 8;
        QFile registry(QStringLiteral("/dev/shm/jack-shm-registry"));
        if (!registry.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = registry.read(header + entries * entry);
        if (bytes.size() < header + entries * entry || !bytes.startsWith("KCAJ"))
            return {};
        const QByteArray prefix = "jack-" + QByteArray::number(::getuid()) + ':';
        QStringList ended;
        for (int k = 0; k < entries; ++k) {
            const char* at = bytes.constData() + header + k * entry;
            pid_t pid;
            std::memcpy(&pid, at, sizeof pid);
            const QByteArray name(at + 4, int(qstrnlen(at + 4, entry - 4)));
            if (pid > 0 && ::kill(pid, 0) != 0 && errno == ESRCH && name.startsWith(prefix) && name.endsWith(':'))
                ended << QString::fromLocal8Bit(name.mid(prefix.size()).chopped(1));
        }
        return ended;
    }

private:
    // Takes one of the machine's places for a room (a lock file in the folder of JACK's
    // registry and sockets, held until Stop), waiting up to four minutes for one to come free.
    bool TakePlace(QString* why)
    {
        const QDeadlineTimer deadline(240000);
        for (;;) {
            for (int k = 0; k < Places; ++k) {
                const QByteArray path = QStringLiteral("/dev/shm/qta-jack-room-%1.lock").arg(k).toLocal8Bit();
                const int fd = OpenLock(path.constData());
                if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                    placeLock_ = fd;
                    place_ = k;
                    return true;
                }
                if (fd >= 0)
                    ::close(fd);
            }
            if (deadline.hasExpired()) {
                *why = QStringLiteral("no place for a JACK server came free in four minutes (/dev/shm/qta-jack-room-*.lock)");
                return false;
            }
            QThread::msleep(200);
        }
    }

    bool StartRoom(const std::vector<double>& ir, QString* why)
    {
        if (!dir_)
            dir_ = std::make_unique<QTemporaryDir>();
        WavFile::Audio audio;
        audio.samples = ir;
        std::string wavWhy;
        if (!WavFile::WriteFloat(dir_->filePath("room.wav").toStdString(), audio, &wavWhy)) {
            *why = QString::fromStdString(wavWhy);
            return false;
        }
        QFile config(dir_->filePath("room.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            *why = config.errorString();
            return false;
        }
        config.write(QStringLiteral("/cd %1\n/convolver/new 1 1 %2 %3\n/input/name 1 in\n/output/name 1 out\n"
                                    "/impulse/read 1 1 1.0 0 0 0 1 room.wav\n")
                         .arg(dir_->path())
                         .arg(Period)
                         .arg(std::max<size_t>(1024, ir.size()))
                         .toUtf8());
        config.close();
        room_.setProcessChannelMode(QProcess::MergedChannels);
        // A convolver that ends by itself, without a word, while its server runs (seen once in
        // some hundred starts on a loaded machine) is started once more.
        QString said;
        for (int attempt = 0; attempt < 2; ++attempt) {
            QElapsedTimer clock;
            clock.start();
            room_.start(QStringLiteral("jconvolver"), {"-s", server_, "-N", Device(), config.fileName()});
            if (room_.waitForStarted(5000) && WaitForPort(Device() + QStringLiteral(":out"), &room_) && !room_.waitForFinished(0))
                return true;
            const bool ended = room_.state() == QProcess::NotRunning;
            EndProcess(room_, SIGINT);
            said += QStringLiteral("%1 s, the room %2 (exit %3%4), the server %5: %6\n")
                        .arg(clock.elapsed() / 1000.0)
                        .arg(ended ? "ended" : "runs")
                        .arg(room_.exitCode())
                        .arg(room_.exitStatus() == QProcess::CrashExit ? ", killed" : "")
                        .arg(jackd_.state() == QProcess::Running ? "runs" : "ended")
                        .arg(QString::fromLocal8Bit(room_.readAll()));
            if (!ended || jackd_.state() != QProcess::Running)
                break;
        }
        *why = QStringLiteral("the room did not start: ") + said + QStringLiteral("server: ") + QString::fromLocal8Bit(jackd_.readAll());
        return false;
    }

    bool Listed(const QString& port) { return ListedOn(server_, port); }
    static bool ListedOn(const QString& server, const QString& port)
    {
        QProcess lsp;
        lsp.start(QStringLiteral("jack_lsp"), {"-s", server});
        if (!lsp.waitForFinished(5000))
            lsp.kill();
        lsp.waitForFinished(1000);
        return QString::fromLocal8Bit(lsp.readAllStandardOutput()).split('\n').contains(port);
    }

    // Waits until the server this room started shows the port (false when that server, or the
    // client that makes the port, has gone).
    bool WaitForPort(const QString& port, QProcess* client = nullptr)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            for (QProcess* p : {&jackd_, client})
                if (p && (p->waitForFinished(0) || p->state() == QProcess::NotRunning))
                    return false;
            if (Listed(port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    std::unique_ptr<QTemporaryDir> dir_;   // the room's response and settings, while it runs
    EnvironmentScope environment_;   // reaches this server
    QString server_;
    QProcess jackd_, room_;
    int placeLock_ = -1, place_ = 0;
    bool killed_ = false;
    QString serverLog_;
    bool serverEndedItself_ = false;
};
