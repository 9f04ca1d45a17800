#include "platform/BlockingRead.h"

#include "platform/LinkWait.h"

#include <QDeadlineTimer>
#include <QIODevice>

#include <algorithm>

int ReadExactly(QIODevice& device, QByteArray& pending, QByteArray& buffer, int timeoutMs,
                const std::function<bool()>& alive)
{
    const QDeadlineTimer deadline(std::max(timeoutMs, 0), Qt::PreciseTimer);
    for (;;) {
        if (device.bytesAvailable() > 0)   // an empty readAll still takes and frees a large buffer
            pending += device.readAll();
        if (pending.size() >= buffer.size())
            break;
        if (!alive() || deadline.hasExpired()) {
            pending.clear();
            return -1;
        }
        // In slices of at most PollMs, so that alive() is asked at least that often.
        const QDeadlineTimer slice(std::min<qint64>(deadline.remainingTime(), PollMs));
        LinkWait::Pause(slice, [&device](int ms) { return device.waitForReadyRead(ms); });
    }
    std::memcpy(buffer.data(), pending.constData(), static_cast<size_t>(buffer.size()));
    pending.remove(0, buffer.size());
    return 0;
}
