#include "tools/emulator/LinkSession.h"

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
}

void LinkSession::Received(const QByteArray& bytes)
{
    if (dropped_)
        return;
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
    if (amp_->Receive(frame, reply) == LinkAction::Drop) {
        dropped_ = true;
        drop_();
        return;
    }
    if (reply && !reply->isEmpty())
        write_(*reply);
}

} // namespace Emulator
