/*
 * Mirrors each amplifier's speaker directory and active output calibrations in Libraries, one
 * element per device slot, and derives names and delays from them. ReadSpeakerLibrary comes first,
 * because ReadSpeakerDelay trusts the records it parsed to tell which entries are valid.
 * ReadChannelCalibration then fills the taps and delays of played speakers and
 * ReadUnplayedSpeakerDelays the delays of the rest, both taking the delay as the index of the peak
 * tap. Names are a cache of the records, so a change of records needs BuildSpeakerNameList after
 * it. The window functions set shared state and hand over to the window host.
 */
#include "control/speakers/ModCalibrate.h"

#include "control/app/FlagScope.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/speakers/SpeakerWindows.h"
#include "platform/Cp1252.h"
#include "platform/ModuleState.h"

#include <algorithm>

namespace ModCalibrate {

std::array<SpeakerLibrary, ModVar::DeviceSlots> Libraries{};

namespace {

using namespace SpeakerLayout;

using ModDevice::ValidSlot;

const QString Generic = QStringLiteral("GENERIC");
const QString Empty = QStringLiteral("EMPTY");
const QString Invalid = QStringLiteral("INVALID");

const uint8_t* At(const QByteArray& bytes, const BlockField& field)
{
    return reinterpret_cast<const uint8_t*>(bytes.constData()) + field.offset;
}

} // namespace

// The slot indexes DeviceConn unchecked, so callers test ValidSlot first. The reply goes into a
// local array and is moved to out only after both checks, which is what lets callers keep their
// previous data on failure.
bool ReadAmplifier(int16_t device, int32_t address, int32_t length, QByteArray& out)
{
    int16_t result = -1;
    QByteArray bytes = ModVar::ReadBlockChunked(device, address, length, &result);
    if (result != 0 || ModVar::DeviceConn[size_t(device)].OnLine == 0)
        return false;
    out = std::move(bytes);
    return true;
}

// Unlike ResetSpeakerData this leaves all taps zero instead of a unit impulse, and it clears the
// tags too.
void SpeakerLibrary::Reset()
{
    for (auto& record : Records)
        record.fill(0);
    Names[0] = Generic;
    std::fill(Names.begin() + 1, Names.end(), Empty);
    Delays.fill(0);
    for (auto& taps : Calibrations)
        taps.fill(0);
    for (auto& tag : Tags)
        tag = OutputSpeakerTag{};
}

// Both flag bytes have to be 1. A record with 1 in one and 0 in the other is neither valid nor
// empty; it gets the name "INVALID" and is what ValidateSpeakerLibrary removes.
bool RecordValid(const SpeakerRecord& record)
{
    return record[Of(Record, RecordField::InUse).offset] == 1 && record[Of(Record, RecordField::InUseEnd).offset] == 1;
}

bool RecordEmpty(const SpeakerRecord& record)
{
    return record[Of(Record, RecordField::InUse).offset] == 0 && record[Of(Record, RecordField::InUseEnd).offset] == 0;
}

void ResetSpeakerData(int16_t device)
{
    if (!ValidSlot(device))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    for (auto& taps : lib.Calibrations) {
        taps.fill(0);
        // The impulse sits at tap 0, so its peak index agrees with the delay of 0 set below.
        taps[0] = UnitTap;
    }
    for (auto& record : lib.Records) {
        record.fill(0);
        const BlockField& name = Of(Record, RecordField::Name);
        std::fill_n(record.begin() + name.offset, name.size(), name.fill);
    }
    lib.Delays.fill(0);
    BuildSpeakerNameList(device);
}

// The records stay as they are, so a later BuildSpeakerNameList brings the names of valid entries
// back.
void ResetSpeakerLists(int16_t device)
{
    if (!ValidSlot(device))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    lib.Names[0] = Generic;
    std::fill(lib.Names.begin() + 1, lib.Names.end(), Empty);
    lib.Delays.fill(0);
}

void ResetSpeakerDelays(int16_t device)
{
    if (ValidSlot(device))
        Libraries[size_t(device)].Delays.fill(0);
}

int16_t ReadSpeakerLibrary(int16_t device)
{
    if (!ValidSlot(device))
        return -1;
    QByteArray directory;
    if (!ReadAmplifier(device, DirectoryAddress(1), DirectoryBytes, directory))
        return -1;
    ParseSpeakerLibrary(device, std::span<const uint8_t, DirectoryBytes>(
                                    reinterpret_cast<const uint8_t*>(directory.constData()), DirectoryBytes));
    BuildSpeakerNameList(device);
    return 0;
}

void ParseSpeakerLibrary(int16_t device, std::span<const uint8_t, DirectoryBytes> directory)
{
    if (!ValidSlot(device))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    // The directory has no record for entry 0, hence the shift by one: entry 3 is read from byte
    // 48, two records of 24 bytes in.
    for (int n = 1; n <= Entries; ++n)
        std::copy_n(directory.begin() + (n - 1) * RecordBytes, RecordBytes, lib.Records[size_t(n)].begin());
}

void BuildSpeakerNameList(int16_t device)
{
    if (!ValidSlot(device))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    lib.Names[0] = Generic;
    for (int n = 1; n <= Entries; ++n) {
        const SpeakerRecord& record = lib.Records[size_t(n)];
        if (RecordValid(record)) {
            lib.Names[size_t(n)] = SpeakerName(device, int16_t(n));
            continue;
        }
        lib.Names[size_t(n)] = RecordEmpty(record) ? Empty : Invalid;
        // Only entries that are not valid lose their delay; a valid entry keeps the one read
        // earlier, so the list can be rebuilt without reading the amplifier again.
        lib.Delays[size_t(n)] = 0;
    }
}

QString SpeakerName(int16_t device, int16_t speaker)
{
    // An index above the library (an amplifier may hold any byte) names no entry.
    if (!ValidSlot(device) || !LibraryEntry(speaker))
        return Generic;
    const SpeakerRecord& record = Libraries[size_t(device)].Records[size_t(speaker)];
    const BlockField& name = Of(Record, RecordField::Name);
    return BytesToName(std::span<const uint8_t>(record.data() + name.offset, size_t(name.size())));
}

QString BytesToName(std::span<const uint8_t> bytes)
{
    return Cp1252::TrimBlanks(Cp1252::Decode(bytes.data(), int(bytes.size())));
}

// Two failures end differently: an off-line device or an entry that is not valid gives delay 0,
// while a read that fails after those tests leaves the previous delay standing.
void ReadSpeakerDelay(int16_t device, int16_t speaker)
{
    if (!ValidSlot(device) || !LibraryEntry(speaker))
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    int16_t& delay = lib.Delays[size_t(speaker)];
    if (ModVar::DeviceConn[size_t(device)].OnLine == 0 || !RecordValid(lib.Records[size_t(speaker)])) {
        delay = 0;
        return;
    }
    QByteArray block;
    if (!ReadAmplifier(device, LibraryBlockAddress(speaker), BlockBytes, block))
        return;
    std::array<int32_t, CheckedTaps> taps{};
    ReadTaps(At(block, Of(LibraryBlock, LibraryBlockField::Taps)), CheckedTaps, taps.data());
    delay = CalibrationPeakIndex(taps.data(), CheckedTaps);
}

int16_t CalibrationPeakIndex(const int32_t* tapWords, int count)
{
    // Comparing the signed patterns compares the values (pattern / 2^21).
    int32_t max = 0, min = 0;
    int iMax = 0, iMin = 0;
    for (int i = 0; i < count; ++i) {
        const int32_t v = SignedTap(tapWords[i]);
        if (v > max) {
            max = v;
            iMax = i;
        } else if (v < min) {
            min = v;
            iMin = i;
        }
    }
    // For the taps 3, -5, 5 the loop ends with max 5 at index 2 and min -5 at index 1; 5 <= 5
    // holds, so the positive peak at 2 is returned although the negative one came first. The
    // strict comparisons above keep the earliest of equal peaks.
    return int16_t(-min <= max ? iMax : iMin);
}

QString DelayText(int delaySamples)
{
    if (delaySamples == 0)
        return QString();
    // Hundredths of a millisecond, d x 100 / 96, rounded half to even in whole numbers.
    const int sign = delaySamples < 0 ? -1 : 1;
    // 100 / 96 is reduced to 25 / 24. With 36 samples, 900 / 24 gives 37 remainder 12, an exact
    // half on an odd quotient, so it becomes 38 and "0.38 ms"; with 12 samples, 300 / 24 gives 12
    // remainder 12 and stays at 12.
    const int num = std::abs(delaySamples) * 25, den = 24;
    int q = num / den;
    const int r = num % den;
    if (2 * r > den || (2 * r == den && q % 2 == 1))
        ++q;
    QString text = QString::number(q / 100);
    if (const int frac = q % 100; frac != 0) {
        // Padding to two digits keeps 5 hundredths as "05"; 50 hundredths loses its last zero and
        // reads "5". One chop is enough because frac is not 0 here.
        QString digits = QStringLiteral("%1").arg(frac, 2, 10, QLatin1Char('0'));
        if (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += ModCountry::DecimalSeparator() + digits;
    }
    return (sign < 0 ? QStringLiteral("-") : QString()) + text + QStringLiteral(" ms");
}

QString SpeakerDelayText(int16_t device, int16_t speaker)
{
    return DelayText(SpeakerDelaySamples(device, speaker));
}

int16_t SpeakerDelaySamples(int16_t device, int speaker)
{
    if (!ValidSlot(device) || !LibraryEntry(speaker))
        return 0;
    return Libraries[size_t(device)].Delays[size_t(speaker)];
}

// Taps are kept per output but delays per library entry, so when two outputs play the same speaker
// the higher output's peak is the one that stays.
int16_t ReadChannelCalibration(int16_t device)
{
    if (!ValidSlot(device))
        return -1;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    const int outputs = std::clamp<int>(ModDevice::OutputCount(device), 0, Outputs);
    for (int o = 0; o < outputs; ++o) {
        Calibration& taps = lib.Calibrations[size_t(o)];
        const int s = ModVar::ParamByte(device, ParamField::SpeakerIndex, o);
        if (s == 0) {
            taps.fill(0);
            lib.Delays[0] = 0;
            continue;
        }
        QByteArray block;
        if (!ReadAmplifier(device, ActiveCalibrationAddress(o), BlockBytes, block))
            return -1;   // this output and the ones after it keep their previous copies
        taps.fill(0);   // bytes 1440.. are not the amplifier's taps: taps 480..511 read as 0
        ReadTaps(At(block, Of(ActiveBlock, ActiveBlockField::Taps)), CheckedTaps, taps.data());
        // An index above the library still gets its taps mirrored, but there is no entry to hold a
        // delay. The zeroed tail cannot win the peak search.
        if (LibraryEntry(s))
            lib.Delays[size_t(s)] = CalibrationPeakIndex(taps.data(), CalibrationTaps);
    }
    for (int o = outputs; o < Outputs; ++o)
        lib.Calibrations[size_t(o)].fill(0);
    return 0;
}

void ReadUnplayedSpeakerDelays(int16_t device)
{
    if (!ValidSlot(device))
        return;
    std::array<bool, SpeakerLibrary::Size> played{};
    const int outputs = std::clamp<int>(ModDevice::OutputCount(device), 0, Outputs);
    for (int o = 0; o < outputs; ++o)
        if (const int s = ModVar::ParamByte(device, ParamField::SpeakerIndex, o); LibraryEntry(s))
            played[size_t(s)] = true;
    // The on-line test is repeated for each entry because ReadSpeakerDelay sets the delay to 0 on
    // an off-line device; if the link drops midway, the entries not yet reached keep their delays.
    for (int16_t n = 1; n <= Entries && ModVar::DeviceConn[size_t(device)].OnLine != 0; ++n)
        if (!played[size_t(n)])
            ReadSpeakerDelay(device, n);
}

// The name list is not touched, so BuildSpeakerNameList has to follow once the records are in; it
// sets the delay back to 0 for a record that is not valid. Input shorter than a record is ignored,
// and bytes beyond it are not used.
void SetLibraryRecord(int16_t device, int record, const QByteArray& bytes, int16_t delay)
{
    if (!ValidSlot(device) || !LibraryEntry(record) || bytes.size() < RecordBytes)
        return;
    SpeakerLibrary& lib = Libraries[size_t(device)];
    std::copy_n(reinterpret_cast<const uint8_t*>(bytes.constData()), RecordBytes, lib.Records[size_t(record)].begin());
    lib.Delays[size_t(record)] = delay;
}

// ---- Windows ---------------------------------------------------------------------------------

void ShowSpeakerLibrary(int16_t device, int16_t output)
{
    if (!ValidSlot(device) || output < 0 || output >= Outputs)
        return;
    SharedDialogMode = 0;
    LibraryOutput = output;
    // Announces wait while the window is open; the main tick keeps polling and a re-read
    // library refreshes the window.
    const FlagScope linkBusy(ModRxTx::LinkBusyFlag);
    const FlagScope open(LibraryWindowOpen);
    SpeakerWindows::Windows.Call(&SpeakerWindows::Host::ShowSpeakerLibrary, device);
}

void LibraryWorksOn(int16_t output) { LibraryOutput = output; }

void RenameLibraryEntry(int16_t slot)
{
    SharedDialogMode = 0;
    CalibrationSpeakerSlot = slot;
}

void RefreshListLibrary(int16_t device)
{
    // Does nothing while the library window is closed, so a caller need not test for it.
    if (LibraryWindowOpen != 0)
        SpeakerWindows::Windows.Call(&SpeakerWindows::Host::RefreshListLibrary, device);
}

void Reset()
{
    for (auto& lib : Libraries)
        lib.Reset();
    for (auto& record : SpeakerStaging)
        record.fill(0);
    OutputCalibrationWritten.fill(0);
    SharedDialogMode = LibraryOutput = LibraryWindowOpen = CalibrationWindowOpen = VerifyWindowOpen = 0;
    CalibrationSpeakerName.clear();
    CalibrationSpeakerSlot = CalibrationVerifyFlag = VerifySpeakerKind = 0;
}

} // namespace ModCalibrate

QTA_MODULE_RESET(ModCalibrate);
