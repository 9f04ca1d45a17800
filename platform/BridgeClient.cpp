/*
 * Opens the loopback connection, does the hello exchange synchronously and then hands the socket
 * to a shared Peer, which does the framing. From then on onReadable parses what arrives and,
 * outside a Receive, raises queued commands as signals; Send, Receive and Reply work on the same
 * Peer. They hold their own copy of peer_, because a handler that runs meanwhile may call
 * Disconnect. Receive belongs after a Send on the same connection.
 */
#include "platform/BridgeClient.h"

#include "platform/AppPaths.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpSocket>

using namespace BridgeWire;

BridgeClient::BridgeClient(QObject* parent) : QObject(parent) {}

BridgeClient::~BridgeClient()
{
    // Signals are cut first: abort can raise disconnected, and onGone must not run on a client
    // that is being destroyed.
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
    }
}

void BridgeClient::SetToken(const QByteArray& token)
{
    token_ = token;
}

void BridgeClient::SetTokenFile(const QString& path)
{
    tokenFile_ = path;
}

QByteArray BridgeClient::tokenFor(int clientId) const
{
    if (!token_.isEmpty())
        return token_;
    // The file is read at the time of connecting. One that cannot be opened yields an empty token,
    // and the hello is still sent with it.
    const QString path = tokenFile_.isEmpty() ? AppPaths::Resolve(TokenProgramPath(clientId)) : tokenFile_;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(MaxTokenLength).trimmed();
}

int BridgeClient::Connect(int port, int clientId, int timeoutMs)
{
    if (IsConnected())
        return Ok;
    // A dropped or broken connection may have left its socket and peer behind; they go before new
    // ones are made.
    Disconnect();
    if (port <= 0 || port > 65535)
        return NotConnected;
    // One deadline covers both steps: of 3000 ms, a connect that takes 1000 leaves 2000 for the
    // server's answer.
    QDeadlineTimer deadline(timeoutMs);
    socket_ = new QTcpSocket(this);
    socket_->connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!socket_->waitForConnected(int(deadline.remainingTime()))) {
        Disconnect();
        return NotConnected;
    }
    socket_->write(EncodeHello(clientId, tokenFor(clientId)));
    socket_->flush();
    QByteArray input;
    while (input.isEmpty()) {
        if (deadline.hasExpired() || !socket_->waitForReadyRead(int(deadline.remainingTime()))) {
            // Read before Disconnect clears socket_. A server that closes without an answer byte
            // counts as Refused, silence on an open connection as TimedOut.
            const bool refused = socket_->state() != QAbstractSocket::ConnectedState;
            Disconnect();
            return refused ? Refused : TimedOut;
        }
        input = socket_->readAll();
    }
    if (quint8(input[0]) != HelloAccepted) {
        Disconnect();
        return Refused;
    }
    peer_ = std::make_shared<Peer>(socket_);
    // A request may wait up to replyTimeoutMs for the control program: the program's windows keep
    // painting meanwhile.
    peer_->setEventsRunDuringWaits(true);
    // Bytes behind the answer byte already belong to the message stream. No new readyRead
    // announces them, hence the queued onReadable below.
    peer_->appendInput(input.mid(1));
    connect(socket_, &QTcpSocket::readyRead, this, &BridgeClient::onReadable);
    connect(socket_, &QTcpSocket::disconnected, this, &BridgeClient::onGone);
    if (input.size() > 1)
        QMetaObject::invokeMethod(this, &BridgeClient::onReadable, Qt::QueuedConnection);
    return Ok;
}

bool BridgeClient::IsConnected() const
{
    return peer_ && peer_->isOpen();
}

int BridgeClient::Send(const QByteArray& bytes)
{
    const auto p = peer_;
    if (!p || !p->isOpen())
        return NotConnected;
    return p->sendCommand(bytes);
}

int BridgeClient::Receive(QByteArray& buffer)
{
    const auto p = peer_;
    if (!p || !p->isOpen())
        return NotConnected;
    QByteArray reply;
    // The socket's readyRead may fire inside the wait; it only reads then.
    waiting_ = true;
    const int result = p->waitReply(reply, replyTimeoutMs_);
    waiting_ = false;
    if (result == BadMessage) {
        Disconnect();
        QMetaObject::invokeMethod(this, [this] { emit ServerDisconnected(); }, Qt::QueuedConnection);
        return result;
    }
    // Commands parsed during the wait were held back; the queued call raises them once the caller
    // has its result.
    if (p->hasCommand())
        QMetaObject::invokeMethod(this, &BridgeClient::onReadable, Qt::QueuedConnection);
    if (result != Ok)
        return result;
    // On a length mismatch the common part is still copied: a 6-byte reply to a 10-byte buffer
    // fills 6 bytes, leaves 4 as they were and returns WrongLength.
    const int expected = int(buffer.size());
    std::copy_n(reply.constData(), std::min(expected, int(reply.size())), buffer.data());
    return reply.size() == expected ? Ok : WrongLength;
}

int BridgeClient::Reply(const QByteArray& bytes)
{
    const auto p = peer_;
    if (!p || !p->isOpen())
        return NotConnected;
    return p->sendReply(bytes);
}

void BridgeClient::Disconnect()
{
    peer_.reset();
    if (!socket_)
        return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    // Cut before abort so that onGone does not run for a deliberate disconnect; deletion is
    // deferred because the call may come from one of the socket's own signals.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void BridgeClient::onReadable()
{
    const auto p = peer_;
    if (!p)
        return;
    if (!p->pump()) {
        if (waiting_)
            return;      // Receive sees the broken stream and ends the connection
        Disconnect();
        emit ServerDisconnected();
        return;
    }
    if (!waiting_)
        dispatch();
}

void BridgeClient::dispatch()
{
    // A handler that runs the event loop can lead back here. The inner call returns, and the outer
    // loop takes the new command after the current handler.
    if (dispatching_)
        return;
    dispatching_ = true;
    // peer_ is read again on each turn, since a handler may have disconnected or connected anew.
    for (auto p = peer_; p && p->hasCommand(); p = peer_) {
        Message message = p->takeCommand();
        emit ServerCommandReceived(message.id, message.payload);
    }
    dispatching_ = false;
}

void BridgeClient::onGone()
{
    if (!peer_)
        return;
    Disconnect();
    // Raised from the event loop, never in the middle of a blocking exchange.
    QMetaObject::invokeMethod(this, [this] { emit ServerDisconnected(); }, Qt::QueuedConnection);
}
