// The library kept consistent with the programs that use it, and its elementary changes:
// validation at connect, assign, delete, rename, the entry a new speaker takes, and storing
// the speakers that loaded settings need.
#include "control/speakers/ModCalibrate.h"

#include "amp/DeviceCheckCodes.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncSpeaker.h"
#include "platform/Dialogs.h"

#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <vector>

namespace ModCalibrate {

namespace {

using namespace SpeakerLayout;
namespace CW = ChannelWindow;

// Written to a program's first byte as the last step of RewriteProgramSpeakers.
constexpr uint8_t ProgramMarker = 0x55;
constexpr int NoLoadDrive = 5;
constexpr int ProgramHeadBytes = 4096;                    // information copy and parameter block
constexpr int ProgramFirBytes = 24576;                    // 16 channels x 1,536
constexpr int32_t ProgramFirOffset = DeviceMemoryMap::FirBase;

using ModDevice::ValidSlot;
bool Online(int16_t device) { return ModVar::DeviceConn[size_t(device)].OnLine != 0; }
// A reference into the parameter mirror: assigning through it changes the program's own copy and
// sends nothing. The amplifier learns of it through WriteParamField or the assign command.
uint8_t& SpeakerOf(int16_t device, int o) { return ModVar::ParamByte(device, ParamField::SpeakerIndex, o); }

int16_t Command(int16_t device, uint8_t code, uint8_t p1, uint8_t p2 = 0)
{
    return ModRxTx::RxTxCommand(device, code, p1, p2);
}

// The block writer's True / False as the transaction's 0 / -1.
int16_t Write(int16_t device, int32_t address, const uint8_t* bytes, int length)
{
    return ModVar::WriteBlockChunked(device, address, length, bytes) != 0 ? 0 : -1;
}

// Exactly NameBytes bytes are copied, which relies on StringToBytes returning at least that many.
std::array<uint8_t, NameBytes> NameBytesOf(const QString& name)
{
    const QByteArray bytes = ModCommon::StringToBytes(name, NameBytes);
    std::array<uint8_t, NameBytes> out{};
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), NameBytes, out.begin());
    return out;
}

// The length comes from the field, not the caller, so bytes must point to at least the field's
// size: 16 for the name, 4 for the check bytes.
void PutField(SpeakerRecord& record, RecordField field, const uint8_t* bytes)
{
    const BlockField& f = Of(Record, field);
    std::copy_n(bytes, f.size(), record.begin() + f.offset);
}

std::array<uint8_t, 4> CheckOf(const SpeakerRecord& record)
{
    std::array<uint8_t, 4> c{};
    std::copy_n(record.begin() + Of(Record, RecordField::CheckBytes).offset, 4, c.begin());
    return c;
}

// Both flags change together, because RecordValid and RecordEmpty each need the two to agree.
void SetInUse(SpeakerRecord& record, uint8_t flag)
{
    record[Of(Record, RecordField::InUse).offset] = flag;
    record[Of(Record, RecordField::InUseEnd).offset] = flag;
}

// The record as the directory write sends it: reserved bytes 0.
int16_t WriteRecord(int16_t device, int entry, const SpeakerRecord& record)
{
    // Works on a copy, so the mirror's record keeps whatever its reserved bytes hold.
    SpeakerRecord sent = record;
    const BlockField& reserved = Of(Record, RecordField::Reserved);
    std::fill_n(sent.begin() + reserved.offset, reserved.size(), 0);
    return Write(device, DirectoryAddress(entry), sent.data(), RecordBytes);
}

void SetCaption(int16_t device, int16_t output, const QString& name, const QString& delay)
{
    (void)device;
    CW::Set(CW::Ctl::UCBlockOut, output, CW::Prop::SpeakerCaption, QVariantList{name, delay});
}

// Every entry some output uses in the current program or in a stored one.
std::array<bool, SpeakerLibrary::Size> UsedEntries(int16_t device)
{
    // Index 0 and indexes above the library are skipped, which keeps the marks inside the array
    // and leaves GENERIC unmarked.
    std::array<bool, SpeakerLibrary::Size> used{};
    const int outputs = OutputsOf(device);
    for (int o = 0; o < outputs; ++o) {
        if (LibraryEntry(SpeakerOf(device, o)))
            used[SpeakerOf(device, o)] = true;
        for (const auto& row : ModVar::StoredProgramRecords[size_t(device)])
            if (LibraryEntry(row[size_t(o)]))
                used[row[size_t(o)]] = true;
    }
    return used;
}

} // namespace

