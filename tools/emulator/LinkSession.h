// The amplifier's end of one link (a TCP connection or the pseudo-terminal): cuts the incoming
// bytes into frames, hands each to the amplifier and writes back its reply. Lives on the
// emulator's thread.
#pragma once

#include "tools/emulator/Amplifier.h"
#include "tools/emulator/FrameParser.h"

#include <QTimer>
#include <functional>
#include <memory>

namespace Emulator {

class LinkSession {
public:
    using Write = std::function<void(const QByteArray&)>;
    using Drop = std::function<void()>;   // must close the link later, not from inside the call

    LinkSession(std::shared_ptr<Amplifier> amp, Write write, Drop drop);

    void Received(const QByteArray& bytes);

private:
    void Answer(const Frame& frame);

    // How long the link must stay quiet before an upload frame of unusual size counts as whole.
    static constexpr int IdleMs = 20;

    std::shared_ptr<Amplifier> amp_;
    Write write_;
    Drop drop_;
    FrameParser parser_;
    QTimer idle_;
    bool dropped_ = false;
};

} // namespace Emulator
