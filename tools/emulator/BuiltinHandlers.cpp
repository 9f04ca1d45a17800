// The commands every amplifier answers the same way: identify, end of session, the two block
// commands and status.
#include "tools/emulator/CommandHandlers.h"

namespace Emulator::CommandHandlers {

namespace {

std::optional<QByteArray> Identify(AmpState& amp, const Frame&)
{
    QByteArray reply = amp.Reply(CmdIdentify, DeviceReply(CmdIdentify).length);
    reply[4] = char(DeviceFrame::Family);
    for (int i = 0; i < 6; ++i)
        reply[6 + i] = char(amp.uniqueId[i]);
    reply[12] = char(amp.model);
    const QByteArray name = amp.Name();
    for (int i = 0; i < NameLength; ++i)
        reply[13 + i] = name[i];
    return reply;
}

std::optional<QByteArray> EndSession(AmpState& amp, const Frame&)
{
    ++amp.sessionsEnded;
    return amp.Reply(CmdEndSession, DeviceReply(CmdEndSession).length);
}

// Bytes beyond the end of memory read as zeros; the reply keeps the length asked for.
std::optional<QByteArray> ReadBlock(AmpState& amp, const Frame& frame)
{
    const int from = frame.blockAddress();
    const int length = frame.blockLength();
    QByteArray reply = amp.Reply(CmdReadBlock, length + 5);
    reply.replace(4, length, amp.memory.Read(from, length));
    return reply;
}

// A write that would reach past the end of memory is not taken and not answered.
std::optional<QByteArray> WriteBlock(AmpState& amp, const Frame& frame)
{
    const int from = frame.blockAddress();
    const QByteArray data = frame.data();
    if (data.size() != frame.blockLength() || !amp.memory.Write(from, data))
        return std::nullopt;
    return amp.Reply(CmdWriteBlock, DeviceReply(CmdWriteBlock).length);
}

std::optional<QByteArray> Status(AmpState& amp, const Frame&)
{
    QByteArray reply = amp.Reply(CmdStatus, DeviceReply(CmdStatus).length);
    std::memcpy(reply.data() + 4, amp.status.data(), amp.status.size());
    return reply;
}

} // namespace

std::map<uint8_t, Handler> Builtins()
{
    return {
        {CmdIdentify, Identify},
        {CmdEndSession, EndSession},
        {CmdReadBlock, ReadBlock},
        {CmdWriteBlock, WriteBlock},
        {CmdStatus, Status},
    };
}

} // namespace Emulator::CommandHandlers
