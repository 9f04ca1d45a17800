#include "tools/emulator/PtyServer.h"

#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace Emulator {

PtyServer::PtyServer(std::shared_ptr<Amplifier> amp) : amp_(std::move(amp)) {}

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
    if (!received.isEmpty() && session_)
        session_->Received(received);
}

void PtyServer::WriteAll(const QByteArray& bytes)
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
