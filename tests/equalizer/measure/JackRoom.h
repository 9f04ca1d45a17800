// A room to measure, made of real sound-server parts: a private JACK server on the dummy back
// end (48 kHz, no realtime rights needed, no sound card reserved) and a convolver client named
// "room" that plays a known impulse response. PortAudio lists the room as a device of its JACK
// host API with one input and one output; a duplex stream on it has its output connected to the
// room's input and the room's output to its input, so what it plays comes back through the
// known response, one period later (the server runs its clients in step, so the delay is
// the same however busy the machine is). Both processes are ended by their process ids.
#pragma once

#include "platform/aeq/WavFile.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>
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
        // a name of this process's own: a server of another run cannot be taken for this one
        static int count = 0;
        server_ = QStringLiteral("qta-room-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
        for (const char* tool : {"jackd", "jconvolver", "jack_lsp"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                *why = QStringLiteral("%1 is not installed (scripts/install-deps.sh installs it)").arg(tool);
                return false;
            }
        qputenv("JACK_DEFAULT_SERVER", server_.toUtf8());
        qputenv("JACK_NO_START_SERVER", "1");
        qputenv("JACK_NO_AUDIO_RESERVATION", "1");
        if (Listed(QStringLiteral("system:playback_1"))) {
            *why = QStringLiteral("a server named %1 is running already").arg(server_);
            return false;
        }
        for (QProcess* p : {&jackd_, &room_})
            p->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });   // never outlive the test
        jackd_.setProcessChannelMode(QProcess::MergedChannels);
        jackd_.start(QStringLiteral("jackd"), {"-n", server_, "--no-realtime", "--sync", "-d", "dummy", "-r", "48000", "-p",
                                              QString::number(Period)});
        if (!jackd_.waitForStarted(5000) || !WaitForPort(QStringLiteral("system:playback_1"))) {
            *why = QStringLiteral("the JACK server did not start: ") + QString::fromLocal8Bit(jackd_.readAll());
            return false;
        }
        return StartRoom(ir, why);
    }

    // Ends the room's convolver alone and starts it again, under the same name, with another
    // response; the server and every client on it stay (a stream reaches the new room by its
    // port names the next time it starts).
    bool ReplaceRoom(const std::vector<double>& ir, QString* why)
    {
        EndProcess(room_);
        return StartRoom(ir, why);
    }

    // Ends the room, then the server, each by its process id.
    void Stop()
    {
        EndProcess(room_);
        EndProcess(jackd_);
    }

private:
    static void EndProcess(QProcess& p)
    {
        if (p.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!p.waitForFinished(15000)) {
            ::kill(pid_t(p.processId()), SIGKILL);
            p.waitForFinished(2000);
        }
    }

    bool StartRoom(const std::vector<double>& ir, QString* why)
    {
        WavFile::Audio audio;
        audio.samples = ir;
        std::string wavWhy;
        if (!WavFile::WriteFloat(dir_.filePath("room.wav").toStdString(), audio, &wavWhy)) {
            *why = QString::fromStdString(wavWhy);
            return false;
        }
        QFile config(dir_.filePath("room.conf"));
        if (!config.open(QIODevice::WriteOnly)) {
            *why = config.errorString();
            return false;
        }
        config.write(QStringLiteral("/cd %1\n/convolver/new 1 1 %2 %3\n/input/name 1 in\n/output/name 1 out\n"
                                    "/impulse/read 1 1 1.0 0 0 0 1 room.wav\n")
                         .arg(dir_.path())
                         .arg(Period)
                         .arg(std::max<size_t>(1024, ir.size()))
                         .toUtf8());
        config.close();
        room_.setProcessChannelMode(QProcess::MergedChannels);
        room_.start(QStringLiteral("jconvolver"), {"-s", server_, "-N", "room", config.fileName()});
        if (!room_.waitForStarted(5000) || !WaitForPort(QStringLiteral("room:out")) || room_.waitForFinished(0)) {
            *why = QStringLiteral("the room did not start: ") + QString::fromLocal8Bit(room_.readAll());
            return false;
        }
        return true;
    }

    bool Listed(const QString& port)
    {
        QProcess lsp;
        lsp.start(QStringLiteral("jack_lsp"), {"-s", server_});
        if (!lsp.waitForFinished(5000))
            lsp.kill();
        lsp.waitForFinished(1000);
        return QString::fromLocal8Bit(lsp.readAllStandardOutput()).split('\n').contains(port);
    }

    // Waits until the server this room started shows the port (false when that server has gone).
    bool WaitForPort(const QString& port)
    {
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (jackd_.waitForFinished(0) || jackd_.state() == QProcess::NotRunning)
                return false;
            if (Listed(port))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    QTemporaryDir dir_;
    QString server_;
    QProcess jackd_, room_;
};
