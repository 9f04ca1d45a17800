#include "platform/BridgeServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QPointer>
#include <QTimer>

#include <algorithm>

using namespace BridgeWire;

namespace {
// Connections that have not said hello yet are bounded, but a new one is never turned away for
// that: the oldest idle one goes instead. Any local process can open connections; the launched
// equalizer's hello comes at once, so it is never the oldest idle one for long, and idle ones
// die after the handshake time-out anyway.
constexpr int PendingLimit = 32;
}

BridgeServer::BridgeServer(QObject* parent) : QObject(parent) {}

BridgeServer::~BridgeServer()
{
    Close();
}

int BridgeServer::Init(int clients)
{
    Close();
    if (clients < 2)
        return 0;
    peers_.assign(size_t(clients), nullptr);
    allowed_.assign(size_t(clients), QByteArray());
    dispatching_.assign(size_t(clients), false);
    waiting_.assign(size_t(clients), false);
    listener_ = std::make_unique<QTcpServer>();
    // Loopback only: the auto-equalizer runs on this machine and nothing else may reach it.
    if (!listener_->listen(QHostAddress::LocalHost, 0)) {
        listener_.reset();
        return 0;
    }
    connect(listener_.get(), &QTcpServer::newConnection, this, &BridgeServer::onNewConnection);
    return listener_->serverPort();
}

int BridgeServer::Port() const
{
    return listener_ ? listener_->serverPort() : 0;
}

void BridgeServer::Close()
{
    for (size_t id = 0; id < peers_.size(); ++id)
        DisconnectClient(int(id));
    for (const Pending& pending : pending_) {
        pending.socket->disconnect(this);
        pending.socket->abort();
        pending.socket->deleteLater();
    }
    pending_.clear();
    if (listener_) {
        listener_->close();
        listener_.release()->deleteLater();   // its sockets may still be on the stack
    }
}

void BridgeServer::AllowClient(int clientId, const QByteArray& token)
{
    if (clientId > 0 && size_t(clientId) < allowed_.size())
        allowed_[size_t(clientId)] = token.left(MaxTokenLength);
}

void BridgeServer::RevokeClient(int clientId)
{
    AllowClient(clientId, QByteArray());
}

std::shared_ptr<Peer> BridgeServer::peer(int clientId) const
{
    if (clientId < 0 || size_t(clientId) >= peers_.size())
        return nullptr;
    return peers_[size_t(clientId)];
}

bool BridgeServer::IsClientConnected(int clientId) const
{
    const auto p = peer(clientId);
    return p && p->isOpen();
}

void BridgeServer::onNewConnection()
{
    while (listener_ && listener_->hasPendingConnections()) {
        QTcpSocket* socket = listener_->nextPendingConnection();
        if (int(pending_.size()) >= PendingLimit) {
            const auto idle = std::find_if(pending_.begin(), pending_.end(), [](const Pending& p) { return p.input.isEmpty(); });
            dropPending((idle != pending_.end() ? *idle : pending_.front()).socket);
        }
        pending_.push_back({socket, QByteArray()});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onPendingReadable(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { dropPending(socket); });
        // Tied to both: bound to the server (it goes with it) and holding the socket weakly (a
        // socket gone by then is not touched).
        QTimer::singleShot(handshakeTimeoutMs_, this, [this, socket = QPointer<QTcpSocket>(socket)] {
            if (socket)
                dropPending(socket);
        });
    }
}

