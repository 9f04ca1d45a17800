// The auto-equalizer's end of the local bridge. Connect presents the client id and the launch
// token that the control program left for this id in "\Bin\bridge<id>.key" (below the base
// folder of AppPaths), unless a token or another token file was set. Receive waits for its
// answer as the amplifier links do (LinkWait): on the program's main thread the event loop runs
// meanwhile, so windows repaint and the busy pointer shows; the client's events are raised on
// the thread it lives in, a command that arrives during a wait after it.
#pragma once

#include "platform/BridgeWire.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

class QTcpSocket;

class BridgeClient : public QObject {
    Q_OBJECT
public:
    explicit BridgeClient(QObject* parent = nullptr);
    ~BridgeClient() override;

    void SetToken(const QByteArray& token);
    void SetTokenFile(const QString& path);

    // 0 when connected and accepted within timeoutMs; a BridgeWire::Result otherwise.
    int Connect(int port, int clientId, int timeoutMs);
    bool IsConnected() const;
    // 0 on success, above 0 on error.
    int Send(const QByteArray& bytes);
    // Waits for the answer to the last Send; buffer is sized to the expected reply by the caller.
    int Receive(QByteArray& buffer);
    // Answers the command being handled.
    int Reply(const QByteArray& bytes);
    void Disconnect();

    void SetReplyTimeout(int ms) { replyTimeoutMs_ = ms; }

signals:
    void ServerDisconnected();
    void ServerCommandReceived(double messageId, const QByteArray& bytes);

private:
    QByteArray tokenFor(int clientId) const;
    void onReadable();
    void onGone();
    void dispatch();

    QTcpSocket* socket_ = nullptr;    // child of the client, deleted later when dropped
    std::shared_ptr<BridgeWire::Peer> peer_;
    QByteArray token_;
    QString tokenFile_;
    int replyTimeoutMs_ = 30000;    // a request may run several device transactions
    bool dispatching_ = false;
    bool waiting_ = false;           // inside Receive: events wait until it returns
};
