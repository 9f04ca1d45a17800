// The memory transfers of ModVar: ranges moved in pieces with the read-block (20) and
// write-block (21) commands, the two live blocks, stored-program entries and locks, FIR taps,
// the connect check, and the read of a whole device at connect with its group synchronisation.
#include "control/device/ModVar.h"

#include "amp/DeviceCheckCodes.h"
#include "amp/DeviceCommand.h"
#include "amp/DeviceMemoryMap.h"
#include "amp/FirTapWord.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "platform/Cp1252.h"

#include <QTime>
#include <algorithm>
#include <cstring>

namespace ModVar {

namespace {

// Address (24 bits) and length (16 bits) into ValueBytes as the block commands pass them.
void PutAddressAndLength(int32_t address, int32_t length)
{
    auto& v = ModRxTx::ValueBytes;
    for (int i = 0; i < 4; ++i) {
        v[size_t(i)] = uint8_t(uint32_t(address) >> (24 - 8 * i));
        v[size_t(4 + i)] = uint8_t(uint32_t(length) >> (24 - 8 * i));
    }
}

int16_t BlockCommand(int16_t slot, uint8_t code, int32_t address, int32_t length)
{
    PutAddressAndLength(address, length);
    const auto& v = ModRxTx::ValueBytes;
    return ModRxTx::RxTxCommand(slot, code, v[1], v[2], v[3], v[6], v[7]);
}

// A read takes reply bytes only from a command that really went out: the transaction answers
// 0 without sending for a device that is off-line or while sends are suppressed, and the reply
// buffer then still holds some other exchange's bytes.
bool CanExchange(int16_t slot)
{
    return DeviceConn[size_t(slot)].OnLine != 0 && ModRxTx::SendSuppressFlag == 0;
}

// One read command of at most ReadPiece bytes; on success the data is copied to dest. The
// reply carries no position: the transfer keeps the data only once ModRxTx::InStep has shown
// that the link is in step after its last piece.
bool ReadPiece(int16_t slot, int32_t address, int32_t length, uint8_t* dest)
{
    if (!CanExchange(slot) || BlockCommand(slot, CmdReadBlock, address, length) != 0)
        return false;
    std::memcpy(dest, ModRxTx::RxReplyBuffer.data() + 4, size_t(length));
    return true;
}

// The range in ReadPiece pieces into dest; false at the first failed piece.
bool ReadRange(int16_t slot, int32_t address, int32_t length, uint8_t* dest)
{
    for (int32_t offset = 0; offset < length; offset += DeviceMemoryMap::ReadPiece) {
        const int32_t piece = std::min(DeviceMemoryMap::ReadPiece, length - offset);
        if (!ReadPiece(slot, address + offset, piece, dest + offset))
            return false;
    }
    return true;
}

// Sends bytes already placed in TxDataBuffer as one write-block command; the result 0 / -1.
int16_t WriteFromTxBuffer(int16_t slot, int32_t address, int32_t length)
{
    return BlockCommand(slot, CmdWriteBlock, address, length);
}

// Sends bytes of the information image (given in block order) as one write.
int16_t WriteInfoBytes(int16_t slot, int32_t address, std::initializer_list<uint8_t> bytes)
{
    std::copy(bytes.begin(), bytes.end(), ModRxTx::TxDataBuffer.begin());
    return WriteFromTxBuffer(slot, address, int32_t(bytes.size()));
}

// One entry (or every entry, entry -1) of a field from an image, sent in block order.
int16_t WriteField(int16_t slot, const BlockField& f, int entry, int32_t address, const uint8_t* image)
{
    const int first = entry < 0 ? 0 : entry;
    const int entries = entry < 0 ? f.count : 1;
    std::vector<uint8_t> bytes;
    for (int i = first; i < first + entries; ++i)
        for (int j = 0; j < f.width; ++j)
            bytes.push_back(image[f.imagePos(i, j)]);
    ModRxTx::PutTxData(bytes);
    return WriteFromTxBuffer(slot, address, int32_t(bytes.size()));
}

} // namespace

// ---- Ranges -------------------------------------------------------------------------------------

QByteArray ReadBlockChunked(int16_t slot, int32_t address, int32_t length, int16_t* result)
{
    QByteArray bytes(std::max<int32_t>(length, 0), '\0');
    bool read = ValidSlot(slot);
    if (read && length > 0)
        read = ReadRange(slot, address, length, reinterpret_cast<uint8_t*>(bytes.data())) && ModRxTx::InStep(slot);
    if (result)
        *result = read ? 0 : -1;
    return bytes;
}

int16_t WriteBlockChunked(int16_t slot, int32_t address, int32_t length, const uint8_t* data, int32_t* taken)
{
    int32_t took = 0;
    const auto done = [&](int16_t flag) {
        if (taken)
            *taken = took;
        return flag;
    };
    if (!ValidSlot(slot))
        return done(0);
    const int32_t piece = DeviceConn[size_t(slot)].LinkKind != 0 ? DeviceMemoryMap::LanWritePiece
                                                                  : DeviceMemoryMap::UsbWritePiece;
    for (int32_t offset = 0; offset < length; offset += piece) {
        const int32_t n = std::min(piece, length - offset);
        std::memcpy(ModRxTx::TxDataBuffer.data(), data + offset, size_t(n));
        const bool sent = CanExchange(slot);
        if (WriteFromTxBuffer(slot, address + offset, n) != 0) {
            // A lost link closed the exchange after the piece went out; a refused one sent nothing.
            if (sent && DeviceConn[size_t(slot)].OnLine == 0)
                took += n;
            return done(0);
        }
        if (sent)
            took += n;
    }
    return done(-1);
}

int16_t WriteBlockChunked(int16_t slot, int32_t address, int32_t length, const QByteArray& data)
{
    if (length > data.size())
        return 0;
    return WriteBlockChunked(slot, address, length, reinterpret_cast<const uint8_t*>(data.constData()));
}

// ---- The live blocks ----------------------------------------------------------------------------

namespace {

// A live block into BlockBuffer and through its decoder, only when every piece was read and the
// link is in step: after a failure the buffer and the images keep what they held.
int16_t ReadBlock(int16_t slot, int32_t address, int32_t size, void (*decode)(int16_t, int16_t), int16_t toCompare)
{
    std::array<uint8_t, ParamBlockSize> block;
    if (!ValidSlot(slot) || !ReadRange(slot, address, size, block.data()) || !ModRxTx::InStep(slot))
        return -1;
    std::copy(block.begin(), block.begin() + size, BlockBuffer.begin());
    decode(slot, toCompare);
    return 0;
}

} // namespace

int16_t ReadInfoBlock(int16_t slot, int16_t toCompare)
{
    return ReadBlock(slot, DeviceMemoryMap::InfoAddress, InfoBlockSize, &DecodeInfoBlock, toCompare);
}

int16_t ReadParamBlock(int16_t slot, int16_t toCompare)
{
    return ReadBlock(slot, DeviceMemoryMap::ParamAddress, ParamBlockSize, &DecodeParamBlock, toCompare);
}

int16_t WriteInfoBlock(int16_t slot, int16_t fromCompare)
{
    EncodeInfoBlock(slot, fromCompare);
    return WriteBlockChunked(slot, DeviceMemoryMap::InfoAddress, InfoBlockSize, BlockBuffer.data());
}

int16_t WriteParamBlock(int16_t slot, int16_t fromCompare)
{
    EncodeParamBlock(slot, fromCompare);
    return WriteBlockChunked(slot, DeviceMemoryMap::ParamAddress, ParamBlockSize, BlockBuffer.data());
}

int16_t WriteInfoField(int16_t slot, InfoField field, int entry)
{
    const BlockField& f = InfoBlock::Field(field);
    if (!ValidSlot(slot) || entry >= f.count)
        return -1;
    return WriteField(slot, f, entry, InfoFieldAddress(field, std::max(entry, 0)), InfoImages[size_t(slot)].data());
}

int16_t WriteParamField(int16_t slot, ParamField field, int entry)
{
    const BlockField& f = ParamBlock::Field(field);
    if (!ValidSlot(slot) || entry >= f.count)
        return -1;
    return WriteField(slot, f, entry, ParamFieldAddress(field, std::max(entry, 0)), ParamImages[size_t(slot)].data());
}

// ---- Stored programs ----------------------------------------------------------------------------

namespace {

// A stored program's entry (name and flag) and speaker bytes as read, kept only once the link
// is shown in step.
struct ProgramEntry {
    std::array<uint8_t, DeviceMemoryMap::ProgramEntryBytes> entry;
    std::array<uint8_t, 8> speakers;
};

bool ReadEntryPieces(int16_t slot, int16_t program, ProgramEntry& read)
{
    return ReadPiece(slot, ParamFieldAddress(ParamField::ProgramName, 0, 0, program), int32_t(read.entry.size()),
                     read.entry.data())
           && ReadPiece(slot, ParamFieldAddress(ParamField::SpeakerIndex, 0, 0, program), 8, read.speakers.data());
}

void KeepEntry(int16_t slot, int16_t program, const ProgramEntry& read)
{
    DeviceStateRecord& state = DeviceStates[size_t(slot)];
    state.StoredProgramNames[size_t(program)] = Cp1252::Decode(read.entry.data(), 16);
    state.StoredProgramFlags[size_t(program)] = read.entry[16];
    StoredProgramRecords[size_t(slot)][size_t(program)] = read.speakers;
}

} // namespace

int16_t ReadProgramEntry(int16_t slot, int16_t program)
{
    if (!ValidSlot(slot) || program < 0 || program >= DeviceMemoryMap::StoredPrograms)
        return 0;
    // Both reads before anything is kept: a link that fails the second may have handed the
    // first another request's reply.
    ProgramEntry read;
    if (!ReadEntryPieces(slot, program, read) || !ModRxTx::InStep(slot))
        return 0;
    KeepEntry(slot, program, read);
    return -1;
}

int16_t ReadProgramEntries(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    std::array<ProgramEntry, DeviceMemoryMap::StoredPrograms> read;
    for (int16_t n = 0; n < DeviceMemoryMap::StoredPrograms; ++n)
        if (!ReadEntryPieces(slot, n, read[size_t(n)]))
            return 0;
    if (!ModRxTx::InStep(slot))
        return 0;
    for (int16_t n = 0; n < DeviceMemoryMap::StoredPrograms; ++n)
        KeepEntry(slot, n, read[size_t(n)]);
    return -1;
}

int16_t ReadProgramLock(int16_t slot, int16_t program)
{
    if (!ValidSlot(slot) || program < 0 || program >= DeviceMemoryMap::StoredPrograms)
        return 0;
    std::array<uint8_t, 8> bytes;
    if (!ReadPiece(slot, ParamFieldAddress(ParamField::ProgramPassword, 0, 0, program), 8, bytes.data())
        || !ModRxTx::InStep(slot))
        return 0;
    std::copy(bytes.begin(), bytes.begin() + 6, ProgramLockPassword.begin());
    std::copy(bytes.begin() + 6, bytes.end(), ProgramLockBytes.begin());
    return -1;
}

// ---- Connect check and FIR taps -------------------------------------------------------------

int16_t SendTimeCheck(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    const uint8_t address = uint8_t(ModRxTx::DeviceAddress[size_t(slot)]);
    const QTime now = QTime::currentTime();
    const uint8_t clock = DeviceCheckCodes::ClockByte(now.hour(), now.minute(), now.second());
    const uint8_t identity = DeviceCheckCodes::IdentityByte(ModCommon::UniqueIdBytes[size_t(slot)], address);
    const bool exchanged = CanExchange(slot);
    const int16_t result = ModRxTx::RxTxCommand(slot, CmdConnectCheck, clock, identity);
    // Without a real answer there is no answer byte; a stale reply would give a wrong key.
    const uint8_t answer = exchanged && result == 0 ? ModRxTx::RxReplyBuffer[4] : 0;
    return DeviceCheckCodes::CheckValue(address, answer);
}

int16_t ReadFir(int16_t slot, int16_t channel)
{
    if (!ValidSlot(slot) || channel < 0 || channel >= DeviceMemoryMap::FirChannels)
        return 0;
    const auto key = DeviceCheckCodes::FirReadKey(ModCommon::UniqueIdBytes[size_t(slot)],
                                                  ModCommon::TimeCheckByte[size_t(slot)]);
    std::array<uint8_t, DeviceMemoryMap::FirChannelBytes> work;
    const int32_t base = DeviceMemoryMap::FirAddress(channel);
    for (int32_t offset = 0; offset < DeviceMemoryMap::FirChannelBytes; offset += DeviceMemoryMap::ReadPiece) {
        if (!ReadPiece(slot, base + offset, DeviceMemoryMap::ReadPiece, work.data() + offset))
            return 0;
        DeviceCheckCodes::ApplyKey(key, work.data() + offset, DeviceMemoryMap::ReadPiece);
    }
    if (!ModRxTx::InStep(slot))
        return 0;
    DeviceStateRecord& state = DeviceStates[size_t(slot)];
    for (int t = 0; t < DeviceMemoryMap::FirTaps; ++t)
        state.Tap(channel, t) = FirTapWord::FromBytes(work.data() + FirTapWord::BytesPerTap * t);

    const bool firMode = channel >= 8 && ParamByte(slot, ParamField::OutputXoverMode, channel - 8) == 1;
    if (channel < 8 || firMode)
        UpdateFirResponse(slot, channel);
    return -1;
}

int16_t WriteFir(int16_t slot, int16_t channel)
{
    if (!ValidSlot(slot) || channel < 0 || channel >= DeviceMemoryMap::FirChannels)
        return 0;
    std::array<uint8_t, DeviceMemoryMap::FirChannelBytes> bytes;
    const DeviceStateRecord& state = DeviceStates[size_t(slot)];
    for (int t = 0; t < DeviceMemoryMap::FirTaps; ++t)
        FirTapWord::ToBytes(state.Tap(channel, t), bytes.data() + FirTapWord::BytesPerTap * t);
    return WriteBlockChunked(slot, DeviceMemoryMap::FirAddress(channel), DeviceMemoryMap::FirChannelBytes, bytes.data());
}

// ---- The whole device -----------------------------------------------------------------------------

namespace {

// Outputs 0 to 3 whose high-frequency limiter release was never set get the first release
// choice; the corrected bytes go back to the device in one write.
void MendHfLimiterRelease(int16_t slot)
{
    bool changed = false;
    for (int o = 0; o < 4; ++o) {
        uint8_t& release = ParamByte(slot, ParamField::HfLimiterRelease, o);
        if (release == 0) {
            release = 15;
            changed = true;
        }
    }
    if (!changed)
        return;
    std::array<uint8_t, 4> releases{};
    for (int o = 0; o < 4; ++o)
        releases[size_t(o)] = ParamByte(slot, ParamField::HfLimiterRelease, o);
    ModRxTx::PutTxData(releases);
    WriteFromTxBuffer(slot, ParamFieldAddress(ParamField::HfLimiterRelease), 4);
}

bool GroupedBit(int16_t slot, int ch)
{
    return (InfoByte(slot, InfoField::GroupedChannels) >> ch) & 1;
}

int FirstChannelSlot(int16_t slot) { return GroupRecord::ChannelSlot(slot, 0); }
bool HasChannelSlots(int16_t slot) { return GroupRecord::HasChannelSlots(slot); }

// Members of the device found grouped on the device keep their own values; the others are
// marked in step so that the synchronisation brings them to the group.
void MarkGroupMembers(int16_t slot)
{
    if (!HasChannelSlots(slot))
        return;
    for (const GroupRecord& group : ModGroup::Groups) {
        if (group.Used == 0)
            continue;
        for (int s = FirstChannelSlot(slot); s < FirstChannelSlot(slot) + GroupRecord::InputsPerDevice; ++s) {
            if (group.Member[size_t(s)] == 0)
                continue;
            if (GroupedBit(slot, GroupRecord::InputOfSlot(s)))
                ModGroup::HoldMember(s, true);
            else
                ModGroup::MarkOutOfStep(s, false);
        }
    }
}

void RefreshMember(int16_t g, int s)
{
    ModGroup::RefreshStatusSyncSingleDevice(g, int16_t(s));
}

} // namespace

bool SyncGroupMember(int16_t slot, GroupRecord& group, int s)
{
    const int ch = GroupRecord::InputOfSlot(s);
    if (GroupedBit(slot, ch)) {
        ModGroup::HoldMember(s, true);
        return false;
    }
    ModGroup::HoldMember(s, false);
    uint8_t& grouped = InfoByte(slot, InfoField::GroupedChannels);
    grouped = uint8_t(grouped | (1 << ch));
    WriteInfoBytes(slot, InfoFieldAddress(InfoField::GroupedChannels), {grouped});

    uint16_t mask = 0;
    for (const auto& row : group.FilterBandMap)
        if (row[size_t(s)] >= 0 && row[size_t(s)] < GroupRecord::Filters)
            mask = uint16_t(mask | (1u << row[size_t(s)]));
    uint8_t& high = InfoByte(slot, InfoField::GroupMembership, ch, 0);
    uint8_t& low = InfoByte(slot, InfoField::GroupMembership, ch, 1);
    if (high != uint8_t(mask >> 8) || low != uint8_t(mask)) {
        high = uint8_t(mask >> 8);
        low = uint8_t(mask);
        WriteInfoBytes(slot, InfoFieldAddress(InfoField::GroupMembership, ch), {high, low});
    }

    uint8_t& msHigh = InfoByte(slot, InfoField::GroupDelayMsHigh, ch);
    uint8_t& msLow = InfoByte(slot, InfoField::GroupDelayMsLow, ch);
    uint8_t& samples = InfoByte(slot, InfoField::GroupDelaySamples, ch);
    if (msHigh != group.DelayMsHigh || msLow != group.DelayMsLow || samples != group.DelaySamples) {
        msHigh = group.DelayMsHigh;
        msLow = group.DelayMsLow;
        samples = group.DelaySamples;
        ModRxTx::RxTxCommand(slot, CmdDelay, 2, uint8_t(ch), msHigh, msLow, samples);
    }

    uint8_t& gain = InfoByte(slot, InfoField::GroupGain, ch);
    if (gain != group.Gain) {
        gain = group.Gain;
        ModRxTx::RxTxCommand(slot, CmdGain, 4, uint8_t(ch), gain);
    }

    const int filters = std::clamp<int>(group.PeqCount, 0, GroupRecord::Filters);
    for (int f = 0; f < filters; ++f) {
        const int16_t band = group.FilterBandMap[size_t(f)][size_t(s)];
        if (band < 0 || band >= GroupRecord::Filters)
            continue;
        const std::array<uint8_t, 5> wanted{group.FilterType[size_t(f)], group.FilterFreqHigh[size_t(f)],
                                            group.FilterFreqLow[size_t(f)], group.FilterQ[size_t(f)],
                                            group.FilterGain[size_t(f)]};
        const ParamField fields[5] = {ParamField::InputPeqType, ParamField::InputPeqFreqHigh, ParamField::InputPeqFreqLow,
                                      ParamField::InputPeqQ, ParamField::InputPeqGain};
        bool differs = false;
        for (int b = 0; b < 5; ++b)
            differs |= ParamByte(slot, fields[b], ch, band) != wanted[size_t(b)];
        if (!differs)
            continue;
        for (int b = 0; b < 5; ++b)
            ParamByte(slot, fields[b], ch, band) = wanted[size_t(b)];
        ModRxTx::RxTxCommand(slot, CmdPeqBand, 0, uint8_t(ch), uint8_t(band), wanted[0], wanted[1], wanted[2], wanted[3],
                             wanted[4]);
    }
    group.SyncFlag[size_t(s)] = 0;
    return true;
}

void SyncDeviceGroups(int16_t slot)
{
    for (int16_t g = 0; g < ModGroup::GroupCount; ++g) {
        GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used == 0)
            continue;
        for (int s = FirstChannelSlot(slot); HasChannelSlots(slot) && s < FirstChannelSlot(slot) + GroupRecord::InputsPerDevice; ++s) {
            if (group.Member[size_t(s)] == 0)
                continue;
            if (ModGroup::GroupOutOfStep[size_t(s)] == -1) {
                RefreshMember(g, s);
                continue;
            }
            if (DeviceConn[size_t(slot)].OnLine == 0)
                continue;
            if (SyncGroupMember(slot, group, s))
                RefreshMember(g, s);
        }
        ModGroup::RefreshListFrmGroup(g);
    }
}

