#include "platform/FirmwareLoader.h"

#include "platform/BlockingRead.h"
#include "platform/DevicePort.h"
#include "platform/LinkWait.h"
#include "platform/SerialTransport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QThread>

#include <atomic>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace FirmwareWire;

constexpr int ConnectTimeoutMs = 3000;
constexpr int ReplyTimeoutMs = 2000;       // hello, begin and data frames
constexpr int EraseTimeoutMs = 30000;      // a whole flash erase
constexpr int FlashWriteTimeoutMs = 10000;      // one write piece, and the final check
constexpr int WritePiece = 64 * 1024;      // image bytes programmed per Write frame
constexpr int LanDataPiece = MaxData;
// About 46 ms on the line at 115200 baud, so progress still moves several times a second.
constexpr int SerialDataPiece = 512;
constexpr int SendingShare = 90;           // percent of the bar the transfer takes
// Progress events come at most this far apart; with the waits' polling (PollMs) the window
// hears from a load at least every 100 ms.
constexpr int ProgressEveryMs = 40;
constexpr int Cancelled = -1;

using ReportFn = std::function<void(int status, const QString& text, int percent)>;

} // namespace

// The link one load runs over; made, opened, used and destroyed on the load's thread.
class FirmwareLoader::Link {
public:
    virtual ~Link() = default;
    virtual bool Open(const std::function<bool()>& keepWaiting) = 0;
    virtual bool Send(const QByteArray& frame) = 0;
    virtual bool Read(QByteArray& buffer, int timeoutMs, const std::function<bool()>& keepWaiting) = 0;
    virtual int DataPiece() const = 0;
};

struct FirmwareLoader::Job {
    std::atomic_bool cancel{false};
    int result = Cancelled;        // written by the transfer thread before it releases ended
    QSemaphore ended;
    QEventLoop* loop = nullptr;    // the caller's local loop; caller's thread only
};

