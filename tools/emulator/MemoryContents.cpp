#include "tools/emulator/MemoryContents.h"

#include "platform/Cp1252.h"
#include "control/device/DeviceCheckCodes.h"
#include "control/device/DeviceMemoryMap.h"
#include "control/device/FirTapWord.h"
#include "control/app/OptionLists.h"
#include "control/device/FactorySecrets.h"
#include "control/device/ModVar.h"
#include "tools/emulator/CommandHandlers.h"

#include <cstring>

namespace Emulator::MemoryContents {

namespace {

namespace Map = DeviceMemoryMap;

const QString TimeCheckKey = QStringLiteral("memory.timeCheckByte");

uint8_t* At(AmpState& amp, int32_t address) { return amp.memory.data() + address; }

void PutFactoryProgram(AmpState& amp, int32_t programBase)
{
    ModVar::ParamImage image{};
    ParamBlock::BuildFactory(amp.model, image.data());
    ParamBlock::Encode(image.data(), At(amp, programBase + Map::ParamAddress));
    for (int c = 0; c < Map::FirChannels; ++c) {
        uint8_t* fir = At(amp, programBase + Map::FirAddress(c));
        std::memset(fir, 0, Map::FirChannelBytes);
        FirTapWord::ToBytes(FirTapWord::One, fir);
    }
}

// The live program (parameter block and FIRs) and stored program n share one layout.
void CopyProgram(AmpState& amp, int32_t fromBase, int32_t toBase)
{
    std::memmove(At(amp, toBase + Map::ParamAddress), At(amp, fromBase + Map::ParamAddress), ParamBlock::Size);
    std::memmove(At(amp, toBase + Map::FirBase), At(amp, fromBase + Map::FirBase), Map::FirChannels * Map::FirChannelBytes);
}

uint8_t& CurrentProgram(AmpState& amp)
{
    return amp.memory[size_t(InfoBlock::Field(InfoField::CurrentProgram).offset)];
}

std::optional<QByteArray> Ack(AmpState& amp, uint8_t code) { return amp.Reply(code, DeviceReply(code).length); }

std::optional<QByteArray> ReadBlock(AmpState& amp, const Frame& frame)
{
    static const Handler plain = CommandHandlers::Builtins().at(CmdReadBlock);
    std::optional<QByteArray> reply = plain(amp, frame);
    if (reply && ScrambledRead(frame.blockAddress()))
        DeviceCheckCodes::ApplyKey(FirReadKey(amp), reinterpret_cast<uint8_t*>(reply->data()) + 4, frame.blockLength());
    return reply;
}

std::optional<QByteArray> RecallProgram(AmpState& amp, const Frame& frame)
{
    const int n = frame.param(1);
    if (n < Map::StoredPrograms) {
        CopyProgram(amp, Map::ProgramBase(n), 0);
        CurrentProgram(amp) = uint8_t(n);
    }
    return Ack(amp, CmdRecallProgram);
}

std::optional<QByteArray> StoreProgram(AmpState& amp, const Frame& frame)
{
    const int n = frame.param(1);
    if (n < Map::StoredPrograms) {
        CopyProgram(amp, 0, Map::ProgramBase(n));
        CurrentProgram(amp) = uint8_t(n);
    }
    return Ack(amp, CmdStoreProgram);
}

std::optional<QByteArray> FactoryProgram(AmpState& amp, const Frame&)
{
    PutFactoryProgram(amp, 0);
    return Ack(amp, CmdFactoryProgram);
}

std::optional<QByteArray> ConnectCheck(AmpState& amp, const Frame& frame)
{
    const uint8_t answer = DeviceCheckCodes::AnswerByte(frame.param(1), frame.param(2));
    const int16_t value = DeviceCheckCodes::CheckValue(amp.address, answer);
    amp.extra[TimeCheckKey] = QByteArray(1, char(uint8_t(value & 0xFF)));
    QByteArray reply = amp.Reply(CmdConnectCheck, DeviceReply(CmdConnectCheck).length);
    reply[4] = char(answer);
    return reply;
}

const InitializerRegistration factory(&FillFactory);
const HandlerRegistration read(CmdReadBlock, &ReadBlock);
const HandlerRegistration recall(CmdRecallProgram, &RecallProgram);
const HandlerRegistration store(CmdStoreProgram, &StoreProgram);
const HandlerRegistration factoryProgram(CmdFactoryProgram, &FactoryProgram);
const HandlerRegistration check(CmdConnectCheck, &ConnectCheck);

} // namespace

void FillFactory(AmpState& amp)
{
    const BlockField& nameField = InfoBlock::Field(InfoField::DeviceName);
    const QByteArray keptName(reinterpret_cast<const char*>(At(amp, nameField.offset)), nameField.size());

    ModVar::InfoImage info{};
    InfoBlock::BuildFactory(Cp1252::Encode(OptionLists::ModelName(amp.model)), FactorySecrets::Current(), info.data());
    InfoBlock::Encode(info.data(), At(amp, Map::InfoAddress));
    if (keptName.count('\0') != keptName.size())
        std::memcpy(At(amp, nameField.offset), keptName.constData(), size_t(keptName.size()));

    PutFactoryProgram(amp, 0);
    for (int n = 0; n < Map::StoredPrograms; ++n)
        PutFactoryProgram(amp, Map::ProgramBase(n));
}

uint8_t TimeCheckByte(const AmpState& amp)
{
    const auto it = amp.extra.find(TimeCheckKey);
    return it != amp.extra.end() && !it->second.isEmpty() ? uint8_t(it->second[0]) : 0;
}

std::array<uint8_t, 6> FirReadKey(const AmpState& amp)
{
    return DeviceCheckCodes::FirReadKey(amp.uniqueId, TimeCheckByte(amp));
}

bool ScrambledRead(int address)
{
    return address >= Map::FirBase && address < Map::FirBase + Map::FirChannels * Map::FirChannelBytes;
}

} // namespace Emulator::MemoryContents
