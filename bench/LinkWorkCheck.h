// What a benchmark of the control program's link checks before its figures count: the work it
// timed was done, every amplifier still on-line and each of them received the frames of the
// command the timed work sends, counted by the emulator. A link that went down does no work and
// so looks fast; with the check the benchmark fails instead.
#pragma once

#include "AmpEmulatorProcess.h"

#include "control/device/ModVar.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class LinkWorkCheck {
public:
    // Counts from now the frames of the command that amplifiers 1 .. amplifiers receive.
    LinkWorkCheck(AmpEmulatorProcess& emulator, int amplifiers, uint8_t code, std::string what)
        : emulator_(emulator), amplifiers_(amplifiers), code_(code), what_(std::move(what)),
          before_(emulator.FramesReceived(code))
    {
    }

    // Empty when every amplifier is on-line and received `each` frames of the command since the
    // counting began; else what was not done.
    std::string Missing(uint64_t each) const { return Missing(std::vector<uint64_t>(size_t(amplifiers_), each)); }

    // The same with each amplifier's own count: amplifier a + 1 received expected[a].
    std::string Missing(const std::vector<uint64_t>& expected) const
    {
        int online = 0;
        for (int d = 1; d <= amplifiers_; ++d)
            online += ModVar::DeviceConn[size_t(d)].OnLine != 0 ? 1 : 0;
        const std::vector<uint64_t> now = emulator_.FramesReceived(code_);
        std::string missing;
        if (online != amplifiers_)
            missing = std::to_string(online) + " of " + std::to_string(amplifiers_) + " amplifiers on-line";
        if (before_.size() < size_t(amplifiers_) || now.size() < size_t(amplifiers_) || expected.size() < size_t(amplifiers_))
            return missing + (missing.empty() ? "" : "; ") + "the emulator does not tell the frames it received";
        for (size_t a = 0; a < size_t(amplifiers_); ++a)
            if (now[a] - before_[a] != expected[a])
                return missing + (missing.empty() ? "" : "; ") + "amplifier " + std::to_string(a + 1) + " received " +
                       std::to_string(now[a] - before_[a]) + " " + what_ + " frames of " + std::to_string(expected[a]);
        return missing;
    }

private:
    AmpEmulatorProcess& emulator_;
    int amplifiers_;
    uint8_t code_;
    std::string what_;
    std::vector<uint64_t> before_;
};