namespace {

// The LAN link waits in plain blocking calls with a receive time-out of one PollMs slice: each
// exchange is one send and the reads of its reply, as in the simplest socket loop. (A Qt socket
// waits with a poll, a size query and then the read: two more system calls per frame, which on
// a loopback load costs about a third more time.)
class LanLink final : public FirmwareLoader::Link {
public:
    LanLink(QString host, quint16 port) : host_(std::move(host)), port_(port) {}
    ~LanLink() override
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    // Only an IPv4 address is dialled: the text is never looked up as a host name.
    bool Open(const std::function<bool()>& keepWaiting) override
    {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port_);
        if (::inet_pton(AF_INET, host_.toLatin1().constData(), &to.sin_addr) != 1)
            return false;
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd_ < 0)
            return false;
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
            if (errno != EINPROGRESS)
                return false;
            const QDeadlineTimer deadline(ConnectTimeoutMs);
            pollfd writable{fd_, POLLOUT, 0};
            int ready = 0;
            while (ready == 0 && !deadline.hasExpired() && keepWaiting()) {
                ready = ::poll(&writable, 1, int(std::clamp<qint64>(deadline.remainingTime(), 1, PollMs)));
                if (ready < 0 && errno == EINTR)
                    ready = 0;
            }
            int error = 0;
            socklen_t length = sizeof error;
            if (ready <= 0 || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
                return false;
        }
        const int flags = ::fcntl(fd_, F_GETFL);
        const int one = 1;
        const timeval slice{0, PollMs * 1000};
        const timeval sendLimit{1, 0};
        return flags >= 0 && ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) == 0
               && ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0
               && ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) == 0
               && ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit) == 0;
    }

    bool Send(const QByteArray& frame) override
    {
        for (qsizetype sent = 0; sent < frame.size();) {
            const ssize_t n = ::send(fd_, frame.constData() + sent, size_t(frame.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    // Reads exactly the buffer's size, so nothing of a later reply is taken early.
    bool Read(QByteArray& buffer, int timeoutMs, const std::function<bool()>& keepWaiting) override
    {
        const QDeadlineTimer deadline(std::max(timeoutMs, 0));
        for (qsizetype got = 0; got < buffer.size();) {
            const ssize_t n = ::recv(fd_, buffer.data() + got, size_t(buffer.size() - got), 0);
            if (n > 0) {
                got += n;
                continue;
            }
            if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
                return false;    // closed by the amplifier, or broken
            if (deadline.hasExpired() || !keepWaiting())
                return false;
        }
        return true;
    }

    int DataPiece() const override { return LanDataPiece; }

private:
    QString host_;
    quint16 port_;
    int fd_ = -1;
};

class SerialLink final : public FirmwareLoader::Link {
public:
    SerialLink(QString portName, int baud) : portName_(std::move(portName)), baud_(baud) {}
    bool Open(const std::function<bool()>&) override { return serial_.Open(portName_, baud_) == 0; }
    bool Send(const QByteArray& frame) override { return serial_.Write(frame) == 0; }
    bool Read(QByteArray& buffer, int timeoutMs, const std::function<bool()>& keepWaiting) override
    {
        return serial_.Read(buffer, timeoutMs, keepWaiting) == 0;
    }
    int DataPiece() const override { return SerialDataPiece; }

private:
    QString portName_;
    int baud_;
    SerialTransport serial_;
};

// One update over an open link, in the loader's order: hello, header, image, erase, write,
// finish. Returns 0, a status 1..8, or Cancelled.
class LoadSession {
public:
    LoadSession(FirmwareLoader::Link& link, uint8_t start, const std::atomic_bool& cancel, const ReportFn& report)
        : link_(link), start_(start), cancel_(cancel), report_(report)
    {
    }

    // pieceCrcs: the CRC of every MaxData bytes of the image (CheckContainer), which the data
    // frames' CRCs are made from when they carry whole pieces of that size.
    int Run(const QByteArray& file, const Header& header, const std::vector<uint32_t>& pieceCrcs)
    {
        QByteArray hello;
        if (const int r = Exchange(Hello, {}, ReplyTimeoutMs, &hello))
            return r;
        const int largest = hello.size() >= HelloReplySize ? (uint8_t(hello[3]) << 8) | uint8_t(hello[4]) : 0;
        if (largest <= 0)
            return NotAvailable;
        // An image for another model is never sent, whatever the amplifier would say to it: the
        // hello only asked, so the amplifier is left running as it was.
        if (uint8_t(hello[2]) != header.model)
            return WrongFile;
        const int piece = std::min({largest, link_.DataPiece(), MaxData});
        if (const int r = Exchange(Begin, file.left(HeaderSize), ReplyTimeoutMs))
            return r;

        const qint64 size = header.imageSize;
        const QString sending = QStringLiteral(" Sending firmware...");
        Progress(sending, 0);
        const bool knownCrcs = piece == MaxData && pieceCrcs.size() * size_t(MaxData) >= size_t(size);
        for (qint64 offset = 0; offset < size; offset += piece) {
            const int length = int(std::min<qint64>(piece, size - offset));
            const uint8_t sequence = ++sequence_;
            EncodeDataFrame(frame_, start_, sequence, uint32_t(offset), file.constData() + HeaderSize + offset, length,
                            knownCrcs ? &pieceCrcs[size_t(offset / MaxData)] : nullptr);
            if (const int r = ExchangeFrame(sequence, Data, ReplyTimeoutMs))
                return r;
            Progress(sending, int((offset + length) * SendingShare / size));
        }

        Progress(QStringLiteral(" Erasing FLASH..."), SendingShare);
        if (const int r = Exchange(Erase, {}, EraseTimeoutMs))
            return r;
        for (qint64 offset = 0; offset < size; offset += WritePiece) {
            const qint64 length = std::min<qint64>(WritePiece, size - offset);
            QByteArray payload(8, '\0');
            PutU32(payload, 0, uint32_t(offset));
            PutU32(payload, 4, uint32_t(length));
            if (const int r = Exchange(Write, payload, FlashWriteTimeoutMs))
                return r;
            Progress(QStringLiteral(" Writing FLASH..."), SendingShare + int((offset + length) * (99 - SendingShare) / size));
        }
        // The amplifier restarts into the new firmware as it finishes: a lost reply here may
        // follow a finished update, which the caller must not report as a plain failure.
        if (const int r = Exchange(Finish, {}, FlashWriteTimeoutMs))
            return r == TimedOut ? FinishUnconfirmed : r;
        Progress(QStringLiteral(" Firmware loaded"), 100);
        return Ok;
    }

    // A new step is told at once; while it lasts, the latest percent every ProgressEveryMs,
    // also while a reply is awaited. Every event wakes the window: it gets no more than it shows.
    void Progress(const QString& text, int percent)
    {
        const bool newStep = text != text_;
        text_ = text;
        percent_ = percent;
        if (newStep || !sinceReport_.isValid() || sinceReport_.elapsed() >= ProgressEveryMs)
            Report();
    }

private:
    // Sends one request and takes its reply: 0, the loader's status, or the program's own
    // failure (no answer in time, a reply that is not this request's).
    int Exchange(uint8_t command, const QByteArray& payload, int timeoutMs, QByteArray* answer = nullptr)
    {
        const uint8_t sequence = ++sequence_;
        frame_ = EncodeFrame(start_, Frame{sequence, command, payload});
        return ExchangeFrame(sequence, command, timeoutMs, answer);
    }

    // Sends the request frame_ holds and takes its reply. The buffers serve every exchange of
    // the load: a transfer makes hundreds of them.
    int ExchangeFrame(uint8_t sequence, uint8_t command, int timeoutMs, QByteArray* answer = nullptr)
    {
        if (!link_.Send(frame_))
            return Failed();
        const QDeadlineTimer deadline(timeoutMs);
        const std::function<bool()> keepWaiting = [this] {
            if (cancel_)
                return false;
            if (sinceReport_.isValid() && sinceReport_.elapsed() >= ProgressEveryMs)
                Report();
            return true;
        };
        reply_.resize(FrameHeader);
        if (!link_.Read(reply_, timeoutMs, keepWaiting))
            return Failed();
        const int length = FrameLength(reply_.constData());
        if (uint8_t(reply_[0]) != start_ || uint8_t(reply_[1]) != Family || length < 0)
            return ChecksumError;
        rest_.resize(length - FrameHeader);
        if (!link_.Read(rest_, int(std::max<qint64>(deadline.remainingTime(), 0)), keepWaiting))
            return Failed();
        reply_ += rest_;
        Frame reply;
        if (DecodeFrame(reply_, start_, reply) != Parse::Complete || reply.sequence != sequence
            || reply.command != command || reply.payload.isEmpty())
            return ChecksumError;
        const int status = uint8_t(reply.payload[0]);
        if (answer)
            *answer = reply.payload;
        switch (status) {
        case Ok: case WrongFile: case FlashProtected: case EraseFailed: case WriteFailed: case ChecksumError:
            return status;
        default:
            return NotAvailable;    // no status a loader may give
        }
    }

    void Report()
    {
        sinceReport_.start();
        report_(Ok, text_, percent_);
    }

    // A link that breaks in the middle of a load looks to the user like an amplifier that
    // stopped answering.
    int Failed() const { return cancel_ ? Cancelled : TimedOut; }

    FirmwareLoader::Link& link_;
    const uint8_t start_;
    const std::atomic_bool& cancel_;
    const ReportFn& report_;
    uint8_t sequence_ = 0;
    QByteArray frame_, reply_, rest_;
    QString text_;
    int percent_ = 0;
    QElapsedTimer sinceReport_;
};

// The container of path, whole and sound; empty when it is not one. pieceCrcs as
// CheckContainer gives them.
QByteArray ReadContainer(const QString& path, Header& header, std::vector<uint32_t>* pieceCrcs = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > HeaderSize + MaxImageSize)
        return {};
    QByteArray bytes = file.readAll();
    return CheckContainer(bytes, header, pieceCrcs) ? bytes : QByteArray();
}

} // namespace

bool FirmwareLoader::ReadContainerHeader(const QString& path, Header& header)
{
    return !ReadContainer(path, header).isEmpty();
}

// The transfer thread waits from the start, so that a load does not wait for it to start.
FirmwareLoader::FirmwareLoader(QObject* parent) : QObject(parent)
{
    if (!QCoreApplication::instance())
        return;
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("FirmwareLoader"));
    transfers_ = new QObject;
    transfers_->moveToThread(thread_.get());
    connect(thread_.get(), &QThread::finished, transfers_, &QObject::deleteLater);
    thread_->start();
}

