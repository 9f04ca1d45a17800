// The amplifier-wide settings commands of the settings window: network settings (read and the
// three writes), bridge pairs, external potentiometers, amplifier gain and boost. Each write
// lands in the information or parameter block in memory, where a later block read finds it;
// the network settings in use are the stored ones.
#include "tools/emulator/CommandHandlers.h"

#include "amp/DeviceMemoryMap.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"

namespace Emulator {

namespace {

// Where a field of the information block lies (its device address), and a parameter field's.
constexpr int Info(InfoField f) { return InfoBlock::Field(f).offset; }
constexpr int ParamAddress(ParamField f) { return DeviceMemoryMap::ParamAddress + ParamBlock::Field(f).offset; }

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
    reply.replace(4, 12, amp.memory.Read(Info(InfoField::IpAddress), 12));
    return reply;
}

Handler StoreFour(uint8_t code, int at)
{
    return [code, at](AmpState& amp, const Frame& frame) -> std::optional<QByteArray> {
        for (int i = 0; i < 4; ++i)
            amp.memory[at + i] = frame.param(1 + i);
        if (code == CmdSetIpAddress)
            amp.memory[Info(InfoField::LanMode)] = frame.param(5);
        return Ack(amp, code);
    };
}

std::optional<QByteArray> Bridge(AmpState& amp, const Frame& frame)
{
    if (frame.param(1) < 4)
        SetBit(amp, ParamAddress(ParamField::BridgeBits), frame.param(1), frame.param(2) == 1);
    return Ack(amp, CmdBridge);
}

std::optional<QByteArray> ExternalPot(AmpState& amp, const Frame& frame)
{
    const int pot = frame.param(1);
    if (pot < 8) {
        SetBit(amp, Info(InfoField::ExtPotEnable), pot, frame.param(2) == 1);
        amp.memory[Info(InfoField::ExtPotAssign) + pot] = frame.param(4);
    }
    return Ack(amp, CmdExternalPot);
}

std::optional<QByteArray> Gain(AmpState& amp, const Frame& frame)
{
    amp.memory[ParamAddress(ParamField::AmpGain)] = frame.param(1);
    return Ack(amp, CmdAmpGain);
}

std::optional<QByteArray> Boost(AmpState& amp, const Frame& frame)
{
    amp.memory[Info(InfoField::BoostOff)] = frame.param(1);
    amp.memory[Info(InfoField::BoostAmount)] = frame.param(2);
    amp.memory[Info(InfoField::BoostApplied)] = frame.param(3);
    amp.memory[Info(InfoField::BoostFrequency)] = frame.param(4);
    return Ack(amp, CmdAmpBoost);
}

const HandlerRegistration readLan(CmdReadLanParams, &ReadLan);
const HandlerRegistration setIp(CmdSetIpAddress, StoreFour(CmdSetIpAddress, Info(InfoField::IpAddress)));
const HandlerRegistration setMask(CmdSetSubnetMask, StoreFour(CmdSetSubnetMask, Info(InfoField::SubnetMask)));
const HandlerRegistration setGateway(CmdSetGateway, StoreFour(CmdSetGateway, Info(InfoField::Gateway)));
const HandlerRegistration bridge(CmdBridge, &Bridge);
const HandlerRegistration pot(CmdExternalPot, &ExternalPot);
const HandlerRegistration gain(CmdAmpGain, &Gain);
const HandlerRegistration boost(CmdAmpBoost, &Boost);

} // namespace

} // namespace Emulator
