#include "platform/TcpTransport.h"

#include "platform/BlockingRead.h"
#include "platform/LinkWait.h"
#include "platform/NetworkAdapters.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <map>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <sys/time.h>

// One address scan: connection attempts run side by side (a bounded number at a time, so a
// large range does not exhaust descriptors); the answer is handed over once every attempt has
// connected, failed or timed out, or the answer list is full.
class TcpScan {
public:
    using Done = std::function<void(const QStringList&)>;

    TcpScan(const QStringList& addresses, int port, int timeoutMs, Done done)
        : addresses_(addresses), port_(port), timeoutMs_(timeoutMs), done_(std::move(done))
    {
    }

    void Start()
    {
        Launch();
        FinishWhenIdle();
    }

private:
    static constexpr int Parallel = 64;

    void Launch()
    {
        while (!finished_ && running_.size() < Parallel && next_ < addresses_.size()) {
            const int index = next_++;
            auto socket = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = socket.get();
            QObject::connect(raw, &QTcpSocket::connected, raw, [this, index] { End(index, true); });
            QObject::connect(raw, &QTcpSocket::errorOccurred, raw, [this, index] { End(index, false); });
            QTimer::singleShot(timeoutMs_, raw, [this, index] { End(index, false); });
            running_[index] = std::move(socket);
            raw->connectToHost(addresses_[index], static_cast<quint16>(port_));
        }
    }

    void End(int index, bool answered)
    {
        auto it = running_.find(index);
        if (it == running_.end() || finished_)
            return;
        if (answered)
            answering_[index] = addresses_[index];
        // The socket may be the sender of this very signal: delete it from the event loop.
        Release(it->second.release());
        running_.erase(it);
        if (static_cast<int>(answering_.size()) >= TcpTransport::MaxScanAnswers) {
            // The answer is full: the attempts still under way are given up.
            next_ = addresses_.size();
            for (auto& [other, socket] : running_)
                Release(socket.release());
            running_.clear();
        }
        Launch();
        FinishWhenIdle();
    }

    static void Release(QTcpSocket* socket)
    {
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        socket->abort();
        socket->deleteLater();
    }

    void FinishWhenIdle()
    {
        if (finished_ || !running_.empty() || next_ < addresses_.size())
            return;
        finished_ = true;
        QStringList answer;
        for (const auto& [index, address] : answering_)
            answer << address;
        if (answer.isEmpty())
            answer << QString();
        // Reported from the event loop so that the caller never sees the answer inside Scan.
        QTimer::singleShot(0, [done = done_, answer] { done(answer); });
    }

    QStringList addresses_;
    int port_;
    int timeoutMs_;
    Done done_;
    int next_ = 0;
    bool finished_ = false;
    std::map<int, std::unique_ptr<QTcpSocket>> running_;
    std::map<int, QString> answering_;
};

TcpTransport::TcpTransport(QObject* parent) : QObject(parent) {}

TcpTransport::~TcpTransport() = default;

int TcpTransport::Init(int count)
{
    if (count <= 0)
        return -1;
    sockets_.clear();
    sockets_.resize(static_cast<size_t>(count));
    pending_.assign(static_cast<size_t>(count), QByteArray());
    return 0;
}

QTcpSocket* TcpTransport::SocketOf(int slot) const
{
    if (slot < 0 || slot >= static_cast<int>(sockets_.size()))
        return nullptr;
    return sockets_[static_cast<size_t>(slot)].get();
}

int TcpTransport::Connect(int slot, const QString& ip, int port, int timeoutMs)
{
    if (slot < 0 || slot >= static_cast<int>(sockets_.size()) || port <= 0 || port > 65535)
        return -1;
    Disconnect(slot);
    auto socket = std::make_unique<QTcpSocket>();
    QTcpSocket* raw = socket.get();
    raw->connectToHost(ip, static_cast<quint16>(port));
    const QDeadlineTimer deadline(std::max(timeoutMs, 1), Qt::PreciseTimer);
    LinkWait::Until([raw] { return raw->state() == QAbstractSocket::ConnectedState || raw->state() == QAbstractSocket::UnconnectedState; },
                    deadline, [raw](int ms) { return raw->waitForConnected(ms); });
    if (raw->state() != QAbstractSocket::ConnectedState) {
        raw->abort();
        return -1;
    }
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    WaitInOneCall(int(socket->socketDescriptor()));
    sockets_[static_cast<size_t>(slot)] = std::move(socket);
    return 0;
}