void BridgeServer::dropPending(QTcpSocket* socket)
{
    auto it = std::find_if(pending_.begin(), pending_.end(), [socket](const Pending& p) { return p.socket == socket; });
    if (it == pending_.end())
        return;
    pending_.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void BridgeServer::onPendingReadable(QTcpSocket* socket)
{
    auto it = std::find_if(pending_.begin(), pending_.end(), [socket](const Pending& p) { return p.socket == socket; });
    if (it == pending_.end())
        return;
    it->input.append(socket->readAll());
    int clientId = 0;
    QByteArray token;
    const Parse parse = TakeHello(it->input, clientId, token);
    if (parse == Parse::Incomplete)
        return;
    QByteArray leftover = it->input;
    const bool valid = parse == Parse::Complete && clientId > 0 && size_t(clientId) < allowed_.size()
                       && !allowed_[size_t(clientId)].isEmpty()
                       && TokensEqual(allowed_[size_t(clientId)], token) && !IsClientConnected(clientId);
    if (!valid) {
        socket->write(QByteArray(1, char(HelloRefused)));
        socket->flush();
        socket->waitForBytesWritten(200);
        dropPending(socket);
        return;
    }
    pending_.erase(it);
    socket->disconnect(this);
    // A token opens one connection: a copy of it is worth nothing afterwards.
    allowed_[size_t(clientId)].clear();
    auto p = std::make_shared<Peer>(socket);
    p->appendInput(leftover);
    peers_[size_t(clientId)] = p;
    connect(socket, &QTcpSocket::readyRead, this, [this, clientId] { onClientReadable(clientId); });
    connect(socket, &QTcpSocket::disconnected, this, [this, clientId, socket] { onClientGone(clientId, socket); });
    socket->write(QByteArray(1, char(HelloAccepted)));
    socket->flush();
    emit ClientConnected(clientId);
    if (!leftover.isEmpty())
        scheduleDispatch(clientId);
}

void BridgeServer::onClientReadable(int clientId)
{
    const auto p = peer(clientId);
    if (!p)
        return;
    if (!p->pump()) {
        if (!waiting_[size_t(clientId)])
            DisconnectClient(clientId);
        return;
    }
    if (!waiting_[size_t(clientId)])
        dispatch(clientId);
}

void BridgeServer::dispatch(int clientId)
{
    if (clientId < 0 || size_t(clientId) >= dispatching_.size() || dispatching_[size_t(clientId)])
        return;
    dispatching_[size_t(clientId)] = true;
    for (auto p = peer(clientId); p && p->hasCommand(); p = peer(clientId)) {
        Message message = p->takeCommand();
        emit ClientCommandReceived(clientId, message.id, message.payload);
    }
    if (size_t(clientId) < dispatching_.size())
        dispatching_[size_t(clientId)] = false;
}

void BridgeServer::scheduleDispatch(int clientId)
{
    QMetaObject::invokeMethod(this, [this, clientId] { onClientReadable(clientId); }, Qt::QueuedConnection);
}

void BridgeServer::onClientGone(int clientId, QTcpSocket* socket)
{
    const auto p = peer(clientId);
    if (!p || p->socket() != socket)
        return;
    peers_[size_t(clientId)].reset();
    socket->disconnect(this);
    socket->deleteLater();
    // Raised from the event loop: a disconnect noticed inside a blocking wait must not run the
    // handlers in the middle of the caller's exchange.
    QMetaObject::invokeMethod(this, [this, clientId] { emit ClientDisconnected(clientId); }, Qt::QueuedConnection);
}

void BridgeServer::DisconnectClient(int clientId)
{
    const auto p = peer(clientId);
    if (!p)
        return;
    QTcpSocket* socket = p->socket();
    if (!socket) {
        peers_[size_t(clientId)].reset();
        return;
    }
    if (socket->state() == QAbstractSocket::UnconnectedState)
        onClientGone(clientId, socket);
    else
        socket->abort();   // raises disconnected, which ends in onClientGone
    if (peer(clientId) == p)
        onClientGone(clientId, socket);
}

int BridgeServer::SendToClient(int clientId, const QByteArray& bytes)
{
    const auto p = peer(clientId);
    if (!p || !p->isOpen())
        return NotConnected;
    return p->sendCommand(bytes);
}

int BridgeServer::ReceiveFromClient(int clientId, QByteArray& buffer)
{
    const auto p = peer(clientId);
    if (!p || !p->isOpen())
        return NotConnected;
    QByteArray reply;
    // The socket's readyRead may fire inside the wait; it only reads then.
    waiting_[size_t(clientId)] = true;
    const int result = p->waitReply(reply, replyTimeoutMs_, true);
    waiting_[size_t(clientId)] = false;
    if (result == BadMessage)
        DisconnectClient(clientId);
    else if (p->hasCommand())
        scheduleDispatch(clientId);
    if (result != Ok)
        return result;
    const int expected = int(buffer.size());
    std::copy_n(reply.constData(), std::min(expected, int(reply.size())), buffer.data());
    return reply.size() == expected ? Ok : WrongLength;
}

int BridgeServer::ReplyToClient(int clientId, const QByteArray& bytes)
{
    const auto p = peer(clientId);
    if (!p || !p->isOpen())
        return NotConnected;
    return p->sendReply(bytes);
}
