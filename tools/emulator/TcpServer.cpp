#include "tools/emulator/TcpServer.h"

#include <QTcpSocket>

namespace Emulator {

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
        auto write = [socket](const QByteArray& bytes) { socket->write(bytes); };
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
