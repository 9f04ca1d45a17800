// Serves one amplifier on a TCP address and port, as the amplifier's own network port does.
#pragma once

#include "tools/emulator/LinkSession.h"

#include <QHostAddress>
#include <QTcpServer>
#include <map>

class QTcpSocket;

namespace Emulator {

class TcpServer {
public:
    explicit TcpServer(std::shared_ptr<Amplifier> amp);
    ~TcpServer();

    bool Listen(const QHostAddress& address, quint16 port);
    quint16 Port() const { return server_.serverPort(); }
    QAbstractSocket::SocketError Error() const { return server_.serverError(); }
    QString ErrorText() const { return server_.errorString(); }
    void Close();                       // stops listening and closes every connection
    const std::shared_ptr<Amplifier>& Amp() const { return amp_; }

private:
    void Accept();

    std::shared_ptr<Amplifier> amp_;
    QTcpServer server_;
    std::map<QTcpSocket*, std::unique_ptr<LinkSession>> links_;
};

} // namespace Emulator
