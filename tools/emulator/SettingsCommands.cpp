// The amplifier-wide settings commands of the settings window: network settings (read and the
// three writes), bridge pairs, external potentiometers, amplifier gain and boost. Each write
// lands in the information or parameter block in memory, where a later block read finds it;
// the network settings in use are the stored ones.
#include "tools/emulator/CommandHandlers.h"

#include "control/device/DeviceMemoryMap.h"

namespace Emulator {

namespace {

constexpr int LanFirst = 26;            // IP, mask, gateway: information bytes 26..37
constexpr int LanMode = 25;
constexpr int Mask = 30;
constexpr int Gateway = 34;
constexpr int PotEnable = 87;
constexpr int PotAssign = 89;
constexpr int BoostOff = 173, BoostMode = 174, BoostApplied = 175, BoostFrequency = 188;
constexpr int BridgeBits = DeviceMemoryMap::ParamAddress + 1766;
constexpr int AmpGain = DeviceMemoryMap::ParamAddress + 1771;

constexpr uint8_t CmdBridge = 17, CmdExternalPot = 19, CmdAmpGain = 39, CmdAmpBoost = 54;

QByteArray Ack(AmpState& amp, uint8_t code) { return amp.Reply(code, DeviceReply(code).length); }

void SetBit(AmpState& amp, int address, int bit, bool on)
{
    uint8_t& byte = amp.memory[address];
    byte = uint8_t(on ? byte | (1u << bit) : byte & ~(1u << bit));
}

std::optional<QByteArray> ReadLan(AmpState& amp, const Frame&)
{
    QByteArray reply = Ack(amp, CmdReadLanParams);
    reply.replace(4, 12, amp.memory.Read(LanFirst, 12));
    return reply;
}

Handler StoreFour(uint8_t code, int at)
{
    return [code, at](AmpState& amp, const Frame& frame) -> std::optional<QByteArray> {
        for (int i = 0; i < 4; ++i)
            amp.memory[at + i] = frame.param(1 + i);
        if (code == CmdSetIpAddress)
            amp.memory[LanMode] = frame.param(5);
        return Ack(amp, code);
    };
}

std::optional<QByteArray> Bridge(AmpState& amp, const Frame& frame)
{
    if (frame.param(1) < 4)
        SetBit(amp, BridgeBits, frame.param(1), frame.param(2) == 1);
    return Ack(amp, CmdBridge);
}

std::optional<QByteArray> ExternalPot(AmpState& amp, const Frame& frame)
{
    const int pot = frame.param(1);
    if (pot < 8) {
        SetBit(amp, PotEnable, pot, frame.param(2) == 1);
        amp.memory[PotAssign + pot] = frame.param(4);
    }
    return Ack(amp, CmdExternalPot);
}

std::optional<QByteArray> Gain(AmpState& amp, const Frame& frame)
{
    amp.memory[AmpGain] = frame.param(1);
    return Ack(amp, CmdAmpGain);
}

std::optional<QByteArray> Boost(AmpState& amp, const Frame& frame)
{
    amp.memory[BoostOff] = frame.param(1);
    amp.memory[BoostMode] = frame.param(2);
    amp.memory[BoostApplied] = frame.param(3);
    amp.memory[BoostFrequency] = frame.param(4);
    return Ack(amp, CmdAmpBoost);
}

const HandlerRegistration readLan(CmdReadLanParams, &ReadLan);
const HandlerRegistration setIp(CmdSetIpAddress, StoreFour(CmdSetIpAddress, LanFirst));
const HandlerRegistration setMask(CmdSetSubnetMask, StoreFour(CmdSetSubnetMask, Mask));
const HandlerRegistration setGateway(CmdSetGateway, StoreFour(CmdSetGateway, Gateway));
const HandlerRegistration bridge(CmdBridge, &Bridge);
const HandlerRegistration pot(CmdExternalPot, &ExternalPot);
const HandlerRegistration gain(CmdAmpGain, &Gain);
const HandlerRegistration boost(CmdAmpBoost, &Boost);

} // namespace

} // namespace Emulator
