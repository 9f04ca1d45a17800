// The amplifier's end of one link (a TCP connection or the pseudo-terminal): cuts the incoming
// bytes into frames, hands each to the amplifier and writes back its reply. Lives on the
// emulator's thread.
#pragma once

#include "tools/emulator/Amplifier.h"
#include "tools/emulator/FrameParser.h"

#include <QElapsedTimer>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace Emulator {

class LinkSession {
public:
    using Write = std::function<void(const QByteArray&)>;
    using Drop = std::function<void()>;   // must close the link later, not from inside the call

    LinkSession(std::shared_ptr<Amplifier> amp, Write write, Drop drop);

    void Received(const QByteArray& bytes);

private:
    void Answer(const Frame& frame);
    // Writes reply when its delivery says: at once, or late with the replies after it queued
    // behind it (one line keeps its order); a repeat goes out on its own later.
    void Deliver(const QByteArray& reply, const Delivery& delivery);
    void WriteDue();

    // How long the link must stay quiet before an upload frame of unusual size counts as whole.
    static constexpr int IdleMs = 20;

    std::shared_ptr<Amplifier> amp_;
    Write write_;
    Drop drop_;
    FrameParser parser_;
    QTimer idle_;
    bool dropped_ = false;

    struct Held {
        qint64 dueMs;
        QByteArray bytes;
    };
    QElapsedTimer clock_;
    std::deque<Held> held_;             // late replies and those behind them, in order
    QTimer heldTimer_;
    QObject repeats_;                   // context of the repeats still to go out; they die with it
    // A copy held up in the link until the next frame comes in (Delivery::repeatAheadMs).
    struct Ahead {
        QByteArray bytes;
        int delayMs = 0;                // how late the next reply leaves behind it
    };
    std::optional<Ahead> ahead_;
};

} // namespace Emulator
