// The speaker library and amplifier calibration (not built yet beyond what their neighbours
// use): the functions that connecting, the resynchronisation, the session and project files,
// the shutdown and the block procedures call. Until the speaker library is built, the session's
// speaker block is carried as it was read and written back unchanged.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace ModCalibrate {

// -1 while the speaker library window is open.
inline int16_t SpeakerWindowOpen = 0;

// The speaker block of the session and project files, kept as read until this module holds it.
inline QByteArray CarriedSpeakerBlock;

void ResetDeviceSpeakers(int16_t device);         // library entries and output calibrations blank
void ResetSpeakerLists(int16_t device);           // names "GENERIC" / "EMPTY", delays 0
void ResetSpeakerDelays(int16_t device);          // the 65 delays 0
QByteArray PackSpeakerData();                     // the 405,504-byte speaker block
void UnpackSpeakerData(const QByteArray& block);
void ReadSpeakerLibrary(int16_t device);
void ReadSpeakerDelays(int16_t device, int16_t speaker);
void ValidateSpeakerLibrary(int16_t device);
void ReadChannelCalibration(int16_t device);
// 0 when the program's speakers are in (or could be stored in) the device's library; else the
// number that do not fit.
int16_t WriteSpeakerDataToDevice(int16_t device);
// The output's speaker name and delay on the channel editor.
void ShowChannelSpeaker(int16_t device, int16_t output);
// The speaker library window, modal, choosing the speaker of the device's output 0..7.
void ShowSpeakerLibrary(int16_t device, int16_t output);
// A library speaker's name ("GENERIC" for the built-in speaker 0) and its delay text.
QString SpeakerName(int16_t device, int16_t speaker);
QString SpeakerDelayText(int16_t device, int16_t speaker);
// The speaker library window refilled; the calibration, verification and library windows of a
// device enabled or disabled.
void RefreshListLibrary(int16_t device);
void EnableCalibrationWindows(int16_t device, bool enabled);

// What the program files, the restore and the latency alignment need of the library.
constexpr int ChannelSpeakerSectionSize = 16384;
// Per output: its active calibration was written by the last program load (-1 / 0).
inline std::array<int16_t, 8> SpeakerWrittenFlags{};
// Delay in samples at 96 kHz of a library speaker (0 for the built-in speaker 0).
int16_t SpeakerDelaySamples(int16_t device, int speaker);
// The outputs' speaker section a program file carries; until the library is built, the
// section last unpacked for the device is carried unchanged (zeros at first).
QByteArray PackChannelSpeakerData(int16_t device);
void UnpackChannelSpeakerData(int16_t device, const QByteArray& section);
// Record 1..64 of the device's library (24 bytes) and its delay, as a restore rebuilds them.
void SetLibraryRecord(int16_t device, int record, const QByteArray& bytes, int16_t delay);
void BuildSpeakerNameList(int16_t device);
// Index of the tap of largest magnitude; words above 8388607 are negative 24-bit values.
int16_t CalibrationPeakIndex(const int32_t* tapWords, int count);

void Reset();

} // namespace ModCalibrate
