/*
 * Turns the bytes of one link into frames, passes each to the amplifier and schedules its reply on
 * Qt timers. Received drains the parser, Answer takes the amplifier's verdict, and Deliver either
 * writes at once or queues the reply in held_, which WriteDue empties. Once the amplifier asks for
 * a drop, dropped_ stays set and nothing more is parsed or written.
 */
#include "tools/emulator/LinkSession.h"

#include <algorithm>
#include <utility>

namespace Emulator {

LinkSession::LinkSession(std::shared_ptr<Amplifier> amp, Write write, Drop drop)
    : amp_(std::move(amp)), write_(std::move(write)), drop_(std::move(drop))
{
    idle_.setSingleShot(true);
    idle_.setInterval(IdleMs);
    QObject::connect(&idle_, &QTimer::timeout, [this] {
        if (auto frame = parser_.Idle())
            Answer(*frame);
    });
    clock_.start();
    heldTimer_.setSingleShot(true);
    heldTimer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&heldTimer_, &QTimer::timeout, [this] { WriteDue(); });
}

void LinkSession::Received(const QByteArray& bytes)
{
    if (dropped_)
        return;
    // New bytes may continue an upload frame whose data happened to contain an end byte, so the
    // quiet period starts over.
    idle_.stop();
    parser_.Feed(bytes);
    while (!dropped_) {
        auto frame = parser_.Next();
        if (!frame)
            break;
        Answer(*frame);
    }
    if (!dropped_ && parser_.WaitingForIdle())
        idle_.start();
}

void LinkSession::Answer(const Frame& frame)
{
    std::optional<QByteArray> reply;
    Delivery delivery;
    if (amp_->Receive(frame, reply, &delivery) == LinkAction::Drop) {
        dropped_ = true;
        held_.clear();
        drop_();
        return;
    }
    if (ahead_) {
        // The copy the link held up goes out as this frame comes in; this frame's reply follows.
        const Ahead copy = *std::exchange(ahead_, std::nullopt);
        Deliver(copy.bytes, Delivery{});
        delivery.lateByMs = std::max(delivery.lateByMs, copy.delayMs);
    }
    if (reply && !reply->isEmpty())
        Deliver(*reply, delivery);
}

void LinkSession::Deliver(const QByteArray& reply, const Delivery& delivery)
{
    const qint64 now = clock_.elapsed();
    qint64 due = now + delivery.lateByMs;
    // Due times in held_ never decrease, so WriteDue need look only at the front. With a reply
    // held until 50 ms, one arriving at 10 ms without delay is also due at 50.
    if (!held_.empty())
        due = std::max(due, held_.back().dueMs);
    if (delivery.repeatAheadMs > 0)
        ahead_ = Ahead{reply, delivery.repeatAheadMs};
    // The repeat counts from the reply's own due time, not from now, so it cannot overtake a held
    // original.
    if (delivery.repeatAfterMs > 0)
        QTimer::singleShot(int(due - now) + delivery.repeatAfterMs, Qt::PreciseTimer, &repeats_, [this, reply] {
            if (!dropped_)
                write_(reply);
        });
    if (held_.empty() && due <= now) {
        write_(reply);
        return;
    }
    held_.push_back({due, reply});
    if (!heldTimer_.isActive())
        heldTimer_.start(int(held_.front().dueMs - now));
}

void LinkSession::WriteDue()
{
    while (!held_.empty() && held_.front().dueMs <= clock_.elapsed()) {
        const QByteArray bytes = held_.front().bytes;
        held_.pop_front();
        if (!dropped_)
            write_(bytes);
    }
    // The clock may pass the front's due time after the loop's test, so the wait is kept from
    // going negative.
    if (!held_.empty())
        heldTimer_.start(int(std::max<qint64>(held_.front().dueMs - clock_.elapsed(), 0)));
}

} // namespace Emulator
