/*
 * Owns the thread on which emulated amplifiers are served and does the work on their servers
 * there. Public calls pass a function to RunOnThread, wait until it has run and collect the result
 * through captured references. A server that opened successfully stays in its list until Stop,
 * StopAll or the destructor removes it.
 */
#include "tools/emulator/EmulatorHost.h"

#include "tools/emulator/PtyServer.h"
#include "tools/emulator/TcpServer.h"

#include <QRandomGenerator>

namespace Emulator {

EmulatorHost::EmulatorHost()
{
    thread_.setObjectName(QStringLiteral("AmpEmulator"));
    context_ = new QObject;
    // Calls queued to this object run on the thread it belongs to, which is what RunOnThread
    // relies on.
    context_->moveToThread(&thread_);
    thread_.start();
}

EmulatorHost::~EmulatorHost()
{
    // The servers and the context are destroyed on their own thread while its event loop still
    // runs. After quit nothing would deliver this call, and the blocking wait would not end.
    RunOnThread([this] {
        tcp_.clear();
        pty_.clear();
        delete context_;
        context_ = nullptr;
    });
    thread_.quit();
    thread_.wait();
}

// Must not be called from thread_ itself, where waiting for its own queue would deadlock. The wait
// also keeps the caller's captured locals alive while fn uses them.
void EmulatorHost::RunOnThread(const std::function<void()>& fn)
{
    QMetaObject::invokeMethod(context_, fn, Qt::BlockingQueuedConnection);
}

QString EmulatorHost::RandomLoopbackNetwork()
{
    auto* random = QRandomGenerator::global();
    // The upper bounds are exclusive: the second number is 1 to 254, the third 0 to 255.
    return QStringLiteral("127.%1.%2.").arg(random->bounded(1, 255)).arg(random->bounded(0, 256));
}

QString EmulatorHost::RandomLoopback()
{
    return RandomLoopbackNetwork() + QString::number(QRandomGenerator::global()->bounded(2, 255));
}

QString EmulatorHost::ServeTcpOnLoopback(const std::shared_ptr<Amplifier>& amp, quint16 port, ServeError* why)
{
    ServeError error;
    for (int attempt = 0; attempt < 50; ++attempt) {
        const QString address = RandomLoopback();
        if (ServeTcp(amp, address, port, &error) > 0)
            return address;
        // Only an address in use is worth another pick; other errors end the search at once. On
        // success *why is left untouched.
        if (!error.InUse())
            break;
    }
    if (why)
        *why = error;
    return {};
}

int EmulatorHost::ServeTcp(const std::shared_ptr<Amplifier>& amp, const QString& address, quint16 port, ServeError* why)
{
    int bound = -1;
    ServeError error;
    RunOnThread([&] {
        auto server = std::make_unique<TcpServer>(amp);
        if (server->Listen(QHostAddress(address), port)) {
            bound = server->Port();
            tcp_.push_back(std::move(server));
        } else {
            // The error is copied out here because the server that failed is destroyed at the end
            // of this function.
            error = {server->Error(), server->ErrorText()};
        }
    });
    if (why)
        *why = error;
    return bound;
}

QString EmulatorHost::ServePty(const std::shared_ptr<Amplifier>& amp, bool paced)
{
    QString path;
    RunOnThread([&] {
        auto server = std::make_unique<PtyServer>(amp, paced);
        path = server->Open();
        if (!path.isEmpty())
            pty_.push_back(std::move(server));
    });
    return path;
}

void EmulatorHost::Stop(const std::shared_ptr<Amplifier>& amp)
{
    RunOnThread([&] {
        std::erase_if(tcp_, [&](const auto& server) { return server->Amp() == amp; });
        std::erase_if(pty_, [&](const auto& server) { return server->Amp() == amp; });
    });
}

void EmulatorHost::StopAll()
{
    RunOnThread([this] {
        tcp_.clear();
        pty_.clear();
    });
}

} // namespace Emulator
