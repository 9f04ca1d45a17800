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
    // 0 = written. Every byte received before it and not taken is dropped first, wherever it
    // waits (a reply that came after its exchange gave up, or one the link delivered twice), so
    // that the next receive starts with this frame's reply; how many there were, in *dropped.
    int Send(int slot, const QByteArray& frame, qsizetype* dropped = nullptr);
    // Fills buffer (sized by the caller to the expected reply); 0 only when it is full
    // within the time-out. Bytes beyond the reply stay queued for the next receive; *behind
    // (when given) gets how many had come when the reply was whole, as Unread counts them.
    int Receive(int slot, QByteArray& buffer, int timeoutMs, qsizetype* behind = nullptr);
    // Bytes received and not taken yet, counted without waiting: right after a whole reply,
    // anything but 0 is more than the request asked for.
    qsizetype Unread(int slot) const;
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
    qsizetype DropUnread(int slot, QTcpSocket& socket);

    std::vector<std::unique_ptr<QTcpSocket>> sockets_;
    std::vector<QByteArray> pending_;      // received bytes not yet handed to Receive
    std::unique_ptr<TcpScan> scan_;
    int scanGeneration_ = 0;               // only the latest scan reports
};