// The bad entries are marked before anything changes. Outputs of the current program are moved to
// GENERIC first, then the stored programs, and the entries are deleted last, so a program is given
// its replacement before the entry it used goes away.
void ValidateSpeakerLibrary(int16_t device)
{
    if (!ValidSlot(device))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    std::array<bool, SpeakerLibrary::Size> marked{};
    bool any = false;
    for (int n = 1; n <= Entries; ++n) {
        const SpeakerRecord& r = lib.Records[size_t(n)];
        marked[size_t(n)] = !RecordValid(r) && !RecordEmpty(r);
        any = any || marked[size_t(n)];
    }
    // The clean-up writes to the device from what the connect read: only from a link in step
    // (a connect holds its transfers' own checks).
    if (!any || !ModRxTx::CheckInStep(device))
        return;
    const auto isMarked = [&](int s) { return LibraryEntry(s) && marked[size_t(s)]; };

    QString list;
    const int outputs = OutputsOf(device);
    bool live = false;
    for (int o = 0; o < outputs; ++o) {
        if (!isMarked(SpeakerOf(device, o)))
            continue;
        // The parameter byte and the assign command are separate transfers. AssignSpeaker sends
        // only the command and also sets the caption, which this clean-up leaves alone.
        SetOutputSpeaker(device, int16_t(o), 0);
        Command(device, CmdAssignSpeaker, uint8_t(o), 0);
        live = true;
    }
    if (live)
        list += QStringLiteral("Current Program, ");
    for (int p = 0; p < DeviceMemoryMap::StoredPrograms; ++p) {
        auto& row = ModVar::StoredProgramRecords[size_t(device)][size_t(p)];
        bool changed = false;
        for (int o = 0; o < outputs; ++o) {
            if (isMarked(row[size_t(o)])) {
                // The row has to be changed before RewriteProgramSpeakers runs, since that
                // function copies the speaker indexes from this row into the program.
                row[size_t(o)] = 0;
                changed = true;
            }
        }
        if (changed) {
            list += QStringLiteral("Program") + ModCommon::TwoDigits(p + 1) + QStringLiteral(", ");
            RewriteProgramSpeakers(device, int16_t(p));
        }
    }
    for (int n = 1; n <= Entries; ++n)
        if (marked[size_t(n)])
            DeleteSpeaker(device, int16_t(n));
    const QStringList lines{QStringLiteral("Found invalid speaker(s) in the library."),
                            QStringLiteral("The system will delete them."),
                            QStringLiteral("The GENERIC speaker will be assigned to the listed program(s) channel(s) "
                                           "using invalid speaker(s)."),
                            QStringLiteral("Program List: "), list};
    Dialogs::MsgBox(lines.join(QStringLiteral("\r\n")), Dialogs::Information, QStringLiteral("Info"));
}

int OutputsOf(int16_t device) { return std::clamp<int>(ModDevice::OutputCount(device), 0, SpeakerLayout::Outputs); }

// Sends the index as a parameter field, without the assign command or a new caption. The speaker
// number is not range checked here and is cut to one byte.
int16_t SetOutputSpeaker(int16_t device, int16_t output, int16_t speaker)
{
    if (!ValidSlot(device) || output < 0 || output >= Outputs)
        return -1;
    SpeakerOf(device, output) = uint8_t(speaker);
    return ModVar::WriteParamField(device, ParamField::SpeakerIndex, output);
}

int16_t AssignSpeaker(int16_t device, int16_t speaker, int16_t output)
{
    if (!ValidSlot(device) || output < 0 || output >= Outputs || speaker < 0 || speaker > Entries)
        return -1;
    // The mirror and the caption take the new speaker before the command is sent and whatever it
    // answers; the return value alone tells how the command went.
    SpeakerOf(device, output) = uint8_t(speaker);
    SetCaption(device, output, Libraries[size_t(device)].Names[size_t(speaker)], SpeakerDelayText(device, speaker));
    return Command(device, CmdAssignSpeaker, uint8_t(output), uint8_t(speaker));
}

