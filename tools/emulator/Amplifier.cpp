/*
 * Answers the frames of one emulated amplifier and lets other threads read or change its state
 * meanwhile. Receive records and counts a frame, picks a handler, brings the reply to the length
 * in the command table and hands it to the fault switches last. One non-recursive mutex guards
 * state, faults, own handlers and counters. Handlers run while it is held, so they must work on
 * the AmpState they are given and never call back into the amplifier's locking methods.
 */
#include "tools/emulator/Amplifier.h"

#include <QDebug>

namespace Emulator {

Amplifier::Amplifier(const Options& options)
{
    state_.model = options.model;
    state_.address = options.address;
    state_.uniqueId = options.uniqueId;
    state_.SetName(options.name);
    CommandHandlers::Initialize(state_);
    // The factory contents carry the program's placeholder version; the firmware reports its own.
    const BlockField& version = InfoBlock::Field(InfoField::FirmwareVersion);
    // Has to follow Initialize, or the placeholder would replace these two bytes.
    state_.memory[version.blockPos(0, 0)] = options.firmware[0];
    state_.memory[version.blockPos(0, 1)] = options.firmware[1];
}

LinkAction Amplifier::Receive(const Frame& frame, std::optional<QByteArray>& reply, Delivery* delivery)
{
    recorder_.Record(frame);
    std::lock_guard lock(mutex_);
    // Counted by code alone, whatever the family, and before any handler or fault can silence the
    // frame.
    ++received_[frame.code()];
    reply.reset();
    // A command frame is answered by the running firmware, never by the loader; a frame of
    // another family by that family's handler, when there is one.
    if (frame.family() != DeviceFrame::Family) {
        if (const Handler family = CommandHandlers::FindFamily(frame.family()))
            reply = family(state_, frame);
    } else if (!state_.loaderMode) {
        // A handler set on this amplifier goes before the shared one for the same code.
        const auto ownIt = own_.find(frame.code());
        Handler handler = ownIt != own_.end() ? ownIt->second : CommandHandlers::Find(frame.code());
        const DeviceReplySpec expected = DeviceReply(frame.code(), frame.param(4), frame.param(5));
        // A code without a handler still gets a zero-filled reply of the table's length, while a
        // handler may return nothing to stay silent.
        reply = handler ? handler(state_, frame) : std::optional<QByteArray>(state_.Reply(frame.code(), expected.length));
        if (reply && reply->size() != expected.length) {
            qWarning("Emulator: handler of command %d gave %lld bytes, the table says %d",
                     frame.code(), static_cast<long long>(reply->size()), expected.length);
            // Cutting a long reply loses its end byte, so the last place is rewritten: of 15 bytes
            // where 13 are due, bytes 0 to 11 stay and byte 12 becomes F7.
            reply->resize(expected.length);
            (*reply)[expected.length - 1] = char(DeviceFrame::End);
        }
    }
    return ApplyFaults(faults_, frame.code(), reply, delivery);
}

QByteArray Amplifier::ReadMemory(int address, int length) const
{
    std::lock_guard lock(mutex_);
    // Read alone would fill the outside part with zeros; the check makes a bad range come back
    // empty instead.
    if (!AmpMemory::InRange(address, length))
        return {};
    return state_.memory.Read(address, length);
}

void Amplifier::WriteMemory(int address, const QByteArray& bytes)
{
    std::lock_guard lock(mutex_);
    state_.memory.Write(address, bytes);
}

void Amplifier::SetStatus(int byte, uint8_t value)
{
    std::lock_guard lock(mutex_);
    // Positions count from the start of the reply: 4 is status[0], 103 is status[99], and others
    // are ignored.
    if (byte >= 4 && byte < 4 + static_cast<int>(state_.status.size()))
        state_.status[static_cast<size_t>(byte - 4)] = value;
}

uint8_t Amplifier::Model() const
{
    std::lock_guard lock(mutex_);
    return state_.model;
}

QString Amplifier::UniqueIdText() const
{
    std::lock_guard lock(mutex_);
    return state_.UniqueIdText();
}

int Amplifier::SessionsEnded() const
{
    std::lock_guard lock(mutex_);
    return state_.sessionsEnded;
}

uint64_t Amplifier::FramesReceived(uint8_t code) const
{
    std::lock_guard lock(mutex_);
    return received_[code];
}

void Amplifier::SetFaults(const Faults& faults)
{
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

Faults Amplifier::GetFaults() const
{
    std::lock_guard lock(mutex_);
    return faults_;
}

void Amplifier::SetHandler(uint8_t code, Handler handler)
{
    std::lock_guard lock(mutex_);
    // Removing the entry lets the shared handler answer again.
    if (handler)
        own_[code] = std::move(handler);
    else
        own_.erase(code);
}

} // namespace Emulator
