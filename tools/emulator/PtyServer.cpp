/*
 * Makes a pseudo-terminal and carries bytes between its master end and a LinkSession on the
 * amplifier. Unpaced, ReadAvailable hands bytes straight to the session and WriteAll writes the
 * answers straight back. Paced, both queue them with a due time; ScheduleLine arms one timer for
 * the earlier of the two queue fronts, and PassDue delivers what is due and arms it again. The
 * notifiers and timers need a running Qt event loop. Close drops whatever is still queued, and
 * Open may follow it again.
 */
#include "tools/emulator/PtyServer.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/timerfd.h>
#include <termios.h>
#include <time.h>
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

PtyServer::PtyServer(std::shared_ptr<Amplifier> amp, bool paced) : amp_(std::move(amp)), paced_(paced) {}

PtyServer::~PtyServer()
{
    // Close still uses the line timer through ScheduleLine, so the timer is closed last, and its
    // notifier goes before the descriptor it watches.
    Close();
    lineNotifier_.reset();
    if (lineTimer_ >= 0)
        ::close(lineTimer_);
}

qint64 PtyServer::NowNs()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

QString PtyServer::Open()
{
    Close();
    // Non-blocking, so the loop in ReadAvailable ends when nothing is left to read instead of
    // stalling the event loop.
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
    // Close destroys the session, so the session's own request for it waits for the event loop and
    // never runs inside a session call.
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
    // Bytes queue behind those still on the line, or start now when it is idle. With 1,041,666 ns
    // a character, 8 bytes on an idle line are due 8,333,328 ns from now, and a chunk read before
    // then counts on from that time.
    inboundFreeNs_ = std::max(inboundFreeNs_, NowNs()) + character * received.size();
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
    // An answer leaves as soon as the request's last character is in, however late this thread
    // got round to handling it: the line's timing is the amplifier's, not the emulator's.
    const qint64 start = receivedNs_ >= 0 ? receivedNs_ : NowNs();
    // Several answers to one request share the same start; the max puts the second behind the
    // first.
    outboundFreeNs_ = std::max(outboundFreeNs_, start) + character * bytes.size();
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
    // A speed missing from the table, such as B0, gives no character time, so the bytes pass at
    // once.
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
    // With 8 data bits, no parity and one stop bit this is 10 bits: 1,041,666 ns at 9600 baud, the
    // fraction dropped.
    return qint64(1'000'000'000) * bits / baud;
}

void PtyServer::PassDue()
{
    const qint64 now = NowNs();
    // Due times in a queue never decrease, since each starts from the line's last free time, so
    // looking at the front is enough.
    while (!outbound_.empty() && outbound_.front().dueNs <= now) {
        WriteNow(outbound_.front().bytes);
        outbound_.pop_front();
    }
    while (session_ && !inbound_.empty() && inbound_.front().dueNs <= now) {
        const OnLine received = inbound_.front();
        inbound_.pop_front();
        // WriteAll, called while the session handles these bytes, times its answer from here; -1
        // afterwards makes it use the clock again.
        receivedNs_ = received.dueNs;
        session_->Received(received.bytes);
        receivedNs_ = -1;
    }
    ScheduleLine();
}

void PtyServer::ScheduleLine()
{
    qint64 due = -1;
    if (!inbound_.empty())
        due = inbound_.front().dueNs;
    if (!outbound_.empty() && (due < 0 || outbound_.front().dueNs < due))
        due = outbound_.front().dueNs;
    // A timer on the monotonic clock wakes this thread at the due nanosecond itself: no rounding
    // to whole milliseconds, and no turns spent waiting out the last one.
    if (lineTimer_ < 0 && due >= 0) {
        lineTimer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
        if (lineTimer_ < 0) {
            // Without a timer descriptor, look again in a millisecond; PassDue comes back here
            // while anything is queued.
            QTimer::singleShot(1, &context_, [this] { PassDue(); });
            return;
        }
        lineNotifier_ = std::make_unique<QSocketNotifier>(lineTimer_, QSocketNotifier::Read);
        QObject::connect(lineNotifier_.get(), &QSocketNotifier::activated, &context_, [this] {
            // The read clears the expiration, which would otherwise keep the notifier firing.
            // EAGAIN can follow a rearming and does no harm, as PassDue checks the due times
            // itself.
            uint64_t expirations = 0;
            if (::read(lineTimer_, &expirations, sizeof expirations) >= 0 || errno == EAGAIN)
                PassDue();
        });
    }
    if (lineTimer_ < 0)
        return;
    itimerspec at{};    // all zero: disarmed
    if (due >= 0) {
        // A time of zero would disarm the timer. A due time already past fires at once.
        const qint64 ns = std::max<qint64>(due, 1);
        at.it_value.tv_sec = time_t(ns / 1'000'000'000);
        at.it_value.tv_nsec = long(ns % 1'000'000'000);
    }
    ::timerfd_settime(lineTimer_, TFD_TIMER_ABSTIME, &at, nullptr);
}

void PtyServer::WriteNow(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0 && master_ >= 0) {
        // The terminal may take only part of the bytes. When it is full, wait for room and go on;
        // another error drops the rest.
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
    // Emptied first, so that ScheduleLine finds nothing due and disarms the timer.
    inbound_.clear();
    outbound_.clear();
    ScheduleLine();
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
