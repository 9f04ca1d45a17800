/*
 * Answers the take-over command by copying a channel's FIR bytes from memory into amp.extra, where
 * Running finds them. Since it is a copy, later memory writes do not show in it until the command
 * names the channel again.
 */
#include "tools/emulator/FirApply.h"

#include "amp/DeviceMemoryMap.h"
#include "tools/emulator/CommandHandlers.h"

namespace Emulator::FirApply {

namespace {

QString KeyOf(int channel) { return QStringLiteral("runningFir%1").arg(channel); }

std::optional<QByteArray> TakeOver(AmpState& amp, const Frame& frame)
{
    const int side = frame.param(1), index = frame.param(2);
    if ((side == 0 || side == 1) && index < 8) {
        // Side 1 with index 2 is channel 10.
        const int channel = 8 * side + index;
        amp.extra[KeyOf(channel)] = amp.memory.Read(DeviceMemoryMap::FirAddress(channel), DeviceMemoryMap::FirChannelBytes);
    }
    return amp.Reply(CmdTakeOver, DeviceReply(CmdTakeOver).length);
}

const HandlerRegistration takeOver(CmdTakeOver, &TakeOver);

} // namespace

QByteArray Running(const AmpState& amp, int channel)
{
    const auto it = amp.extra.find(KeyOf(channel));
    return it == amp.extra.end() ? QByteArray() : it->second;
}

} // namespace Emulator::FirApply