FirmwareLoader::~FirmwareLoader()
{
    // A load is under way in a call further up this thread's stack: end its transfer and its
    // local loop; that call sees the loader gone and touches nothing of it.
    if (job_) {
        job_->cancel = true;
        if (job_->loop)
            job_->loop->quit();
    }
    if (thread_) {
        thread_->quit();
        thread_->wait();
    }
}

QString FirmwareLoader::StatusText(int status, const QString& lanHost)
{
    switch (status) {
    case WrongFile: return QStringLiteral("Wrong firmware file!");
    case FlashProtected: return QStringLiteral("Device FLASH is protected!");
    case EraseFailed: return QStringLiteral("Device FLASH erase failed!");
    case WriteFailed: return QStringLiteral("Device FLASH write failed!");
    case NoConnection:
        return lanHost.isEmpty() ? QStringLiteral("Can't connect device") : QStringLiteral("Can't connect host ") + lanHost;
    case TimedOut: return QStringLiteral("Command timeout expired. Please try again.");
    case ChecksumError: return QStringLiteral("Command checksum error. Please try again.");
    case NotAvailable: return QStringLiteral("Firmware update not available.");
    case FinishUnconfirmed:
        return QStringLiteral("The amplifier did not confirm the end of the update: the new firmware may have been taken.");
    default: return {};
    }
}

