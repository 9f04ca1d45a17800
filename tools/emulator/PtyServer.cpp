#include "tools/emulator/PtyServer.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace Emulator {

namespace {

int BaudOf(speed_t speed)
{
    static const std::pair<speed_t, int> table[] = {
        {B1200, 1200}, {B2400, 2400}, {B4800, 4800}, {B9600, 9600}, {B19200, 19200}, {B38400, 38400},
        {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
    };
    for (const auto& [code, baud] : table)
        if (code == speed)
            return baud;
    return 0;
}

} // namespace

PtyServer::PtyServer(std::shared_ptr<Amplifier> amp, bool paced) : amp_(std::move(amp)), paced_(paced)
{
    clock_.start();
}

PtyServer::~PtyServer()
{
    Close();
}

QString PtyServer::Open()
{
    Close();
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0)
        return {};
    char name[128] = {};
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        Close();
        return {};
    }
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        Close();
        return {};
    }
    // Raw: no echo of the replies back to us, no line editing of binary frames.
    termios settings{};
    ::tcgetattr(slave_, &settings);
    ::cfmakeraw(&settings);
    ::tcsetattr(slave_, TCSANOW, &settings);
    path_ = QString::fromLocal8Bit(name);
    session_ = std::make_unique<LinkSession>(
        amp_, [this](const QByteArray& bytes) { WriteAll(bytes); },
        [this] { QTimer::singleShot(0, &context_, [this] { Close(); }); });
    notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { ReadAvailable(); });
    return path_;
}

void PtyServer::ReadAvailable()
{
    QByteArray received;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            received.append(buffer, static_cast<int>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (received.isEmpty() || !session_)
        return;
    const qint64 character = CharacterNs();
    if (character == 0) {
        session_->Received(received);
        return;
    }
    inboundFreeNs_ = std::max(inboundFreeNs_, clock_.nsecsElapsed()) + character * received.size();
    inbound_.push_back({inboundFreeNs_, received});
    ScheduleLine();
}

void PtyServer::WriteAll(const QByteArray& bytes)
{
    const qint64 character = CharacterNs();
    if (character == 0) {
        WriteNow(bytes);
        return;
    }
    outboundFreeNs_ = std::max(outboundFreeNs_, clock_.nsecsElapsed()) + character * bytes.size();
    outbound_.push_back({outboundFreeNs_, bytes});
    ScheduleLine();
}

// The program's end of the terminal holds the line settings; the master reads them.
qint64 PtyServer::CharacterNs() const
{
    termios settings{};
    if (!paced_ || master_ < 0 || ::tcgetattr(master_, &settings) != 0)
        return 0;
    const int baud = BaudOf(::cfgetospeed(&settings));
    if (baud == 0)
        return 0;
    int bits = 1;    // start bit
    switch (settings.c_cflag & CSIZE) {
    case CS5: bits += 5; break;
    case CS6: bits += 6; break;
    case CS7: bits += 7; break;
    default: bits += 8; break;
    }
    bits += (settings.c_cflag & PARENB) ? 1 : 0;
    bits += (settings.c_cflag & CSTOPB) ? 2 : 1;
    return qint64(1'000'000'000) * bits / baud;
}

void PtyServer::PassDue()
{
    const qint64 now = clock_.nsecsElapsed();
    while (!outbound_.empty() && outbound_.front().dueNs <= now) {
        WriteNow(outbound_.front().bytes);
        outbound_.pop_front();
    }
    while (session_ && !inbound_.empty() && inbound_.front().dueNs <= now) {
        const QByteArray bytes = inbound_.front().bytes;
        inbound_.pop_front();
        session_->Received(bytes);
    }
    ScheduleLine();
}

void PtyServer::ScheduleLine()
{
    if (!line_) {
        line_ = std::make_unique<QTimer>();
        line_->setSingleShot(true);
        line_->setTimerType(Qt::PreciseTimer);
        QObject::connect(line_.get(), &QTimer::timeout, &context_, [this] { PassDue(); });
    }
    qint64 due = -1;
    if (!inbound_.empty())
        due = inbound_.front().dueNs;
    if (!outbound_.empty() && (due < 0 || outbound_.front().dueNs < due))
        due = outbound_.front().dueNs;
    if (due < 0) {
        line_->stop();
        return;
    }
    // Whole milliseconds only: the last one is waited out in zero-time turns, so a frame is
    // not late by a timer's rounding.
    line_->start(int(std::max<qint64>(due - clock_.nsecsElapsed(), 0) / 1'000'000));
}

void PtyServer::WriteNow(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0 && master_ >= 0) {
        const ssize_t n = ::write(master_, p, static_cast<size_t>(left));
        if (n > 0) {
            p += n;
            left -= n;
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd fd{master_, POLLOUT, 0};
            ::poll(&fd, 1, 100);
        } else {
            return;
        }
    }
}

void PtyServer::Close()
{
    if (line_)
        line_->stop();
    inbound_.clear();
    outbound_.clear();
    notifier_.reset();
    session_.reset();
    if (slave_ >= 0)
        ::close(slave_);
    if (master_ >= 0)
        ::close(master_);
    slave_ = master_ = -1;
    path_.clear();
}

} // namespace Emulator
