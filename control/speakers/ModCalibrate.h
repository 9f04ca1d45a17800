// The speaker library each amplifier keeps: its mirror per device slot (directory records,
// names, delays, active output calibrations), the reads at connect and resynchronisation, the
// maintenance that keeps it consistent with the programs (validate, assign, delete, rename,
// store), the speaker block of the session and project files, and the speaker section that
// program files and channel presets carry. The library window opens through the window host
// (SpeakerWindows.h), the calibration and verification windows through the calibration run's
// (CalibrationRun.h).
//
// Reads keep the previous copy when a transaction fails or the amplifier is off-line: the
// transaction answers an off-line device without sending, and its reply buffer then holds
// another exchange's bytes, which must never reach the library or the files.
#pragma once

#include "control/device/ModVar.h"
#include "amp/SpeakerLayout.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>

namespace ModCalibrate {

using SpeakerRecord = std::array<uint8_t, SpeakerLayout::RecordBytes>;
using Calibration = std::array<int32_t, SpeakerLayout::CalibrationTaps>;   // raw 24-bit patterns

// The speaker a session or project file gave an output: its name and check bytes.
struct OutputSpeakerTag {
    std::array<uint8_t, SpeakerLayout::NameBytes> name{};
    std::array<uint8_t, 4> check{};
};

struct SpeakerLibrary {
    static constexpr int Size = SpeakerLayout::Entries + 1;   // entry 0 is GENERIC
    std::array<SpeakerRecord, Size> Records{};
    std::array<QString, Size> Names{};
    std::array<int16_t, Size> Delays{};                       // samples, 96 per millisecond
    std::array<Calibration, SpeakerLayout::Outputs> Calibrations{};
    std::array<OutputSpeakerTag, SpeakerLayout::Outputs> Tags{};

