// Every frame an amplifier received, in order, so tests can assert the exact bytes sent.
#pragma once

#include "tools/emulator/Frame.h"

#include <mutex>
#include <vector>

namespace Emulator {

class FrameRecorder {
public:
    void Record(const Frame& frame)
    {
        std::lock_guard lock(mutex_);
        if (recording_)
            frames_.push_back(frame.bytes);
    }
    // A recorder nobody reads (the stand-alone emulator) is switched off, so that it does not
    // grow with every frame of a long session.
    void SetRecording(bool on)
    {
        std::lock_guard lock(mutex_);
        recording_ = on;
    }
    std::vector<QByteArray> Frames() const
    {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    // The codes of the frames received, in order.
    std::vector<uint8_t> Codes() const
    {
        std::lock_guard lock(mutex_);
        std::vector<uint8_t> codes;
        for (const QByteArray& f : frames_)
            codes.push_back(f.size() > 3 ? static_cast<uint8_t>(f[3]) : 0);
        return codes;
    }
    void Clear()
    {
        std::lock_guard lock(mutex_);
        frames_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<QByteArray> frames_;
    bool recording_ = true;
};

} // namespace Emulator
