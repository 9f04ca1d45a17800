/*
 * Gives an amplifier its factory memory and answers the commands that read, recall, store and
 * reset programs in it. The live program sits at base 0 and each stored program at its own
 * ProgramBase, in the same layout, so recall and store are one copy with the bases swapped. The
 * connect check leaves a byte in amp.extra that goes into the key for FIR reads, so scrambled
 * replies depend on the latest check. Static registration objects hook the handlers and
 * FillFactory in.
 */
#include "tools/emulator/MemoryContents.h"

#include "platform/Cp1252.h"
#include "amp/DeviceCheckCodes.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "amp/ModelTable.h"
#include "amp/FactorySecrets.h"
#include "amp/InfoBlockLayout.h"
#include "amp/ParamBlockLayout.h"
#include "tools/emulator/CommandHandlers.h"


namespace Emulator::MemoryContents {

namespace {

namespace Map = DeviceMemoryMap;

const QString TimeCheckKey = QStringLiteral("memory.timeCheckByte");

constexpr int32_t FirAreaBytes = Map::FirChannels * Map::FirChannelBytes;

QByteArray FactoryParamBlock(uint8_t model)
{
    ParamBlock::Image image{};
    QByteArray block(ParamBlock::Size, '\0');
    ParamBlock::BuildFactory(model, image.data());
    ParamBlock::Encode(image.data(), reinterpret_cast<uint8_t*>(block.data()));
    return block;
}

// A program's factory contents. The memory's pages are made on first write, so on fresh
// (zero) memory only the non-zero FIR bytes are written: a unit impulse is tap 0 alone.
void PutFactoryProgram(AmpState& amp, int32_t programBase, const QByteArray& paramBlock, bool freshMemory)
{
    amp.memory.Write(programBase + Map::ParamAddress, paramBlock);
    // On used memory the whole channel is written, because its zeros must overwrite the taps of an
    // earlier filter; writing tap 0 alone would leave them in place.
    QByteArray unity(freshMemory ? FirTapWord::BytesPerTap : Map::FirChannelBytes, '\0');
    FirTapWord::ToBytes(FirTapWord::One, reinterpret_cast<uint8_t*>(unity.data()));
    for (int c = 0; c < Map::FirChannels; ++c)
        amp.memory.Write(programBase + Map::FirAddress(c), unity);
}

// The live program (parameter block and FIRs) and stored program n share one layout.
void CopyProgram(AmpState& amp, int32_t fromBase, int32_t toBase)
{
    // Only the parameter block and the FIR area are copied; other bytes within the program's
    // stride stay as they were.
    amp.memory.Write(toBase + Map::ParamAddress, amp.memory.Read(fromBase + Map::ParamAddress, ParamBlock::Size));
    amp.memory.Write(toBase + Map::FirBase, amp.memory.Read(fromBase + Map::FirBase, FirAreaBytes));
}

uint8_t& CurrentProgram(AmpState& amp)
{
    // This is a reference into the information block in memory, so assigning to it changes what a
    // later block read returns.
    return amp.memory[InfoBlock::Field(InfoField::CurrentProgram).offset];
}

std::optional<QByteArray> Ack(AmpState& amp, uint8_t code) { return amp.Reply(code, DeviceReply(code).length); }

std::optional<QByteArray> ReadBlock(AmpState& amp, const Frame& frame)
{
    // The built-in handler does the plain read, and this one adds only the scrambling on top.
    static const Handler plain = CommandHandlers::Builtins().at(CmdReadBlock);
    std::optional<QByteArray> reply = plain(amp, frame);
    if (reply && ScrambledRead(frame.blockAddress(), frame.blockLength()))
        DeviceCheckCodes::ApplyKey(FirReadKey(amp), reinterpret_cast<uint8_t*>(reply->data()) + 4, frame.blockLength());
    return reply;
}

std::optional<QByteArray> RecallProgram(AmpState& amp, const Frame& frame)
{
    const int n = frame.param(1);
    // A program number out of range is still acknowledged, but neither memory nor the current
    // program changes.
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
        // Storing also makes n the current program, since the live contents now equal it.
        CurrentProgram(amp) = uint8_t(n);
    }
    return Ack(amp, CmdStoreProgram);
}

std::optional<QByteArray> FactoryProgram(AmpState& amp, const Frame&)
{
    // Only the live program is reset; the stored programs and the current program number keep
    // their values. The memory is in use, hence false for fresh memory.
    PutFactoryProgram(amp, 0, FactoryParamBlock(amp.model), false);
    return Ack(amp, CmdFactoryProgram);
}

std::optional<QByteArray> ConnectCheck(AmpState& amp, const Frame& frame)
{
    const uint8_t answer = DeviceCheckCodes::AnswerByte(frame.param(1), frame.param(2));
    const int16_t value = DeviceCheckCodes::CheckValue(amp.address, answer);
    // Only the low byte of the check value is kept: 0x1234 would leave 0x34. Each new check
    // replaces it, and with it the key of the FIR reads that follow.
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
    // The name must be read before the information block is written, as that write covers its
    // field. The field's offset serves both as memory address and as position in the block, which
    // holds only while the block starts at address 0.
    const QByteArray keptName = amp.memory.Read(nameField.offset, nameField.size());

    InfoBlock::Image info{};
    QByteArray block(InfoBlock::Size, '\0');
    InfoBlock::BuildFactory(Cp1252::Encode(ModelTable::ModelName(amp.model)), FactorySecrets::Current(), info.data());
    InfoBlock::Encode(info.data(), reinterpret_cast<uint8_t*>(block.data()));
    // A name of nothing but zeros counts as not set, and the field then stays as BuildFactory left
    // it.
    if (keptName.count('\0') != keptName.size())
        block.replace(nameField.offset, nameField.size(), keptName);
    amp.memory.Write(Map::InfoAddress, block);

    const QByteArray program = FactoryParamBlock(amp.model);
    PutFactoryProgram(amp, 0, program, true);
    for (int n = 0; n < Map::StoredPrograms; ++n)
        PutFactoryProgram(amp, Map::ProgramBase(n), program, true);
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

// FIR areas are sent back scrambled: the live program's and every stored program's.
bool ScrambledRead(int address, int length)
{
    if (length != Map::ReadPiece || address < 0)
        return false;
    const int program = address / Map::ProgramStride;     // 0 live, n + 1 stored program n
    // Program 0 is the live one, so the last stored program has index StoredPrograms itself and
    // must still pass.
    if (program > Map::StoredPrograms)
        return false;
    // An address of 2 * ProgramStride + FirBase gives program 2, which is stored program 1, and
    // offset FirBase: remainder 0, so scrambled. One byte further the remainder is 1 and the read
    // stays plain.
    const int offset = address - program * Map::ProgramStride;
    return offset >= Map::FirBase && offset < Map::FirBase + FirAreaBytes && (offset - Map::FirBase) % Map::ReadPiece == 0;
}

} // namespace Emulator::MemoryContents