int16_t ReadDeviceImage(int16_t slot)
{
    if (!ValidSlot(slot))
        return 0;
    // A failed block read leaves the images as they were: nothing below may act on them. What
    // follows writes to the device from the blocks: they are shown in step first, even inside
    // a hold.
    if (ReadInfoBlock(slot, 0) != 0 || ReadParamBlock(slot, 0) != 0 || !ModRxTx::CheckInStep(slot))
        return 0;
    MendHfLimiterRelease(slot);
    // Group parts taken off while the device was off-line go out before its members are marked.
    ModGroup::SendPendingClears(slot);
    MarkGroupMembers(slot);

    int16_t result = -1;
    for (int16_t c = 0; c < ModDevice::InputCount(slot) && result != 0; ++c)
        result = ReadFir(slot, c);
    for (int16_t o = 0; o < ModDevice::OutputCount(slot) && result != 0; ++o)
        result = ReadFir(slot, int16_t(8 + o));
    if (result == 0)
        return 0;

    FirmwareVersionText[size_t(slot)] = QStringLiteral("%1.%2")
                                            .arg(InfoByte(slot, InfoField::FirmwareVersion, 0, 0))
                                            .arg(InfoByte(slot, InfoField::FirmwareVersion, 0, 1));
    SyncDeviceGroups(slot);
    return result;
}

} // namespace ModVar
