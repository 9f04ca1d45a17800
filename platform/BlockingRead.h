// The read both links share: fills a caller-sized buffer from a device within a time-out,
// keeping bytes beyond it for the next read. It returns only when done, but the windows go on
// painting meanwhile (LinkWait).
#pragma once

#include <QByteArray>
#include <functional>

class QIODevice;

// 0 when buffer was filled before the time-out; -1 otherwise (the incomplete reply is dropped,
// so it cannot be taken for the start of the next one). alive() false ends the wait early; it is
// asked at least every PollMs, so another thread can end a long wait through it.
constexpr int PollMs = 50;
// Both links: a frame that cannot leave within this time fails.
constexpr int LinkWriteTimeoutMs = 1000;

int ReadExactly(QIODevice& device, QByteArray& pending, QByteArray& buffer, int timeoutMs,
                const std::function<bool()>& alive);
