// Cuts the byte stream of one link into frames. The length of a frame follows from its command
// code (13 bytes, command 21 from its length field; a firmware loader frame from its own); command 49 carries no length, so its end is
// the 0xF7 that closes the bytes received so far: at once for the two sizes the program sends
// (48 and 384 data bytes), otherwise once the link has gone quiet (Idle).
#pragma once

#include "tools/emulator/Frame.h"

#include <optional>

namespace Emulator {

class FrameParser {
public:
    void Feed(const QByteArray& bytes) { buffer_ += bytes; }
    std::optional<Frame> Next();
    bool WaitingForIdle() const;
    std::optional<Frame> Idle();
    int DiscardedBytes() const { return discarded_; }

private:
    QByteArray buffer_;
    int discarded_ = 0;
};

} // namespace Emulator
