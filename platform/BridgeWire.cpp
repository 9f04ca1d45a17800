/*
 * Builds and parses the hello and message frames, makes and compares tokens, and runs one end of a
 * connection through Peer. Received bytes gather in input_; parseInput cuts whole messages off its
 * front and sorts them into commands_ and replies_. Both waitReply and pump feed that parser, so a
 * reply may be read by one and found by the other. Ids tie replies to commands, and a malformed
 * frame ends the use of the Peer for good.
 */
#include "platform/BridgeWire.h"

#include "platform/LinkWait.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtEndian>
#include <cstring>

namespace BridgeWire {

namespace {

constexpr char HelloMagic[4] = {'Q', 'T', 'A', 'B'};
constexpr quint8 HelloVersion = 1;
// 11 bytes: magic at offset 0, version at 4, client id at 5, token length at 9.
constexpr int HelloHeader = 4 + 1 + 4 + 2;
// 13 bytes: kind at offset 0, id at 1, payload length at 9.
constexpr int MessageHeader = 1 + 8 + 4;
constexpr int WriteTimeoutMs = 2000;

// The id crosses the wire as its exact bit pattern, so the byte swap works on an integer and the
// equality test in waitReply holds.
quint64 DoubleBits(double value)
{
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double BitsDouble(quint64 bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

QByteArray EncodeHello(int clientId, const QByteArray& token)
{
    QByteArray out(HelloHeader, '\0');
    std::memcpy(out.data(), HelloMagic, 4);
    out[4] = char(HelloVersion);
    qToBigEndian<qint32>(clientId, out.data() + 5);
    // Cut to the longest token TakeHello accepts; a longer one would be rejected as Malformed.
    const QByteArray kept = token.left(MaxTokenLength);
    qToBigEndian<quint16>(quint16(kept.size()), out.data() + 9);
    return out + kept;
}

Parse TakeHello(QByteArray& buffer, int& clientId, QByteArray& token)
{
    // Buffer and outputs change only on Complete, so the caller can append more bytes and try
    // again. A hello with a 64-byte token takes 75 bytes off the front.
    if (buffer.size() < HelloHeader)
        return Parse::Incomplete;
    if (std::memcmp(buffer.constData(), HelloMagic, 4) != 0 || quint8(buffer[4]) != HelloVersion)
        return Parse::Malformed;
    const int length = qFromBigEndian<quint16>(buffer.constData() + 9);
    if (length > MaxTokenLength)
        return Parse::Malformed;
    if (buffer.size() < HelloHeader + length)
        return Parse::Incomplete;
    clientId = qFromBigEndian<qint32>(buffer.constData() + 5);
    token = buffer.mid(HelloHeader, length);
    buffer.remove(0, HelloHeader + length);
    return Parse::Complete;
}

QByteArray EncodeMessage(Kind kind, double id, const QByteArray& payload)
{
    QByteArray out(MessageHeader, '\0');
    out[0] = char(kind);
    qToBigEndian<quint64>(DoubleBits(id), out.data() + 1);
    qToBigEndian<quint32>(quint32(payload.size()), out.data() + 9);
    return out + payload;
}

Parse TakeMessage(QByteArray& buffer, Message& message)
{
    if (buffer.size() < MessageHeader)
        return Parse::Incomplete;
    const quint8 kind = quint8(buffer[0]);
    if (kind != Command && kind != Reply)
        return Parse::Malformed;
    const quint32 length = qFromBigEndian<quint32>(buffer.constData() + 9);
    // Checked while still unsigned: a length of 2^31 or more would turn negative as an int and
    // pass the size test below.
    if (length > quint32(MaxMessageLength))
        return Parse::Malformed;
    // A 20-byte payload makes a 33-byte frame; with 30 bytes present nothing is consumed yet.
    if (buffer.size() < MessageHeader + int(length))
        return Parse::Incomplete;
    message.kind = Kind(kind);
    message.id = BitsDouble(qFromBigEndian<quint64>(buffer.constData() + 1));
    message.payload = buffer.mid(MessageHeader, int(length));
    buffer.remove(0, MessageHeader + int(length));
    return Parse::Complete;
}

QByteArray NewToken()
{
    QByteArray raw(32, '\0');
    auto* generator = QRandomGenerator::system();
    // Eight 4-byte words fill the array; its size must stay a multiple of 4 or the last copy would
    // overrun it.
    for (int i = 0; i < raw.size(); i += 4) {
        const quint32 word = generator->generate();
        std::memcpy(raw.data() + i, &word, 4);
    }
    return raw.toHex();
}

bool TokensEqual(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the full length instead of stopping at the first one; only
    // unequal lengths return early.
    unsigned char diff = 0;
    for (int i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

QString TokenFileName(int clientId)
{
    return QStringLiteral("bridge%1.key").arg(clientId);
}

QString TokenProgramPath(int clientId)
{
    return QStringLiteral("\\Bin\\") + TokenFileName(clientId);
}

Peer::Peer(QTcpSocket* socket) : socket_(socket) {}

bool Peer::isOpen() const
{
    return !broken_ && socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

static int WriteAll(QTcpSocket* socket, const QByteArray& bytes)
{
    if (socket->write(bytes) != bytes.size())
        return WriteFailed;
    socket->flush();
    // One deadline for the whole frame, so a receiver that drains it in small pieces cannot
    // stretch the time.
    QDeadlineTimer deadline(WriteTimeoutMs);
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(int(deadline.remainingTime())))
            return WriteFailed;
    }
    return Ok;
}

int Peer::sendCommand(const QByteArray& payload)
{
    if (!isOpen())
        return NotConnected;
    if (payload.size() > MaxMessageLength)
        return BadMessage;
    // The first command gets id 1. Replies still queued belong to earlier commands and are dropped
    // before the new one leaves.
    lastSentId_ += 1;
    replies_.clear();
    return WriteAll(socket_, EncodeMessage(Command, lastSentId_, payload));
}

int Peer::sendReply(const QByteArray& payload)
{
    if (!isOpen())
        return NotConnected;
    if (payload.size() > MaxMessageLength)
        return BadMessage;
    // Carries the id of the latest takeCommand, so a command must be answered before the next one
    // is taken.
    return WriteAll(socket_, EncodeMessage(Reply, lastTakenId_, payload));
}

int Peer::waitReply(QByteArray& payload, int timeoutMs, bool stopOnCommand)
{
    // The order of the checks matters: a matching reply already received is returned even if the
    // connection has closed or the time is up, and it wins over a queued command.
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (!parseInput())
            return BadMessage;
        while (!replies_.empty()) {
            Message reply = std::move(replies_.front());
            replies_.pop_front();
            // If command 4 timed out and 5 was sent, a late reply 4 is discarded here and the wait
            // goes on.
            if (reply.id == lastSentId_) {
                payload = std::move(reply.payload);
                return Ok;
            }
            // an answer to an earlier command whose wait has already given up
        }
        if (stopOnCommand && !commands_.empty())
            return Busy;
        if (!isOpen())
            return NotConnected;
        if (deadline.hasExpired())
            return TimedOut;
        if (eventsRun_) {
            // While events run, the owner's handler may pump the socket itself; readAll then adds
            // nothing and the next turn finds the reply in replies_. The socket may also be
            // deleted meanwhile, hence the repeated null checks.
            LinkWait::Pause(deadline, [this](int ms) { return socket_ && socket_->waitForReadyRead(ms); });
            if (socket_)
                input_.append(socket_->readAll());
        } else if (socket_->waitForReadyRead(int(deadline.remainingTime()))) {
            input_.append(socket_->readAll());
        } else if (socket_->state() != QAbstractSocket::ConnectedState) {
            return NotConnected;
        }
    }
}

bool Peer::pump()
{
    if (socket_)
        input_.append(socket_->readAll());
    if (!parseInput())
        return false;
    // Only the answer to the last command sent may still be waited for.
    const double current = lastSentId_;
    std::erase_if(replies_, [current](const Message& reply) { return reply.id != current; });
    return true;
}

Message Peer::takeCommand()
{
    // The caller must have checked hasCommand: front on an empty deque is undefined.
    Message message = std::move(commands_.front());
    commands_.pop_front();
    lastTakenId_ = message.id;
    return message;
}

bool Peer::parseInput()
{
    if (broken_)
        return false;
    for (;;) {
        Message message;
        const Parse parse = TakeMessage(input_, message);
        if (parse == Parse::Incomplete)
            return true;
        if (parse == Parse::Malformed) {
            // After a bad frame the start of the next one is unknown, so parsing stops permanently
            // and isOpen turns false. Messages queued earlier stay.
            broken_ = true;
            input_.clear();
            return false;
        }
        if (message.kind == Command)
            commands_.push_back(std::move(message));
        else
            replies_.push_back(std::move(message));
    }
}

} // namespace BridgeWire
