// The USB link: one virtual serial port open at a time, blocking reads with time-outs.
// Ports are named "COMn" (n = 1..72) as the programs count them; the file "SerialPorts.cfg" in
// the application folder maps a name to a device path ("COM5=/dev/ttyACM0", one per line).
// Without an entry, COMn is the n-th serial port of the machine in a stable order.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QSerialPort;

class SerialTransport {
public:
    SerialTransport();
    ~SerialTransport();

    int Open(const QString& comName, int baud);     // 0 = open
    bool IsOpen() const;
    // 0 = written; every byte received before it and not taken is dropped first and counted
    // in *dropped (TcpTransport::Send).
    int Write(const QByteArray& frame, qsizetype* dropped = nullptr);
    // 0 = written behind the bytes received before it, which stay to be read: replies still owed
    // to earlier frames that a caller reads off ahead of this frame's own.
    int WriteBehindUnread(const QByteArray& frame);
    // 0 = buffer filled within the time-out; a keepWaiting that turns false ends the wait early.
    int Read(QByteArray& buffer, int timeoutMs, const std::function<bool()>& keepWaiting = {});
    // Bytes received and not taken yet, counted without waiting (TcpTransport::Unread).
    qsizetype Unread() const;
    void Close();

    static QString DevicePathFor(const QString& comName);   // empty when unknown
    static constexpr int MaxPorts = 72;

private:
    qsizetype DropUnread();
    int Send(const QByteArray& frame);

    std::unique_ptr<QSerialPort> port_;
    QByteArray pending_;                   // received bytes not yet handed to Read
};