void TcpTransport::WaitInOneCall(int fd)
{
    // A quick reply is then waited for and read by a single call, where a socket that never
    // waits needs a poll before each read: on a transfer of thousands of exchanges that poll is
    // a sixth of the thread's time. Qt's own reads and writes stay short on it: it reads only
    // what the kernel reports waiting, and a write that finds no room gives up after the send
    // time-out as it would at once, leaving the rest queued as before.
    const int flags = fd >= 0 ? ::fcntl(fd, F_GETFL) : -1;
    if (flags < 0)
        return;
    const timeval quick{0, LinkWait::QuickMs * 1000};
    if (::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &quick, sizeof quick) == 0
        && ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &quick, sizeof quick) == 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

// Every byte dropped is counted, none flushed unseen: a caller tells a link that brought
// replies nobody asked for by the count.
qsizetype TcpTransport::DropUnread(int slot, QTcpSocket& socket)
{
    QByteArray& pending = pending_[static_cast<size_t>(slot)];
    qsizetype dropped = pending.size();
    pending.clear();
    if (const qint64 buffered = socket.bytesAvailable(); buffered > 0)
        dropped += socket.skip(buffered);
    // What the kernel holds too: the replies are read straight from the socket (Receive), so
    // bytes that came after the last one wait there, not in Qt's buffer.
    if (const int fd = int(socket.socketDescriptor()); fd >= 0) {
        char sink[4096];
        for (;;) {
            const ssize_t n = ::recv(fd, sink, sizeof sink, MSG_DONTWAIT);
            if (n > 0)
                dropped += n;
            else if (n == 0 || errno != EINTR)
                break;
        }
    }
    return dropped;
}

int TcpTransport::Send(int slot, const QByteArray& frame, qsizetype* dropped)
{
    if (dropped)
        *dropped = 0;
    QTcpSocket* socket = SocketOf(slot);
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return -1;
    const qsizetype stale = DropUnread(slot, *socket);
    if (dropped)
        *dropped = stale;
    // A frame goes straight to the socket when nothing waits before it: QTcpSocket's own write
    // path arms and disarms its write notifier around every write, which under the glib event
    // loop wakes the loop twice per frame, costing the program's thread more than the send.
    // Whatever the socket does not take at once (or a failure, which Qt then reports as its
    // own) goes the usual way.
    qint64 sent = 0;
    if (socket->bytesToWrite() == 0 && socket->socketDescriptor() >= 0) {
        const ssize_t n = ::send(int(socket->socketDescriptor()), frame.constData(), size_t(frame.size()),
                                 MSG_DONTWAIT | MSG_NOSIGNAL);
        sent = std::max<ssize_t>(n, 0);
    }
    if (sent == frame.size())
        return 0;
    const QByteArray rest = frame.mid(sent);
    if (socket->write(rest) != rest.size())
        return -1;
    socket->flush();
    const QDeadlineTimer deadline(LinkWriteTimeoutMs, Qt::PreciseTimer);
    const bool written = LinkWait::Until(
        [socket] { return socket->bytesToWrite() == 0 || socket->state() != QAbstractSocket::ConnectedState; },
        deadline, [socket](int ms) { return socket->waitForBytesWritten(ms); });
    return written && socket->bytesToWrite() == 0 ? 0 : -1;
}

