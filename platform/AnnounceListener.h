// LAN discovery: receives the amplifiers' announce datagrams on a UDP port and raises
// DeviceAnnounce(sender address, packet bytes, flag) for each one, on the thread the listener
// lives in. The flag is 1 when the sender lies in the subnet of one of this computer's own
// addresses (it can be reached with the current network settings), else 0. The packet is
// passed on as received; checking it is the handler's job.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>

class QUdpSocket;

class AnnounceListener : public QObject {
    Q_OBJECT
public:
    // The port the amplifiers announce to (above 1023, so no privilege is needed to bind it).
    static constexpr quint16 DefaultPort = 10011;

    explicit AnnounceListener(QObject* parent = nullptr);
    ~AnnounceListener() override;

    void SetPort(quint16 port) { port_ = port; }                  // 0 = any free port (tests)
    void SetBindAddress(const QHostAddress& address) { bindAddress_ = address; }

    int StartListening();        // 0 = listening
    void StopListening();
    bool IsListening() const;
    quint16 Port() const;        // the bound port while listening

    static int ReachabilityFlag(const QHostAddress& sender);

signals:
    void DeviceAnnounce(const QString& ipAddress, const QByteArray& bytes, int flag);

private:
    void onReadable();

    std::unique_ptr<QUdpSocket> socket_;
    quint16 port_ = DefaultPort;
    QHostAddress bindAddress_ = QHostAddress(QHostAddress::AnyIPv4);
};
