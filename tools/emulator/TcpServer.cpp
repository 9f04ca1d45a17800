#include "tools/emulator/TcpServer.h"

#include <QTcpSocket>

#include <algorithm>
#include <sys/socket.h>

namespace Emulator {

namespace {

// A reply goes straight to the socket when nothing waits before it: QTcpSocket's own write path
// arms its write notifier and sends from the next turn of the event loop, a turn that polls
// every amplifier's sockets, once per exchange. What the socket does not take at once goes the
// usual way, behind what went.
void Send(QTcpSocket& socket, const QByteArray& bytes)
{
    qsizetype sent = 0;
    if (socket.bytesToWrite() == 0 && socket.state() == QAbstractSocket::ConnectedState) {
        const ssize_t n = ::send(int(socket.socketDescriptor()), bytes.constData(), size_t(bytes.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        sent = std::max<ssize_t>(n, 0);
    }
    if (sent < bytes.size())
        socket.write(bytes.constData() + sent, bytes.size() - sent);
}

} // namespace

TcpServer::TcpServer(std::shared_ptr<Amplifier> amp) : amp_(std::move(amp))
{
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { Accept(); });
}

TcpServer::~TcpServer()
{
    Close();
}

bool TcpServer::Listen(const QHostAddress& address, quint16 port)
{
    return server_.listen(address, port);
}

void TcpServer::Accept()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        auto write = [socket](const QByteArray& bytes) { Send(*socket, bytes); };
        auto drop = [socket] { QMetaObject::invokeMethod(socket, [socket] { socket->abort(); }, Qt::QueuedConnection); };
        links_[socket] = std::make_unique<LinkSession>(amp_, write, drop);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const auto it = links_.find(socket);
            if (it != links_.end())
                it->second->Received(socket->readAll());
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            links_.erase(socket);
            socket->deleteLater();
        });
    }
}

void TcpServer::Close()
{
    server_.close();
    auto links = std::move(links_);
    links_.clear();
    for (auto& [socket, session] : links) {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        delete socket;
    }
}

} // namespace Emulator
