/*
 * Binds a UDP socket and, whenever it turns readable, drains it, emitting one signal per valid
 * IPv4 datagram with a flag worked out from the adapters' addresses. A new port or bind address
 * takes effect at the next StartListening. Directly connected handlers run inside the read loop
 * and may stop the listener there.
 */
#include "platform/AnnounceListener.h"

#include "platform/NetworkAdapters.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace {
// Announces are 26 bytes; anything far larger is not one and is not worth reading whole.
constexpr qint64 MaxDatagram = 1024;
}

AnnounceListener::AnnounceListener(QObject* parent) : QObject(parent) {}

AnnounceListener::~AnnounceListener()
{
    StopListening();
}

int AnnounceListener::StartListening()
{
    StopListening();
    auto socket = std::make_unique<QUdpSocket>();
    // socket_ is set only after a successful bind, so a failure leaves the listener stopped.
    if (!socket->bind(bindAddress_, port_, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        return -1;
    connect(socket.get(), &QUdpSocket::readyRead, this, &AnnounceListener::onReadable);
    socket_ = std::move(socket);
    return 0;
}

void AnnounceListener::StopListening()
{
    if (!socket_)
        return;
    socket_->disconnect(this);
    socket_->close();
    // Deferred, because a handler may get here while this socket is still emitting readyRead.
    socket_.release()->deleteLater();
}

bool AnnounceListener::IsListening() const
{
    return socket_ && socket_->state() == QAbstractSocket::BoundState;
}

quint16 AnnounceListener::Port() const
{
    return socket_ ? socket_->localPort() : 0;
}

int AnnounceListener::ReachabilityFlag(const QHostAddress& sender)
{
    bool isV4 = false;
    const QHostAddress v4(sender.toIPv4Address(&isV4));
    if (!isV4)
        return 0;
    if (v4.isLoopback())
        return 1;
    for (const NetworkAdapters::Address& own : NetworkAdapters::UpAddresses())
        if (own.ip.protocol() == QAbstractSocket::IPv4Protocol && v4.isInSubnet(own.ip, own.prefixLength))
            return 1;
    return 0;
}

void AnnounceListener::onReadable()
{
    // Checked on each pass, since a handler may have emptied socket_.
    while (socket_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram(MaxDatagram);
        if (!datagram.isValid())
            continue;
        bool isV4 = false;
        const QHostAddress sender(datagram.senderAddress().toIPv4Address(&isV4));
        if (!isV4)
            continue;
        emit DeviceAnnounce(sender.toString(), datagram.data(), ReachabilityFlag(sender));
    }
}
