// The emulator's LAN announce: builds the 26-byte packet an amplifier sends (0x60, a free
// byte, model code, 6-byte unique ID, 16-character space-padded name, checksum) and sends it
// to a loopback address at a steady interval until stopped. Only loopback targets are
// accepted: the emulator never puts traffic on a real network.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <array>
#include <cstdint>
#include <memory>

class QUdpSocket;
namespace Emulator {
class Amplifier;
}

class AnnounceSender : public QObject {
    Q_OBJECT
public:
    static constexpr int PacketSize = 26;
    static QByteArray BuildPacket(uint8_t model, const std::array<uint8_t, 6>& uniqueId, const QByteArray& name16);
    // The packet of an emulated amplifier: its model (the loader's 255 while it runs its
    // firmware loader), unique ID and name.
    static QByteArray PacketFor(Emulator::Amplifier& amplifier);
    // The low byte of the sum of bytes 0 to 24.
    static uint8_t Checksum(const QByteArray& packet);

    explicit AnnounceSender(QObject* parent = nullptr);
    ~AnnounceSender() override;

    bool SetTarget(const QHostAddress& address, quint16 port);   // false for a non-loopback address
    // Sends from this loopback address (the amplifier's own), so the listener sees it as the
    // sender; false when it is not loopback or cannot be bound.
    bool SetSource(const QHostAddress& address);
    void SetPacket(const QByteArray& packet) { packet_ = packet; }
    void SetIntervalMs(int ms);

    int SendOnce();              // 0 = sent
    void Start();                // sends now, then every interval
    void Stop();
    bool IsSending() const { return timer_.isActive(); }
    int SentCount() const { return sent_; }

private:
    std::unique_ptr<QUdpSocket> socket_;
    QHostAddress target_ = QHostAddress(QHostAddress::LocalHost);
    quint16 port_ = 0;
    QByteArray packet_;
    QTimer timer_;
    int sent_ = 0;
};
