#include "platform/SerialTransport.h"

#include "platform/AppPaths.h"
#include "platform/BlockingRead.h"
#include "platform/LinkWait.h"
#include "platform/TextLines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// "COM7" -> 7; 0 when the name is not a port name.
int PortNumber(const QString& comName)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*COM(\\d{1,3})\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const auto match = pattern.match(comName);
    if (!match.hasMatch())
        return 0;
    const int n = match.captured(1).toInt();
    return n >= 1 && n <= SerialTransport::MaxPorts ? n : 0;
}

// "ttyS2" before "ttyS10": the machine's ports in an order that does not change between runs.
bool NaturalLess(const QString& a, const QString& b)
{
    static const QRegularExpression split(QStringLiteral("^(.*?)(\\d*)$"));
    const auto ma = split.match(a);
    const auto mb = split.match(b);
    const int head = QString::compare(ma.captured(1), mb.captured(1));
    if (head != 0)
        return head < 0;
    const QString na = ma.captured(2), nb = mb.captured(2);
    if (na.size() != nb.size())
        return na.size() < nb.size();
    return na < nb;
}

bool IsPseudoTerminal(const QString& path)
{
    return path.startsWith(QLatin1String("/dev/pts/"));
}

} // namespace

SerialTransport::SerialTransport() = default;

SerialTransport::~SerialTransport() = default;

QString SerialTransport::DevicePathFor(const QString& comName)
{
    const int n = PortNumber(comName);
    if (n == 0)
        return {};
    QFile config(AppPaths::Resolve(QStringLiteral("SerialPorts.cfg")));
    if (config.open(QIODevice::ReadOnly)) {
        // "COMn=path" per line; an entry with an empty path maps the port to nothing.
        for (const QString& line : TextLines::Split(QString::fromUtf8(config.readAll()))) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            const int equals = trimmed.indexOf(QLatin1Char('='));
            if (equals < 0 || PortNumber(trimmed.left(equals)) != n)
                continue;
            return trimmed.mid(equals + 1).trimmed();
        }
    }
    QStringList machinePorts;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        machinePorts << info.systemLocation();
    std::sort(machinePorts.begin(), machinePorts.end(), NaturalLess);
    return n <= machinePorts.size() ? machinePorts[n - 1] : QString();
}

int SerialTransport::Open(const QString& comName, int baud)
{
    Close();
    const QString path = DevicePathFor(comName);
    if (path.isEmpty())
        return -1;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(path);
    if (!port->open(QIODevice::ReadWrite))
        return -1;
    const bool set = port->setBaudRate(baud) && port->setDataBits(QSerialPort::Data8)
                     && port->setParity(QSerialPort::NoParity) && port->setStopBits(QSerialPort::OneStop)
                     && port->setFlowControl(QSerialPort::NoFlowControl);
    // A pseudo-terminal has no line settings of its own; one it refuses does not matter there.
    if (!set && !IsPseudoTerminal(path)) {
        port->close();
        return -1;
    }
    port->clear();
    port_ = std::move(port);
    return 0;
}

bool SerialTransport::IsOpen() const
{
    return port_ && port_->isOpen();
}

// The port's buffer and the driver's, each byte read out and counted: a flush would drop what
// came in meanwhile unseen, and a caller tells a link that brought replies nobody asked for by
// the count.
qsizetype SerialTransport::DropUnread()
{
    qsizetype dropped = pending_.size();
    pending_.clear();
    if (const qint64 buffered = port_->bytesAvailable(); buffered > 0)
        dropped += port_->skip(buffered);
    const int fd = port_->handle();
    char sink[4096];
    for (int queued = 0; fd >= 0 && ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0;) {
        const ssize_t n = ::read(fd, sink, std::min<size_t>(size_t(queued), sizeof sink));
        if (n > 0)
            dropped += n;
        else if (n == 0 || errno != EINTR)
            break;
    }
    return dropped;
}

int SerialTransport::Write(const QByteArray& frame, qsizetype* dropped)
{
    if (dropped)
        *dropped = 0;
    if (!IsOpen())
        return -1;
    // The amplifier only speaks in reply: whatever arrived before this request answers an
    // earlier one and must not be taken for this reply.
    const qsizetype stale = DropUnread();
    if (dropped)
        *dropped = stale;
    return Send(frame);
}

int SerialTransport::WriteBehindUnread(const QByteArray& frame)
{
    return IsOpen() ? Send(frame) : -1;
}

int SerialTransport::Send(const QByteArray& frame)
{
    // A frame goes straight to the port when nothing waits before it: QSerialPort's own write
    // path arms and disarms its write notifier around every write, which wakes the event loop
    // twice per frame and so delays the wait for the reply. What the port does not take at once
    // (or a failure, which Qt then reports as its own) goes the usual way.
    qsizetype sent = 0;
    if (port_->bytesToWrite() == 0 && port_->handle() >= 0) {
        const ssize_t n = ::write(port_->handle(), frame.constData(), size_t(frame.size()));
        sent = std::max<qsizetype>(n, 0);
    }
    if (sent == frame.size())
        return 0;
    const QByteArray rest = frame.mid(sent);
    if (port_->write(rest) != rest.size())
        return -1;
    QSerialPort* port = port_.get();
    port->flush();
    const bool written = LinkWait::Until([port] { return port->bytesToWrite() == 0 || !port->isOpen(); },
                                         QDeadlineTimer(LinkWriteTimeoutMs, Qt::PreciseTimer),
                                         [port](int ms) { return port->waitForBytesWritten(ms); });
    return written && port->isOpen() && port->bytesToWrite() == 0 ? 0 : -1;
}

int SerialTransport::Read(QByteArray& buffer, int timeoutMs, const std::function<bool()>& keepWaiting)
{
    if (!IsOpen())
        return -1;
    QSerialPort* port = port_.get();
    return ReadExactly(*port, pending_, buffer, timeoutMs, [port, &keepWaiting] {
        return port->error() != QSerialPort::ResourceError && (!keepWaiting || keepWaiting());
    });
}

qsizetype SerialTransport::Unread() const
{
    if (!IsOpen())
        return 0;
    qsizetype unread = pending_.size() + port_->bytesAvailable();
    int queued = 0;
    if (port_->handle() >= 0 && ::ioctl(port_->handle(), FIONREAD, &queued) == 0)
        unread += std::max(queued, 0);
    return unread;
}

void SerialTransport::Close()
{
    if (port_) {
        port_->close();
        port_.reset();
    }
    pending_.clear();
}
