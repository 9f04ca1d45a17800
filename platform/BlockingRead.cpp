#include "platform/BlockingRead.h"

#include <QDeadlineTimer>
#include <algorithm>
#include <QIODevice>

int ReadExactly(QIODevice& device, QByteArray& pending, QByteArray& buffer, int timeoutMs,
                const std::function<bool()>& alive)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (;;) {
        pending += device.readAll();
        if (pending.size() >= buffer.size())
            break;
        if (!alive() || deadline.hasExpired()) {
            pending.clear();
            return -1;
        }
        device.waitForReadyRead(static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, PollMs)));
    }
    std::memcpy(buffer.data(), pending.constData(), static_cast<size_t>(buffer.size()));
    pending.remove(0, buffer.size());
    return 0;
}