// Outputs and stored programs that use the entry are not looked at, so they have to be given
// another speaker beforehand, as ValidateSpeakerLibrary does.
void DeleteSpeaker(int16_t device, int16_t entry)
{
    if (!ValidSlot(device) || !LibraryEntry(entry))
        return;
    Command(device, CmdDeleteSpeaker, uint8_t(entry));
    SpeakerLibrary& lib = Libraries[size_t(device)];
    SpeakerRecord& record = lib.Records[size_t(entry)];
    // Zeroed flags make the record count as empty, so CountFreeSpeakerSlots and
    // FirstFreeSpeakerSlot offer the entry again.
    record.fill(0);
    PutField(record, RecordField::Name, NameBytesOf(QStringLiteral("EMPTY")).data());
    lib.Names[size_t(entry)] = QStringLiteral("EMPTY");
    lib.Delays[size_t(entry)] = 0;
}

int16_t RenameSpeaker(int16_t device, int16_t entry, const QString& name)
{
    if (!ValidSlot(device) || !LibraryEntry(entry))
        return 0;
    // Without the amplifier's taps the check bytes cannot be made: nothing is changed then.
    QByteArray block;
    if (!ReadAmplifier(device, LibraryBlockAddress(entry), BlockBytes, block))
        return 0;
    std::array<int32_t, CheckedTaps> taps{};
    ReadTaps(reinterpret_cast<const uint8_t*>(block.constData()) + Of(LibraryBlock, LibraryBlockField::Taps).offset,
             CheckedTaps, taps.data());

    SpeakerLibrary& lib = Libraries[size_t(device)];
    SpeakerRecord& record = lib.Records[size_t(entry)];
    const auto nameBytes = NameBytesOf(name.left(NameBytes));
    lib.Names[size_t(entry)] = name.left(NameBytes);
    PutField(record, RecordField::Name, nameBytes.data());
    // The check bytes are computed from the taps and the name together, so a new name needs new
    // check bytes even though the calibration is unchanged.
    PutField(record, RecordField::CheckBytes, SpeakerLayout::CheckBytes(taps.data(), nameBytes.data()).data());
    SetInUse(record, 1);
    if (WriteRecord(device, entry, record) != 0)
        return 0;
    const int16_t renamed = Command(device, CmdRenameSpeaker, uint8_t(entry));
    // The sense is the reverse of the transfers': -1 means renamed, and 0 covers a bad entry, a
    // failed read or write, a refused command and a device gone off-line.
    return Online(device) && renamed == 0 ? -1 : 0;
}

// A free entry is taken without asking. Otherwise the unused entries are offered one at a time in
// ascending order, and any answer but Yes goes on to the next. The result is 255 when every entry
// is in use or none was accepted; it cannot be mistaken for an entry, as those end at 64. The
// chosen entry is not cleared here.
int16_t FindSpeakerSlot(int16_t device)
{
    if (!ValidSlot(device))
        return 255;
    if (const int16_t free = FirstFreeSpeakerSlot(device); free != 255)
        return free;
    const auto used = UsedEntries(device);
    for (int n = 1; n <= Entries; ++n) {
        if (used[size_t(n)])
            continue;
        const QString text = QStringLiteral("The speaker library is full.\r\nThe speaker ")
                             + Libraries[size_t(device)].Names[size_t(n)]
                             + QStringLiteral(" is not used in any program.\r\nDo you want to overwrite it?");
        if (Dialogs::MsgBox(text, Dialogs::YesNo, QStringLiteral("CALIBRATE AMP")) == Dialogs::Yes)
            return int16_t(n);
    }
    return 255;
}

