// The control program's end of the local bridge: a TCP server on 127.0.0.1 only, with one
// client slot per device slot. A client is accepted only when it presents the launch token
// that was allowed for its id (AllowClient, one use), and only one client per id at a time.
// Events are raised on the thread the server lives in (the user-interface thread); a command
// that arrives while a handler runs or while the server waits for a reply is raised after it.
#pragma once

#include "platform/BridgeWire.h"

#include <QByteArray>
#include <QObject>
#include <memory>
#include <vector>

class QTcpServer;
class QTcpSocket;

class BridgeServer : public QObject {
    Q_OBJECT
public:
    explicit BridgeServer(QObject* parent = nullptr);
    ~BridgeServer() override;

    // Listens for `clients` slots (ids 1 .. clients - 1); returns the port, 0 on failure.
    int Init(int clients);
    int Port() const;
    void Close();

    // The token client id must present at its next connect; empty revokes it.
    void AllowClient(int clientId, const QByteArray& token);
    void RevokeClient(int clientId);

    // Below 1 is success (0); a failure code (BridgeWire::Result) otherwise.
    int SendToClient(int clientId, const QByteArray& bytes);
    // Waits for the client's answer to the last SendToClient; buffer is sized by the caller
    // to the expected reply and filled in place.
    int ReceiveFromClient(int clientId, QByteArray& buffer);
    // Answers the command being handled for this client.
    int ReplyToClient(int clientId, const QByteArray& bytes);

    bool IsClientConnected(int clientId) const;
    void DisconnectClient(int clientId);

    void SetReplyTimeout(int ms) { replyTimeoutMs_ = ms; }
    void SetHandshakeTimeout(int ms) { handshakeTimeoutMs_ = ms; }

signals:
    void ClientConnected(int clientId);
    void ClientDisconnected(int clientId);
    void ClientCommandReceived(int clientId, double messageId, const QByteArray& bytes);

private:
    struct Pending {
        QTcpSocket* socket;
        QByteArray input;
    };

    void onNewConnection();
    void onPendingReadable(QTcpSocket* socket);
    void onClientReadable(int clientId);
    void onClientGone(int clientId, QTcpSocket* socket);
    void dispatch(int clientId);
    void scheduleDispatch(int clientId);
    void dropPending(QTcpSocket* socket);
    std::shared_ptr<BridgeWire::Peer> peer(int clientId) const;

    std::unique_ptr<QTcpServer> listener_;
    std::vector<std::shared_ptr<BridgeWire::Peer>> peers_;   // shared: a wait may outlive a disconnect
    std::vector<QByteArray> allowed_;
    std::vector<bool> dispatching_;
    std::vector<bool> waiting_;        // inside ReceiveFromClient: events wait until it returns
    std::vector<Pending> pending_;
    int replyTimeoutMs_ = 5000;
    int handshakeTimeoutMs_ = 2000;   // the equalizer says hello as soon as it is connected
};
