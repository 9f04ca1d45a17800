/*
 * Builds an amplifier's announce packet and sends it by UDP to a loopback address, at once on
 * Start and then on each timer tick. The packet is a snapshot: the timer repeats what SetPacket
 * last stored, so a changed name or model shows only after a new PacketFor and SetPacket. Until a
 * packet is set, SendOnce returns -1.
 */
#include "tools/emulator/AnnounceSender.h"

#include "amp/ModelTable.h"
#include "platform/AnnounceListener.h"
#include "tools/emulator/Amplifier.h"

#include <QUdpSocket>

QByteArray AnnounceSender::BuildPacket(uint8_t model, const std::array<uint8_t, 6>& uniqueId, const QByteArray& name16)
{
    QByteArray packet(PacketSize, '\0');
    packet[0] = char(0x60);
    packet[2] = char(model);
    for (int i = 0; i < 6; ++i)
        packet[3 + i] = char(uniqueId[size_t(i)]);
    // leftJustified pads but does not cut, hence left(16) first; "AMP" gets 13 spaces.
    const QByteArray name = name16.left(16).leftJustified(16, ' ');
    for (int i = 0; i < 16; ++i)
        packet[9 + i] = name[i];
    // Comes last because it sums all the bytes before it.
    packet[25] = char(Checksum(packet));
    return packet;
}

QByteArray AnnounceSender::PacketFor(Emulator::Amplifier& amplifier)
{
    // One lock spans the whole build, so model, ID and name belong to the same moment.
    return amplifier.With([](const Emulator::AmpState& state) {
        const uint8_t model = state.loaderMode ? uint8_t(ModelTable::FirmwareLoaderModel) : state.model;
        return BuildPacket(model, state.uniqueId, state.Name());
    });
}

uint8_t AnnounceSender::Checksum(const QByteArray& packet)
{
    unsigned sum = 0;
    for (int i = 0; i < 25 && i < packet.size(); ++i)
        sum += uint8_t(packet[i]);
    return uint8_t(sum & 0xFF);
}

AnnounceSender::AnnounceSender(QObject* parent)
    : QObject(parent), socket_(std::make_unique<QUdpSocket>()), port_(AnnounceListener::DefaultPort)
{
    timer_.setInterval(1000);
    connect(&timer_, &QTimer::timeout, this, [this] { SendOnce(); });
}

AnnounceSender::~AnnounceSender() = default;

bool AnnounceSender::SetTarget(const QHostAddress& address, quint16 port)
{
    if (!address.isLoopback())
        return false;
    target_ = address;
    port_ = port;
    return true;
}

bool AnnounceSender::SetSource(const QHostAddress& address)
{
    if (!address.isLoopback())
        return false;
    // The new socket replaces the old one only once bound, so a failure leaves the previous source
    // in use.
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(address, 0))
        return false;
    socket_ = std::move(socket);
    return true;
}

void AnnounceSender::SetIntervalMs(int ms)
{
    // The floor keeps a zero or negative interval from flooding the listener.
    timer_.setInterval(std::max(ms, 10));
}

int AnnounceSender::SendOnce()
{
    if (packet_.isEmpty() || port_ == 0)
        return -1;
    if (socket_->writeDatagram(packet_, target_, port_) != packet_.size())
        return -1;
    ++sent_;
    return 0;
}

void AnnounceSender::Start()
{
    // The result is ignored: a failed first send does not keep the timer from trying again.
    SendOnce();
    timer_.start();
}

void AnnounceSender::Stop()
{
    timer_.stop();
}