// Changes the speaker indexes of a stored program by reading its head and FIR data, patching the
// index bytes from StoredProgramRecords and writing both parts back. The caller updates that row
// first. Each early return before the first write leaves the stored program as it was.
void RewriteProgramSpeakers(int16_t device, int16_t program)
{
    if (!ValidSlot(device) || program < 0 || program >= DeviceMemoryMap::StoredPrograms)
        return;
    const int32_t base = DeviceMemoryMap::ProgramBase(program);
    // A read that fails must not be written back: the program would get zeros.
    QByteArray head;
    QByteArray fir;
    // Nor one from a link not shown in step (the reads' own checks wait inside a connect).
    if (!ReadAmplifier(device, base, ProgramHeadBytes, head) || !ReadAmplifier(device, base + ProgramFirOffset, ProgramFirBytes, fir)
        || !ModRxTx::CheckInStep(device))
        return;
    // FIR pieces come back scrambled; written back as read they would replace the program's
    // taps. Every piece starts a new key cycle, and a piece is a whole number of cycles.
    static_assert(DeviceMemoryMap::ReadPiece % 6 == 0);
    DeviceCheckCodes::ApplyKey(DeviceCheckCodes::FirReadKey(ModCommon::UniqueIdBytes[size_t(device)],
                                                            ModCommon::TimeCheckByte[size_t(device)]),
                               reinterpret_cast<uint8_t*>(fir.data()), ProgramFirBytes);
    const auto& row = ModVar::StoredProgramRecords[size_t(device)][size_t(program)];
    // The field's address is absolute within the device, so the program's base is taken off to get
    // its position in head.
    const int32_t speakers = ModVar::ParamFieldAddress(ParamField::SpeakerIndex, 0, 0, program) - base;
    for (int o = 0; o < OutputsOf(device); ++o)
        head[speakers + o] = char(row[size_t(o)]);
    const auto* headBytes = reinterpret_cast<const uint8_t*>(head.constData());
    const int32_t param = DeviceMemoryMap::ParamAddress;
    // The bytes below ParamAddress, read along with the head, are not written back. The || runs
    // the FIR write only when the parameter write succeeded, and a failure of either skips the
    // marker.
    if (Write(device, base + param, headBytes + param, ProgramHeadBytes - param) != 0
        || Write(device, base + ProgramFirOffset, reinterpret_cast<const uint8_t*>(fir.constData()), ProgramFirBytes) != 0)
        return;
    // Goes last, when both parts are in place. The head write above starts at ParamAddress and
    // does not supply this byte.
    Write(device, base, &ProgramMarker, 1);
}

void ShowChannelSpeaker(int16_t device, int16_t output)
{
    if (!ValidSlot(device) || output < 0 || output >= Outputs)
        return;
    if (ModFunc::GetSpeakerDrive(device, output) == NoLoadDrive) {
        SetCaption(device, output, QStringLiteral("---------"), QString());
        return;
    }
    const int s = SpeakerOf(device, output);
    // The index byte can be as high as 255 while Names ends at 64, so the range test has to come
    // before the lookup. An index out of range, or one naming an empty or invalid entry, is shown
    // as GENERIC without a delay.
    const QString name = s <= Entries ? Libraries[size_t(device)].Names[size_t(s)] : QString();
    if (s <= Entries && name != QLatin1String("INVALID") && name != QLatin1String("EMPTY"))
        SetCaption(device, output, name, SpeakerDelayText(device, int16_t(s)));
    else
        SetCaption(device, output, QStringLiteral("GENERIC"), QString());
}

