/*
 * Keeps a speaker library in the emulated amplifier's memory and answers the commands that change
 * it. The registrations tie the write, assign, delete and rename commands to their handlers, while
 * the Put functions fill the same memory directly, without a command. All of them share
 * amp.memory: a directory record and a library block for each entry, and an active calibration and
 * a speaker index for each output. Library blocks are filled from active calibrations when a valid
 * record is written, so the calibration has to be in memory before its record. Assign copies the
 * other way, from library to output.
 */
#include "tools/emulator/SpeakerMemory.h"

#include "amp/DeviceCommand.h"
#include "amp/ParamBlockLayout.h"
#include "amp/SpeakerLayout.h"
#include "tools/emulator/CommandHandlers.h"

#include <algorithm>
#include <array>

namespace Emulator::SpeakerMemory {

namespace {

using namespace SpeakerLayout;

// The index of the first output; Assign adds the output number to reach the others.
constexpr int SpeakerIndexAddress = DeviceMemoryMap::ParamAddress + ParamBlock::Layout[size_t(ParamField::SpeakerIndex)].offset;

// Always gives count taps: missing ones are 0 and surplus ones are dropped. This function hides
// the layout constant of the same name, which is why the constant is written with its namespace.
QByteArray TapBytes(const std::vector<int32_t>& taps, int count)
{
    std::vector<int32_t> padded(size_t(count), 0);
    for (size_t t = 0; t < taps.size() && t < padded.size(); ++t)
        padded[t] = taps[t];
    QByteArray bytes(count * SpeakerLayout::TapBytes, '\0');
    WriteTaps(padded.data(), count, reinterpret_cast<uint8_t*>(bytes.data()));
    return bytes;
}

QByteArray Ack(AmpState& amp, uint8_t code) { return amp.Reply(code, DeviceReply(code).length); }

// The size is tested first, so that both marks can be read. Both have to be 1; an empty record, as
// Delete leaves it, fails.
bool Valid(const QByteArray& record)
{
    return record.size() == RecordBytes && record[Of(Record, RecordField::InUse).offset] == 1
           && record[Of(Record, RecordField::InUseEnd).offset] == 1;
}

// The library keeps each valid entry's calibration: a directory record written valid takes the
// active calibration of the output it describes (the one whose taps, with the record's name,
// give the record's check bytes). A record that describes no output's calibration leaves its
// library block as it was.
void KeepLibraryBlock(AmpState& amp, int entry)
{
    const QByteArray record = amp.memory.Read(DirectoryAddress(entry), RecordBytes);
    if (!Valid(record))
        return;
    const BlockField& check = Of(Record, RecordField::CheckBytes);
    const auto* name = reinterpret_cast<const uint8_t*>(record.constData()) + Of(Record, RecordField::Name).offset;
    const int tapBytes = CheckedTaps * SpeakerLayout::TapBytes;
    // The first output that matches ends the search. The check bytes cover only the first
    // CheckedTaps taps, so just those are read and copied, as the raw bytes found in memory.
    for (int o = 0; o < Outputs; ++o) {
        const QByteArray active = amp.memory.Read(ActiveCalibrationAddress(o), tapBytes);
        std::array<int32_t, CheckedTaps> taps{};
        ReadTaps(reinterpret_cast<const uint8_t*>(active.constData()), CheckedTaps, taps.data());
        const auto c = CheckBytes(taps.data(), name);
        if (record.mid(check.offset, check.size()) == QByteArray(reinterpret_cast<const char*>(c.data()), 4)) {
            amp.memory.Write(LibraryBlockAddress(entry) + Of(LibraryBlock, LibraryBlockField::Taps).offset, active);
            return;
        }
    }
}

// A block write as every amplifier takes it; the directory records it reaches then keep their
// library blocks.
std::optional<QByteArray> WriteBlock(AmpState& amp, const Frame& frame)
{
    // The built-in handler does the writing itself; it is looked up at the first call and kept.
    static const Handler plain = CommandHandlers::Builtins().at(CmdWriteBlock);
    std::optional<QByteArray> reply = plain(amp, frame);
    // The range ends before to, so a write that stops exactly where a record starts does not touch
    // it. One that covers only part of a record does, and the whole record is then read back from
    // memory. Without a reply no record is looked at.
    const int from = frame.blockAddress();
    const int to = from + frame.blockLength();
    for (int n = 1; n <= Entries; ++n)
        if (reply && DirectoryAddress(n) < to && DirectoryAddress(n) + RecordBytes > from)
            KeepLibraryBlock(amp, n);
    return reply;
}

// Output o now plays speaker s: the amplifier loads the entry's calibration (a unit impulse
// for the built-in speaker).
std::optional<QByteArray> Assign(AmpState& amp, const Frame& frame)
{
    const int o = frame.param(1), s = frame.param(2);
    // An output or speaker out of range changes nothing but is still acknowledged.
    if (o < Outputs && s <= Entries) {
        amp.memory[SpeakerIndexAddress + o] = uint8_t(s);
        // Starts as zeros, so taps past the copied ones do not linger from the speaker played
        // before.
        QByteArray active(BlockBytes, '\0');
        if (s == 0)
            active.replace(0, 3, TapBytes({UnitTap}, 1));
        else
            active.replace(0, CheckedTaps * SpeakerLayout::TapBytes,
                           amp.memory.Read(LibraryBlockAddress(s) + Of(LibraryBlock, LibraryBlockField::Taps).offset,
                                           CheckedTaps * SpeakerLayout::TapBytes));
        amp.memory.Write(ActiveCalibrationAddress(o), active);
    }
    return Ack(amp, CmdAssignSpeaker);
}

// The entry becomes free: an empty record, its calibration cleared.
std::optional<QByteArray> Delete(AmpState& amp, const Frame& frame)
{
    // Entries count from 1, as 0 stands for the built-in speaker. Outputs playing the entry keep
    // their index and active calibration.
    const int n = frame.param(1);
    if (n >= 1 && n <= Entries) {
        QByteArray record(RecordBytes, '\0');
        const BlockField& name = Of(Record, RecordField::Name);
        // A blank name is spaces, not zeros, the same padding PutSpeaker uses.
        record.replace(name.offset, name.size(), QByteArray(name.size(), ' '));
        amp.memory.Write(DirectoryAddress(n), record);
        amp.memory.Write(LibraryBlockAddress(n), QByteArray(BlockBytes, '\0'));
    }
    return Ack(amp, CmdDeleteSpeaker);
}

const HandlerRegistration write(CmdWriteBlock, &WriteBlock);
const HandlerRegistration assign(CmdAssignSpeaker, &Assign);
const HandlerRegistration remove(CmdDeleteSpeaker, &Delete);
// A rename only tells the amplifier that the record, already written, changed.
const HandlerRegistration rename(CmdRenameSpeaker, [](AmpState& amp, const Frame&) -> std::optional<QByteArray> {
    return Ack(amp, CmdRenameSpeaker);
});

} // namespace

// Writes the block and the record straight to memory, not through WriteBlock, so no output needs
// to hold the calibration first. An entry out of range is ignored.
void PutSpeaker(AmpState& amp, int entry, const QByteArray& name, const std::vector<int32_t>& taps)
{
    if (entry < 1 || entry > Entries)
        return;
    const QByteArray tapBytes = TapBytes(taps, CheckedTaps);
    QByteArray block(BlockBytes, '\0');
    block.replace(Of(LibraryBlock, LibraryBlockField::Taps).offset, tapBytes.size(), tapBytes);
    amp.memory.Write(LibraryBlockAddress(entry), block);

    // The check is made from the stored form of the taps, padded and cut, because that is what a
    // reader of the memory will compute it from. The name is padded before the check for the same
    // reason.
    std::array<int32_t, CheckedTaps> raw{};
    ReadTaps(reinterpret_cast<const uint8_t*>(tapBytes.constData()), CheckedTaps, raw.data());
    const QByteArray nameBytes = name.left(NameBytes).leftJustified(NameBytes, ' ');
    const auto check = CheckBytes(raw.data(), reinterpret_cast<const uint8_t*>(nameBytes.constData()));
    QByteArray record(RecordBytes, '\0');
    // With the last byte set below, these are the two marks Valid asks for.
    record[0] = 1;
    record.replace(Of(Record, RecordField::Name).offset, NameBytes, nameBytes);
    record.replace(Of(Record, RecordField::CheckBytes).offset, 4, QByteArray(reinterpret_cast<const char*>(check.data()), 4));
    record[RecordBytes - 1] = 1;
    amp.memory.Write(DirectoryAddress(entry), record);
}

// Leaves the output's speaker index alone, so a caller that wants the two to agree sets it too, as
// PutDemoLibrary does.
void PutActiveCalibration(AmpState& amp, int output, const std::vector<int32_t>& taps)
{
    if (output >= 0 && output < Outputs)
        amp.memory.Write(ActiveCalibrationAddress(output), TapBytes(taps, CalibrationTaps));
}

void PutDemoLibrary(AmpState& amp, int count)
{
    // For example, peakAt(24) gives 25 taps, all 0 but the last, tap 24; TapBytes later pads them
    // to full length.
    const auto peakAt = [](int at) {
        std::vector<int32_t> taps(size_t(at + 1), 0);
        taps.back() = UnitTap;
        return taps;
    };
    // With a count of zero or less nothing is written, and the first output stays as it was.
    count = std::min(count, Entries);
    for (int n = 1; n <= count; ++n)
        PutSpeaker(amp, n, "SPEAKER " + QByteArray::number(n), peakAt(24 * n));
    if (count > 0) {
        // The index and the active calibration are set together, to entry 1 and its peak at tap
        // 24, as Assign would leave them.
        amp.memory[SpeakerIndexAddress] = 1;
        PutActiveCalibration(amp, 0, peakAt(24));
    }
}

} // namespace Emulator::SpeakerMemory
