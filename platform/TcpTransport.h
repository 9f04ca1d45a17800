// The TCP link to the amplifiers: one connection per device slot, driven with blocking waits
// and time-outs on the calling (UI) thread, as the device transaction expects.
#pragma once

#include <QObject>
#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

class QTcpSocket;
class TcpScan;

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

    // Probes every address on port in parallel; ScanResponse, emitted later from the event loop,
    // lists those that accepted a connection in the order given, at most MaxScanAnswers of them
    // (a single empty entry when none did). A new scan replaces one still running. The flag is
    // part of the callers' signature and changes nothing.
    void Scan(const QStringList& addresses, int port, int timeoutMs, bool flag);
    static constexpr int MaxScanAnswers = 33;

signals:
    void ScanResponse(const QStringList& answering);

private:
    QTcpSocket* SocketOf(int slot) const;
    static void WaitInOneCall(int fd);

    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::vector<QByteArray> pending_;      // received bytes not yet handed to Receive
    std::unique_ptr<TcpScan> scan_;
    int scanGeneration_ = 0;               // only the latest scan reports
};
