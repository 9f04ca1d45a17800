// The transport under the local bridge between the control program and the auto-equalizer:
// a loopback TCP stream that carries whole messages. The client opens with a hello that
// names its client id and presents the launch token the control program handed it; after the
// server's acceptance both sides exchange messages:
//   kind (1 byte: command or reply), message id (IEEE double, big-endian), length (32-bit
//   big-endian), payload.
// A command is raised as an event on the other side; a reply answers the command whose id it
// carries, so a late answer to an earlier command is never taken for the current one.
// Both BridgeServer and BridgeClient use the peer below; nothing else includes this header.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <deque>

#include <QTcpSocket>

namespace BridgeWire {

// Results of the bridge operations: 0 is success, every failure is above 0.
enum Result : int {
    Ok = 0,
    NotConnected = 1,
    WriteFailed = 2,
    TimedOut = 3,
    BadMessage = 4,
    Refused = 5,
    WrongLength = 6,      // a reply arrived but not of the length the caller expects
    Busy = 7,             // the other side sent a command of its own instead of answering
};

enum Kind : quint8 { Command = 1, Reply = 2 };

constexpr int MaxTokenLength = 128;
constexpr int MaxMessageLength = 64 * 1024;    // the largest bridge frame is about 2 KB
constexpr quint8 HelloAccepted = 0;
constexpr quint8 HelloRefused = 1;

struct Message {
    Kind kind = Command;
    double id = 0;
    QByteArray payload;
};

enum class Parse { Incomplete, Complete, Malformed };

QByteArray EncodeHello(int clientId, const QByteArray& token);
// Takes a hello from the front of buffer.
Parse TakeHello(QByteArray& buffer, int& clientId, QByteArray& token);

QByteArray EncodeMessage(Kind kind, double id, const QByteArray& payload);
// Takes one message from the front of buffer.
Parse TakeMessage(QByteArray& buffer, Message& message);

// A fresh launch token: 32 random bytes from the system generator, as 64 hex digits.
QByteArray NewToken();
bool TokensEqual(const QByteArray& a, const QByteArray& b);   // time independent of content

// The token of client id lives in this file of the "Bin" folder, beside the snapshot.
QString TokenFileName(int clientId);
QString TokenProgramPath(int clientId);    // "\Bin\bridge<id>.key", for AppPaths::Resolve

// One end of an established connection. Commands that arrive while the owner waits for a
// reply are kept in order and handed out by TakeCommand afterwards.
class Peer {
public:
    explicit Peer(QTcpSocket* socket);

    QTcpSocket* socket() const { return socket_; }
    bool isOpen() const;

    // Sends a command with the next message id (1, 2, 3 ... per connection).
    int sendCommand(const QByteArray& payload);
    // Answers the last command taken with TakeCommand.
    int sendReply(const QByteArray& payload);
    // Blocks until the reply to the last command sent arrives, at most timeoutMs. With
    // stopOnCommand a command from the other side ends the wait with Busy: that side is then
    // itself blocked waiting for an answer and cannot reply before it gets one.
    int waitReply(QByteArray& payload, int timeoutMs, bool stopOnCommand = false);
    // With events running, waitReply lets the program's event loop run while it waits (its
    // windows repaint, LinkWait's presenter shows the busy pointer and holds input back); the
    // owner's readyRead handler may then read the socket (pump) in the middle of the wait.
    void setEventsRunDuringWaits(bool on) { eventsRun_ = on; }

    // Reads what the socket holds; false when the stream is broken (the caller drops it).
    bool pump();
    bool hasCommand() const { return !commands_.empty(); }
    Message takeCommand();

    void appendInput(const QByteArray& bytes) { input_.append(bytes); }

private:
    bool parseInput();

    QPointer<QTcpSocket> socket_;
    QByteArray input_;
    std::deque<Message> commands_;
    std::deque<Message> replies_;
    double lastSentId_ = 0;
    double lastTakenId_ = 0;
    bool broken_ = false;
    bool eventsRun_ = false;
};

} // namespace BridgeWire
