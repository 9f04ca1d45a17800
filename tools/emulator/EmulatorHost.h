// Runs emulated amplifiers on a thread of their own, with its own event loop: the program's
// device transaction blocks the thread it runs on while it waits for a reply, so an amplifier
// served from that same thread could never answer.
//
//     Emulator::EmulatorHost host;
//     auto amp = std::make_shared<Emulator::Amplifier>(Emulator::Amplifier::Options{.model = 35});
//     host.ServeTcp(amp, "127.0.0.5");             // or: QString path = host.ServePty(amp);
//     ... amp->Frames(), amp->ReadMemory(0, 192), amp->SetFaults({.silent = true}) ...
#pragma once

#include "amp/DeviceLink.h"
#include "tools/emulator/Amplifier.h"

#include <QAbstractSocket>

#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <vector>

namespace Emulator {

class TcpServer;
class PtyServer;

class EmulatorHost {
public:
    EmulatorHost();
    ~EmulatorHost();
    EmulatorHost(const EmulatorHost&) = delete;
    EmulatorHost& operator=(const EmulatorHost&) = delete;

    // Why an address could not be served: the socket error and its text ("The address is
    // protected" when a port below 1024 needs rights the process lacks).
    struct ServeError {
        QAbstractSocket::SocketError error = QAbstractSocket::UnknownSocketError;
        QString text;
        bool InUse() const { return error == QAbstractSocket::AddressInUseError; }
    };

    // Serves amp on address:port (port 0: any free port; by default the device port,
    // DeviceLink::TcpPort); the port bound, -1 when the address cannot be bound (why, in *why).
    int ServeTcp(const std::shared_ptr<Amplifier>& amp, const QString& address, quint16 port = quint16(DeviceLink::TcpPort()),
                 ServeError* why = nullptr);
    // A loopback address picked at random, 127.a.b.c with c from 2 (RandomLoopbackNetwork gives
    // "127.a.b."): test and benchmark programs running side by side serve their amplifiers at the
    // same port, so each picks its own addresses and seldom meets another.
    static QString RandomLoopback();
    static QString RandomLoopbackNetwork();
    // Serves amp at port on a random loopback address, another one while the one picked is in use;
    // the address, or empty when none could be served (why, in *why: an address in use every time,
    // or a refusal that every address would get, such as a port that needs rights).
    QString ServeTcpOnLoopback(const std::shared_ptr<Amplifier>& amp, quint16 port = quint16(DeviceLink::TcpPort()),
                               ServeError* why = nullptr);
    // Serves amp on a new pseudo-terminal; its device path, empty on failure. A paced terminal
    // runs at the speed the program sets on it, as a serial line does (PtyServer.h).
    QString ServePty(const std::shared_ptr<Amplifier>& amp, bool paced = false);
    // Closes every server and link of amp: as if its cable were pulled.
    void Stop(const std::shared_ptr<Amplifier>& amp);
    void StopAll();

private:
    void RunOnThread(const std::function<void()>& fn);

    QThread thread_;
    QObject* context_ = nullptr;                    // lives on thread_
    std::vector<std::unique_ptr<TcpServer>> tcp_;   // touched on thread_ only
    std::vector<std::unique_ptr<PtyServer>> pty_;
};

} // namespace Emulator
