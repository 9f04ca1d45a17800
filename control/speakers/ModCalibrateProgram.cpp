// The speaker section that program files and channel presets carry, and the stores that bring
// a loaded file's speakers into the target amplifier's library before its parameter block is
// written.
#include "control/speakers/ModCalibrate.h"

#include "control/device/ModCommon.h"
#include "control/device/ModDevice.h"
#include "amp/ParamFields.h"
#include "control/programs/ModPrograms.h"

#include <algorithm>
#include <vector>

namespace ModCalibrate {

namespace {

using namespace SpeakerLayout;
namespace Section = SpeakerLayout::SpeakerSection;

using ModDevice::ValidSlot;
// Checks against the fixed array bound Outputs, not the device's own output count, so an output
// that this model lacks can still pass.
bool ValidOutput(int o) { return o >= 0 && o < Outputs; }

const uint8_t* Bytes(const QByteArray& a) { return reinterpret_cast<const uint8_t*>(a.constData()); }
std::span<const uint8_t, NameBytes> NameOf(const StagingRecord& r)
{
    return std::span<const uint8_t, NameBytes>(r.data() + SpeakerLayout::Staging::Name, NameBytes);
}
// The check bytes come back as a value, as in RecordCheck below, so that a staging record and a
// library record can be compared with == although each layout has its own offset for them.
std::array<uint8_t, 4> CheckOf(const StagingRecord& r)
{
    std::array<uint8_t, 4> c{};
    std::copy_n(r.begin() + SpeakerLayout::Staging::Check, 4, c.begin());
    return c;
}
std::array<uint8_t, 4> RecordCheck(const SpeakerRecord& r)
{
    std::array<uint8_t, 4> c{};
    std::copy_n(r.begin() + Of(Record, RecordField::CheckBytes).offset, 4, c.begin());
    return c;
}

// Returns a reference into the loading copy, because the stores below replace the file's library
// index with the entry that holds the speaker in this amplifier's library. The index must be final
// before the block is written from that copy.
uint8_t& LoadSpeaker(int o) { return ModPrograms::ParamLoadCopy[size_t(PF::Speaker + o)]; }

// The entry 0..64 that holds the staged speaker (name ignoring case and check bytes), or -1.
int FindStaged(int16_t device, const QString& name, const StagingRecord& staged)
{
    // Name and check bytes must both match. A staged "Sub18" with check bytes 1 2 3 4 finds an
    // entry "SUB18" with 1 2 3 4, but not one with 1 2 3 5, which counts as another speaker. The
    // lowest matching entry wins.
    const SpeakerLibrary& lib = Libraries[size_t(device)];
    for (int n = 0; n <= Entries; ++n)
        if (lib.Names[size_t(n)].compare(name, Qt::CaseInsensitive) == 0 && RecordCheck(lib.Records[size_t(n)]) == CheckOf(staged))
            return n;
    return -1;
}

// The name a loaded output's speaker goes by; speaker 0 is the built-in one whatever the
// section holds.
QString StagedName(int loadedIndex, const StagingRecord& staged)
{
    return loadedIndex == 0 ? QStringLiteral("GENERIC") : BytesToName(NameOf(staged));
}

bool IsGeneric(const QString& name) { return name.compare(QLatin1String("GENERIC"), Qt::CaseInsensitive) == 0; }

// Stores staging record `staged` as library entry n with output o's active calibration.
void StoreStaged(int16_t device, int o, int16_t n, const StagingRecord& staged)
{
    SpeakerLibrary& lib = Libraries[size_t(device)];
    Calibration& taps = lib.Calibrations[size_t(o)];
    // ReadTaps fills just the first CheckedTaps taps. Without the clearing, the end of the
    // output's previous calibration would stay behind them and go into both the written block and
    // the peak search.
    taps.fill(0);
    ReadTaps(staged.data() + SpeakerLayout::Staging::Taps, CheckedTaps, taps.data());
    std::array<uint8_t, BlockBytes> laid{};
    WriteTaps(taps.data(), CalibrationTaps, laid.data());
    lib.Names[size_t(n)] = BytesToName(NameOf(staged));
    // The delay is kept by library entry n while the taps are kept by output o. The search covers
    // the full length, the zeroed tail included.
    lib.Delays[size_t(n)] = CalibrationPeakIndex(taps.data(), CalibrationTaps);
    // The calibration before the record that names it: the amplifier keeps a valid record's
    // calibration as the entry's own.
    ModVar::WriteBlockChunked(device, ActiveCalibrationAddress(o), BlockBytes, laid.data());
    WriteLibraryRecord(device, int16_t(o), n);
    // Marks that this output's calibration was written. LoadChannelPreset tests the mark for
    // nonzero to decide on the mute and the take-over command.
    OutputCalibrationWritten[size_t(o)] = -1;
    ShowChannelSpeaker(device, int16_t(o));
}

void CopyOut(const QByteArray& section, int from, StagingRecord& to)
{
    // A section that is too short leaves the staging record as it was instead of filling it in
    // part, while a longer one is accepted.
    if (section.size() < ChannelSpeakerSectionSize)
        return;
    const uint8_t* s = Bytes(section);
    std::copy_n(s + Section::TapsOffset(from), CheckedTaps * TapBytes, to.begin() + SpeakerLayout::Staging::Taps);
    std::copy_n(s + Section::NameOffset(from), NameBytes, to.begin() + SpeakerLayout::Staging::Name);
    std::copy_n(s + Section::CheckOffset(from), 4, to.begin() + SpeakerLayout::Staging::Check);
}

} // namespace

// Takes the calibrations from the amplifier when it is on line and otherwise from what the library
// last held. An invalid slot gives a section of zeros, and the parts of outputs beyond the
// device's count stay zero as well.
QByteArray PackChannelSpeakerData(int16_t device)
{
    QByteArray section(ChannelSpeakerSectionSize, '\0');
    if (!ValidSlot(device))
        return section;
    if (ModVar::DeviceConn[size_t(device)].OnLine != 0)
        ReadChannelCalibration(device);
    auto* out = reinterpret_cast<uint8_t*>(section.data());
    const SpeakerLibrary& lib = Libraries[size_t(device)];
    const BlockField& nameField = Of(Record, RecordField::Name);
    for (int o = 0; o < OutputsOf(device); ++o) {
        WriteTaps(lib.Calibrations[size_t(o)].data(), CalibrationTaps, out + Section::TapsOffset(o));
        const int s = ModVar::ParamByte(device, ParamField::SpeakerIndex, o);
        // An index beyond the library names no entry: it travels as the built-in speaker's.
        const SpeakerRecord& record = lib.Records[size_t(s <= Entries ? s : 0)];
        std::copy_n(record.begin() + nameField.offset, NameBytes, out + Section::NameOffset(o));
        // The check bytes are computed from the calibration and the name just laid into the
        // section, not copied from the library record, so this has to follow the name copy. A
        // later load compares these bytes with its library in FindStaged.
        const auto check = ComputeCheckBytes(lib.Calibrations[size_t(o)],
                                             std::span<const uint8_t, NameBytes>(out + Section::NameOffset(o), NameBytes));
        std::copy(check.begin(), check.end(), out + Section::CheckOffset(o));
    }
    return section;
}

void UnpackChannelSpeakerData(int16_t device, const QByteArray& section)
{
    if (!ValidSlot(device))
        return;
    for (int o = 0; o < OutputsOf(device); ++o)
        CopyOut(section, o, SpeakerStaging[size_t(o)]);
}

// Moves one output's part of the section to another output's staging record. For a preset of
// output 1 loaded into output 3, source is 0 and target is 2, and staging record 2 receives the
// part of output 0.
void UnpackPresetSpeaker(int16_t device, int16_t source, int16_t target, const QByteArray& section)
{
    if (ValidSlot(device) && ValidOutput(source) && ValidOutput(target))
        CopyOut(section, source, SpeakerStaging[size_t(target)]);
}

// Works in passes: find each output's speaker in the library, let outputs with the same new
// speaker share one entry, check the room, then store. Returns 0, or the number of new speakers
// when they do not fit. The resulting indexes are left in the loading copy.
int16_t StoreProgramSpeakers(int16_t device)
{
    if (!ValidSlot(device))
        return 0;
    // A recall mode that keeps the speakers has put the amplifier's own indexes into the
    // loading copy: the file's speakers do not belong to them, and nothing is stored.
    if (ModCommon::TestByteBit(6, ModVar::InfoImages[size_t(device)][PF::RecallMode]) == 1)
        return 0;
    const int count = OutputsOf(device);
    enum class Kind { Resolved, New, Copy };
    std::vector<Kind> kind(size_t(count), Kind::Resolved);
    std::vector<int> copyOf(size_t(count), -1);
    std::vector<QString> names(static_cast<size_t>(count));
    for (int o = 0; o < count; ++o) {
        const StagingRecord& staged = SpeakerStaging[size_t(o)];
        names[size_t(o)] = StagedName(LoadSpeaker(o), staged);
        if (IsGeneric(names[size_t(o)])) {
            // The built-in speaker is entry 0, so a staged record that merely carries the name
            // GENERIC is turned into index 0 too and needs no store.
            LoadSpeaker(o) = 0;
            continue;
        }
        if (const int n = FindStaged(device, names[size_t(o)], staged); n >= 0)
            LoadSpeaker(o) = uint8_t(n);
        else
            kind[size_t(o)] = Kind::New;
    }
    // With no new speaker the loading copy already holds its final indexes, and the amplifier's
    // library is not touched.
    if (std::find(kind.begin(), kind.end(), Kind::New) == kind.end())
        return 0;
    // Cleared before the stores, so that afterwards a nonzero mark belongs to an output that
    // StoreStaged handled in this call.
    for (int o = 0; o < count; ++o)
        OutputCalibrationWritten[size_t(o)] = 0;
    // The inner loop ends as soon as j is no longer New, so copyOf names an earlier output that is
    // itself New, never another copy. With outputs 0, 1 and 2 sharing one new speaker, 1 and 2
    // both point to 0 and one entry is needed.
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < j && kind[size_t(j)] == Kind::New; ++i)
            if (kind[size_t(i)] == Kind::New && names[size_t(i)] == names[size_t(j)]) {
                kind[size_t(j)] = Kind::Copy;
                copyOf[size_t(j)] = i;
            }
    const int fresh = int(std::count(kind.begin(), kind.end(), Kind::New));
    // The room is checked before the first store, so a set that does not fit leaves the library
    // unchanged instead of half filled. Three new speakers with two free entries return 3.
    if (fresh > CountFreeSpeakerSlots(device))
        return int16_t(fresh);
    for (int o = 0; o < count; ++o) {
        if (kind[size_t(o)] == Kind::New) {
            // Asked again for every new speaker, because the store before it has taken an entry.
            const int16_t n = FirstFreeSpeakerSlot(device);
            if (n < 1 || n > Entries)
                continue;
            LoadSpeaker(o) = uint8_t(n);
            StoreStaged(device, o, n, SpeakerStaging[size_t(o)]);
        } else if (kind[size_t(o)] == Kind::Copy) {
            // The output copied from has a lower number, so this loop has already given it its
            // final index.
            LoadSpeaker(o) = LoadSpeaker(copyOf[size_t(o)]);
        }
    }
    return 0;
}

// The single-output form of StoreProgramSpeakers. The index is read and replaced at the source
// output, where the preset's parameters lie, but the staging record and the calibration are those
// of the target. Returns 1 when the library has no room, otherwise 0.
int16_t StorePresetSpeaker(int16_t device, int16_t source, int16_t target)
{
    if (!ValidSlot(device) || !ValidOutput(source) || !ValidOutput(target))
        return 0;
    const StagingRecord& staged = SpeakerStaging[size_t(target)];
    const QString name = StagedName(LoadSpeaker(source), staged);
    if (IsGeneric(name)) {
        LoadSpeaker(source) = 0;
        return 0;
    }
    if (const int n = FindStaged(device, name, staged); n >= 0) {
        LoadSpeaker(source) = uint8_t(n);
        return 0;
    }
    if (CountFreeSpeakerSlots(device) == 0)
        return 1;
    const int16_t n = FirstFreeSpeakerSlot(device);
    if (n < 1 || n > Entries)
        return 0;
    // Written at the source output, since ApplyDriveAndSpeaker later copies the index from there
    // to the target's place in the image.
    LoadSpeaker(source) = uint8_t(n);
    StoreStaged(device, target, n, staged);
    return 0;
}

} // namespace ModCalibrate