int TcpTransport::Receive(int slot, QByteArray& buffer, int timeoutMs, qsizetype* behind)
{
    QTcpSocket* socket = SocketOf(slot);
    if (!socket)
        return -1;
    QByteArray& pending = pending_[static_cast<size_t>(slot)];
    QElapsedTimer waited;
    waited.start();
    if (socket->bytesAvailable() > 0)
        pending += socket->readAll();
    // An amplifier on the network answers within a millisecond or two. Such a reply is read
    // here, straight into the caller's buffer by calls that wait up to QuickMs each (see
    // WaitInOneCall), where Qt's read path would add a query of the bytes waiting, a copy and
    // its signals to every exchange of a transfer of thousands. Anything slower, a closed link
    // or a failure, is left to the usual wait, which keeps the windows painting and notices the
    // link's state.
    const int fd = socket->state() == QAbstractSocket::ConnectedState ? int(socket->socketDescriptor()) : -1;
    if (fd >= 0 && pending.size() < buffer.size() && timeoutMs >= LinkWait::QuickMs) {
        qsizetype have = pending.size();
        std::memcpy(buffer.data(), pending.constData(), size_t(have));
        pending.clear();
        // Each call has room behind the reply too: bytes that came with it are read by the
        // same call, and a call that leaves room free has found nothing more waiting, so telling
        // what lies behind a whole reply takes no call of its own.
        char beyond[64];
        qsizetype extra = 0;
        while (have < buffer.size()) {
            iovec parts[2] = {{buffer.data() + have, size_t(buffer.size() - have)}, {beyond, sizeof beyond}};
            msghdr message{};
            message.msg_iov = parts;
            message.msg_iovlen = 2;
            const ssize_t got = ::recvmsg(fd, &message, 0);
            if (got > 0) {
                const qsizetype into = std::min<qsizetype>(got, buffer.size() - have);
                have += into;
                extra = got - into;
            } else if (got == 0 || errno != EINTR) {
                break;
            }
            if (have < buffer.size() && waited.elapsed() >= timeoutMs)
                break;
        }
        if (have == buffer.size()) {
            if (extra > 0)
                pending.append(beyond, extra);
            if (behind)
                *behind = extra < qsizetype(sizeof beyond) ? extra : Unread(slot);
            return 0;
        }
        pending = buffer.left(have);
    }
    const int result = ReadExactly(*socket, pending, buffer, std::max(0, timeoutMs - int(waited.elapsed())),
                                   [socket] { return socket->state() == QAbstractSocket::ConnectedState; });
    if (behind)
        *behind = result == 0 ? Unread(slot) : 0;
    return result;
}

qsizetype TcpTransport::Unread(int slot) const
{
    const QTcpSocket* socket = SocketOf(slot);
    if (!socket)
        return 0;
    qsizetype unread = pending_[static_cast<size_t>(slot)].size() + socket->bytesAvailable();
    int queued = 0;
    if (const int fd = int(socket->socketDescriptor()); fd >= 0 && ::ioctl(fd, FIONREAD, &queued) == 0)
        unread += std::max(queued, 0);
    return unread;
}

bool TcpTransport::IsConnected(int slot) const
{
    const QTcpSocket* socket = SocketOf(slot);
    return socket && socket->state() == QAbstractSocket::ConnectedState;
}

void TcpTransport::Disconnect(int slot)
{
    QTcpSocket* socket = SocketOf(slot);
    if (!socket)
        return;
    socket->disconnectFromHost();
    // Only bytes still leaving keep the socket closing for a while.
    LinkWait::Until([socket] { return socket->state() == QAbstractSocket::UnconnectedState; },
                    QDeadlineTimer(LinkWriteTimeoutMs, Qt::PreciseTimer), [socket](int ms) { return socket->waitForDisconnected(ms); });
    socket->abort();
    sockets_[static_cast<size_t>(slot)].reset();
    pending_[static_cast<size_t>(slot)].clear();
}

QStringList TcpTransport::LocalAddresses() const
{
    QStringList own;
    for (const NetworkAdapters::Address& address : NetworkAdapters::UpAddresses())
        if (address.ip.protocol() == QAbstractSocket::IPv4Protocol && !address.ip.isLoopback())
            own << address.ip.toString();
    if (own.isEmpty())
        own << QStringLiteral("127.0.0.1");
    return own;
}

void TcpTransport::Scan(const QStringList& addresses, int port, int timeoutMs, bool flag)
{
    Q_UNUSED(flag);
    scan_.reset();
    const int generation = ++scanGeneration_;
    QPointer<TcpTransport> self(this);
    scan_ = std::make_unique<TcpScan>(addresses, port, timeoutMs, [self, generation](const QStringList& answer) {
        if (self && self->scanGeneration_ == generation)
            emit self->ScanResponse(answer);
    });
    scan_->Start();
}