int FirmwareLoader::LoadOverLan(const QString& path, const QString& ipAddress)
{
    const QString host = ipAddress.trimmed();
    return Load(path, host, [host] { return std::make_unique<LanLink>(host, quint16(DeviceLink::TcpPort())); });
}

int FirmwareLoader::LoadOverSerial(const QString& path, const QString& portName, int baud)
{
    return Load(path, QString(), [portName, baud] { return std::make_unique<SerialLink>(portName, baud); });
}

void FirmwareLoader::Report(int status, const QString& text, int percent)
{
    emit FwLoadProgress(status, text, percent);
}

int FirmwareLoader::Load(const QString& path, const QString& lanHost, LinkFactory makeLink)
{
    if (job_)
        return Cancelled;
    auto job = std::make_shared<Job>();
    const uint8_t start = frameStart_;
    const int expectedModel = expectedModel_;
    // The whole load, on whichever thread runs it; report delivers the events.
    auto work = [job, path, lanHost, makeLink, start, expectedModel](const ReportFn& report) {
        int result = Cancelled;
        Header header;
        std::vector<uint32_t> pieceCrcs;
        const QByteArray file = ReadContainer(path, header, &pieceCrcs);
        if (file.isEmpty() || (expectedModel != 0 && header.model != expectedModel)) {
            result = WrongFile;
        } else {
            std::unique_ptr<Link> link = makeLink();
            LoadSession session(*link, start, job->cancel, report);
            session.Progress(QStringLiteral(" Connecting..."), 0);
            if (!link->Open([job] { return !job->cancel; }))
                result = job->cancel ? Cancelled : int(NoConnection);
            else
                result = session.Run(file, header, pieceCrcs);
        }
        if (result > 0)
            report(result, StatusText(result, lanHost), 0);
        return result;
    };

    if (!thread_)     // made without an application: no event loop to run, load on this thread
        return work([this](int status, const QString& text, int percent) { Report(status, text, percent); });

    job_ = job;
    QEventLoop loop;
    job->loop = &loop;
    // The transfer thread posts its events to this loader; the destructor ends the thread
    // before the loader's QObject part goes, so nothing is ever posted to a destroyed loader.
    QMetaObject::invokeMethod(transfers_, [this, job, work] {
        job->result = work([this](int status, const QString& text, int percent) {
            QMetaObject::invokeMethod(this, [this, status, text, percent] { Report(status, text, percent); },
                                      Qt::QueuedConnection);
        });
        job->ended.release();
        QMetaObject::invokeMethod(this, [job] {
            if (job->loop)
                job->loop->quit();
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
    QPointer<FirmwareLoader> self(this);
    {
        // A load waits on a link like the device transaction does (LinkWait): the windows paint
        // on while the presenter shows the busy pointer and drops input; without a presenter the
        // input stays queued instead.
        const LinkWait::Scope waiting;
        LinkWait::RunningEvents();
        loop.exec(LinkWait::CurrentPresenter() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (!self)
        return Cancelled;
    // The loop also ends when the program quits: the load is then given up.
    if (!job->ended.tryAcquire()) {
        job->cancel = true;
        job->ended.acquire();
    }
    job_.reset();
    return job->result;
}
