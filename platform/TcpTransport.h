// The TCP link to the amplifiers: one connection per device slot, driven with blocking waits
// and time-outs on the calling (UI) thread, as the device transaction expects.
#pragma once

#include <QObject>
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

class QTcpSocket;

class TcpTransport : public QObject {
    Q_OBJECT
public:
    explicit TcpTransport(QObject* parent = nullptr);
    ~TcpTransport() override;

    int Init(int slots);                                                   // 0 = ready
    int Connect(int slot, const QString& ip, int port, int timeoutMs);    // 0 = connected
    int Send(int slot, const QByteArray& frame);                           // 0 = written
    // Fills buffer (sized by the caller to the expected reply); 0 only when it is full
    // within the time-out. Bytes beyond the reply stay queued for the next receive.
    int Receive(int slot, QByteArray& buffer, int timeoutMs);
    bool IsConnected(int slot) const;
    void Disconnect(int slot);
    QStringList LocalAddresses() const;    // own IPv4 addresses; "127.0.0.1" first when no network

    // Probes every address on port in parallel; ScanResponse lists those that accepted a
    // connection (an empty first entry when none did).
    void Scan(const QStringList& addresses, int port, int timeoutMs, bool flag);

signals:
    void ScanResponse(const QStringList& answering);

private:
    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
};