// Works in two passes. The first looks each output's tag up in the library and points the output
// at the entry found; the second stores the speakers that were not found, once it is certain that
// all of them fit. The tags and Calibrations must therefore hold the loaded data before the call.
int16_t WriteSpeakerDataToDevice(int16_t device)
{
    if (!ValidSlot(device))
        return 0;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    const int outputs = OutputsOf(device);
    std::vector<int> missing;
    for (int o = 0; o < outputs; ++o) {
        // The loaded index only tells whether the output has a speaker. Its number belongs to
        // another library's order and is replaced by the entry found or stored here.
        if (SpeakerOf(device, o) == 0)
            continue;
        const OutputSpeakerTag& tag = lib.Tags[size_t(o)];
        const QString tagName = BytesToName(tag.name);
        int found = 0;
        // Name and check bytes must both match, the name without regard to case. A speaker of the
        // same name with another calibration thus normally differs in its check bytes and is
        // stored as a new entry.
        for (int n = 1; n <= Entries && found == 0; ++n)
            if (lib.Names[size_t(n)].compare(tagName, Qt::CaseInsensitive) == 0 && CheckOf(lib.Records[size_t(n)]) == tag.check)
                found = n;
        if (found != 0)
            SpeakerOf(device, o) = uint8_t(found);
        else
            missing.push_back(o);
    }
    if (missing.empty())
        return 0;
    // With three missing speakers and two free entries this returns 3 before anything is sent.
    // Indexes matched in the first pass have by then already changed in the parameter mirror.
    if (int(missing.size()) > CountFreeSpeakerSlots(device))
        return int16_t(missing.size());
    for (const int o : missing) {
        // Searched anew for each speaker: SetInUse below makes the entry valid, so the next round
        // finds a different one. Missing speakers are counted per output, so one new speaker on
        // two outputs takes two entries.
        const int16_t n = FirstFreeSpeakerSlot(device);
        if (n == 255)
            continue;
        const OutputSpeakerTag& tag = lib.Tags[size_t(o)];
        const Calibration& taps = lib.Calibrations[size_t(o)];
        SpeakerRecord& record = lib.Records[size_t(n)];
        SetInUse(record, 1);
        PutField(record, RecordField::Name, tag.name.data());
        PutField(record, RecordField::CheckBytes, tag.check.data());
        lib.Names[size_t(n)] = BytesToName(tag.name);
        lib.Delays[size_t(n)] = CalibrationPeakIndex(taps.data(), CalibrationTaps);
        SpeakerOf(device, o) = uint8_t(n);
        // The calibration before the record that names it (as a program load stores it).
        std::array<uint8_t, BlockBytes> laid{};
        WriteTaps(taps.data(), CalibrationTaps, laid.data());
        Write(device, ActiveCalibrationAddress(o), laid.data(), BlockBytes);
        // Builds the check bytes again from the mirrored taps and the name, replacing those copied
        // from the tag, and sends the directory record.
        WriteLibraryRecord(device, int16_t(o), n);
    }
    return 0;
}

// Sends the directory record only, not the taps. Names must already hold the entry's name and
// Calibrations the output's taps, because the record's name and check bytes are made from them.
void WriteLibraryRecord(int16_t device, int16_t output, int16_t entry)
{
    if (!ValidSlot(device) || !LibraryEntry(entry) || output < 0 || output >= Outputs)
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    SpeakerRecord& record = lib.Records[size_t(entry)];
    const auto nameBytes = NameBytesOf(lib.Names[size_t(entry)]);
    SetInUse(record, 1);
    PutField(record, RecordField::Name, nameBytes.data());
    PutField(record, RecordField::CheckBytes, ComputeCheckBytes(lib.Calibrations[size_t(output)], nameBytes).data());
    const BlockField& reserved = Of(Record, RecordField::Reserved);
    std::fill_n(record.begin() + reserved.offset, reserved.size(), 0);
    WriteRecord(device, entry, record);
}

std::array<uint8_t, 4> ComputeCheckBytes(const Calibration& taps, std::span<const uint8_t, 16> nameBytes)
{
    return SpeakerLayout::CheckBytes(taps.data(), nameBytes.data());
}

int16_t CountFreeSpeakerSlots(int16_t device)
{
    if (!ValidSlot(device))
        return 0;
    const auto& records = Libraries[size_t(device)].Records;
    // Starts past entry 0, which is GENERIC and never free. Invalid records count as free, by the
    // same test FirstFreeSpeakerSlot uses; the two must agree, or WriteSpeakerDataToDevice could
    // pass its count and then run out of entries.
    return int16_t(std::count_if(records.begin() + 1, records.end(), [](const SpeakerRecord& r) { return !RecordValid(r); }));
}

int16_t FirstFreeSpeakerSlot(int16_t device)
{
    if (!ValidSlot(device))
        return 255;
    for (int n = 1; n <= Entries; ++n)
        if (!RecordValid(Libraries[size_t(device)].Records[size_t(n)]))
            return int16_t(n);
    return 255;
}

} // namespace ModCalibrate
