// One emulated amplifier: its state, the handlers that answer its frames, the fault switches
// and the recorder of what it received. The links (TCP, pseudo-terminal) run on the emulator's
// thread and call Receive; tests read and change the amplifier from their own thread through
// the locked accessors.
#pragma once

#include "tools/emulator/AmpState.h"
#include "tools/emulator/CommandHandlers.h"
#include "tools/emulator/Faults.h"
#include "tools/emulator/FrameRecorder.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace Emulator {

class Amplifier {
public:
    struct Options {
        uint8_t model = 37;
        uint8_t address = 1;
        std::array<uint8_t, 6> uniqueId{0x00, 0x1A, 0x60, 0x00, 0x00, 0x01};
        QByteArray name = "AMP";
        // The running firmware (major, minor) its information block reports: one every model
        // connects with, as on an amplifier of today.
        std::array<uint8_t, 2> firmware{4, 7};
    };

    explicit Amplifier(const Options& options);
    Amplifier() : Amplifier(Options{}) {}

    // One received frame: the reply to send (none when it stays silent), when it leaves
    // (delivery, when given) and what the link does.
    LinkAction Receive(const Frame& frame, std::optional<QByteArray>& reply, Delivery* delivery = nullptr);

    // Runs fn(state) under the amplifier's lock.
    template <class Fn>
    auto With(Fn&& fn)
    {
        std::lock_guard lock(mutex_);
        return fn(state_);
    }

    QByteArray ReadMemory(int address, int length) const;
    void WriteMemory(int address, const QByteArray& bytes);
    void SetStatus(int byte, uint8_t value);       // status reply byte 4..103
    uint8_t Model() const;
    QString UniqueIdText() const;
    int SessionsEnded() const;
    // How many frames of this command code it has received (whatever became of them).
    uint64_t FramesReceived(uint8_t code) const;

    void SetFaults(const Faults& faults);
    Faults GetFaults() const;
    void SetHandler(uint8_t code, Handler handler);   // this amplifier only; empty removes it

    FrameRecorder& Recorder() { return recorder_; }
    std::vector<QByteArray> Frames() const { return recorder_.Frames(); }

private:
    mutable std::mutex mutex_;
    AmpState state_;
    Faults faults_;
    std::map<uint8_t, Handler> own_;
    std::array<uint64_t, 256> received_{};
    FrameRecorder recorder_;
};

} // namespace Emulator
