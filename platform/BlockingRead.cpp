#include "platform/BlockingRead.h"

#include "platform/LinkWait.h"

#include <QDeadlineTimer>
#include <QIODevice>

int ReadExactly(QIODevice& device, QByteArray& pending, QByteArray& buffer, int timeoutMs,
                const std::function<bool()>& alive)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0), Qt::PreciseTimer);
    for (;;) {
        pending += device.readAll();
        if (pending.size() >= buffer.size())
            break;
        if (!alive() || deadline.hasExpired()) {
            pending.clear();
            return -1;
        }
        LinkWait::Pause(deadline, [&device](int ms) { return device.waitForReadyRead(ms); });
    }
    std::memcpy(buffer.data(), pending.constData(), static_cast<size_t>(buffer.size()));
    pending.remove(0, buffer.size());
    return 0;
}