    // The program-start state: records zero, "GENERIC" and 64 "EMPTY", delays 0, calibrations 0.
    void Reset();
};

// One per device slot; large, so defined in the .cpp.
extern std::array<SpeakerLibrary, ModVar::DeviceSlots> Libraries;

// The speaker windows' shared state: the output the library window works on, the open
// windows (-1 while shown), the speaker and entry a calibration or verification works on,
// -1 while a stored speaker is verified (0 for a new calibration), and the speaker kind.
inline int16_t LibraryOutput = 0;
inline int16_t LibraryWindowOpen = 0;
inline int16_t CalibrationWindowOpen = 0;
inline int16_t VerifyWindowOpen = 0;
inline QString CalibrationSpeakerName;
inline int16_t CalibrationSpeakerSlot = 0;
inline int16_t CalibrationVerifyFlag = 0;
inline int16_t VerifySpeakerKind = 0;
// The name dialog's mode (0 rename).
inline int16_t SharedDialogMode = 0;
// The library window now works on output (LibraryOutput).
void LibraryWorksOn(int16_t output);
// The name dialog is to rename the library's entry slot.
void RenameLibraryEntry(int16_t slot);

// ---- Records and device storage ----------------------------------------------------------

// The range read in pieces into out; false, out untouched, when a piece failed or the
// amplifier could not be asked at all.
bool ReadAmplifier(int16_t device, int32_t address, int32_t length, QByteArray& out);
bool RecordValid(const SpeakerRecord& record);
bool RecordEmpty(const SpeakerRecord& record);
// The reset state of a slot: unit-impulse calibrations, template records, delays 0, names
// rebuilt. The tags stay.
void ResetSpeakerData(int16_t device);
void ResetSpeakerLists(int16_t device);           // names "GENERIC" / "EMPTY", delays 0
void ResetSpeakerDelays(int16_t device);          // the 65 delays 0
// The directory (four reads); on success records 1..64 taken and the names rebuilt. 0, or -1
// when the directory could not be read.
int16_t ReadSpeakerLibrary(int16_t device);
void ParseSpeakerLibrary(int16_t device, std::span<const uint8_t, SpeakerLayout::DirectoryBytes> directory);
void BuildSpeakerNameList(int16_t device);
// A library speaker's name ("GENERIC" for 0) and the text of 16 name bytes, spaces trimmed.
QString SpeakerName(int16_t device, int16_t speaker);
QString BytesToName(std::span<const uint8_t> bytes);
// The delay of a valid entry from its library calibration (0 when off-line or not valid).
void ReadSpeakerDelay(int16_t device, int16_t speaker);
// Index of the largest magnitude (a positive peak wins a tie with a negative one; the first of
// equal peaks wins; all zeros give 0).
int16_t CalibrationPeakIndex(const int32_t* tapWords, int count);
// d / 96 ms rounded to two decimals, halves to even, shortest form, " ms" after; "" for 0.
QString SpeakerDelayText(int16_t device, int16_t speaker);
QString DelayText(int delaySamples);
// Delay in samples at 96 kHz of a library speaker (0 for the built-in speaker 0).
int16_t SpeakerDelaySamples(int16_t device, int speaker);
// The active calibration of every output with a speaker, with the delays; stops at the first
// failed read. 0, or -1 after a failed read.
int16_t ReadChannelCalibration(int16_t device);
// The delays of the valid library entries that no output plays, after ReadChannelCalibration
// gave every played entry its delay from the active calibration: the same delays as reading
// every valid entry first, without the library reads the active calibrations overwrite.
void ReadUnplayedSpeakerDelays(int16_t device);
// Record 1..64 of the device's library (24 bytes) and its delay, as a restore rebuilds them.
void SetLibraryRecord(int16_t device, int record, const QByteArray& bytes, int16_t delay);

// ---- Maintenance ---------------------------------------------------------------------------

// Removes invalid entries at connect and gives their outputs GENERIC in every program.
void ValidateSpeakerLibrary(int16_t device);
// Parameter byte and amplifier byte of the output's speaker index (command 21); the result.
int16_t SetOutputSpeaker(int16_t device, int16_t output, int16_t speaker);
// Parameter byte, caption and the assign command; the result.
int16_t AssignSpeaker(int16_t device, int16_t speaker, int16_t output);
void DeleteSpeaker(int16_t device, int16_t entry);
// -1 when renamed with the amplifier still on-line, else 0.
int16_t RenameSpeaker(int16_t device, int16_t entry, const QString& name);
// The entry 1..64 a new speaker takes (may ask to overwrite an unused one), 255 for none.
int16_t FindSpeakerSlot(int16_t device);
void RewriteProgramSpeakers(int16_t device, int16_t program);
// The output's speaker name and delay on the channel editor.
void ShowChannelSpeaker(int16_t device, int16_t output);
// 0 when the program's speakers are in (or could be stored in) the device's library; else the
// number that do not fit, with nothing written.
int16_t WriteSpeakerDataToDevice(int16_t device);
void WriteLibraryRecord(int16_t device, int16_t output, int16_t entry);
std::array<uint8_t, 4> ComputeCheckBytes(const Calibration& taps, std::span<const uint8_t, 16> nameBytes);
int16_t CountFreeSpeakerSlots(int16_t device);
int16_t FirstFreeSpeakerSlot(int16_t device);

// ---- Session and project files -------------------------------------------------------------

QByteArray PackSpeakerData();                     // the 405,504-byte speaker block
// Refills the tables of the outputs that have a speaker; a block of another size is ignored.
void UnpackSpeakerData(const QByteArray& block);

// The device's outputs that can have a speaker (at most eight).
int OutputsOf(int16_t device);

// ---- Windows -------------------------------------------------------------------------------

// The speaker library window, modal, for the device's output 0..7 (the channel window's speaker
// area); returns when it has closed.
void ShowSpeakerLibrary(int16_t device, int16_t output);
// The speaker library window refilled.
void RefreshListLibrary(int16_t device);

// ---- Calibration and verification (CalibrationRun.cpp) ------------------------------------------

// The calibration window (modal): a new speaker 'name' measured on the device's output 0..7 and
// stored into library entry 1..64.
void ShowCalibrationWindow(int16_t device, int16_t output, int16_t entry, const QString& name);
// The verification window (modal) for the library speaker 'name' on the device's output 0..7.
void ShowVerificationWindow(int16_t device, int16_t output, const QString& name);
// The calibration, verification and library windows open for the device enabled or disabled.
void EnableCalibrationWindows(int16_t device, bool enabled);

// ---- Speaker section of programs and channel presets ------------------------------------------

constexpr int ChannelSpeakerSectionSize = SpeakerLayout::SpeakerSection::Bytes;
using StagingRecord = std::array<uint8_t, SpeakerLayout::Staging::Bytes>;
// The speakers of the program file or preset being loaded, record o for output o; kept until
// the next load overwrites them.
inline std::array<StagingRecord, SpeakerLayout::Outputs> SpeakerStaging{};
// Per output: the current load wrote a new active calibration for it (-1 / 0).
inline std::array<int16_t, SpeakerLayout::Outputs> OutputCalibrationWritten{};

// The device's section (the active calibrations read first when it is on-line).
QByteArray PackChannelSpeakerData(int16_t device);
// Outputs 0..count-1 of a section into the staging records of the same number.
void UnpackChannelSpeakerData(int16_t device, const QByteArray& section);
// One output of a preset's section into the staging record of the target output.
void UnpackPresetSpeaker(int16_t device, int16_t source, int16_t target, const QByteArray& section);
// The loaded program's speakers found or stored in the library and their indexes set in the
// loading copy: 0, or the number of new speakers that do not fit (nothing stored then).
int16_t StoreProgramSpeakers(int16_t device);
// The preset's speaker of output source, staged for output target: 0 found or stored, 1 when
// the library has no free entry.
int16_t StorePresetSpeaker(int16_t device, int16_t source, int16_t target);

void Reset();

} // namespace ModCalibrate
