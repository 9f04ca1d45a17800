// Program files (".hrn"): one program of one amplifier model with its information block,
// parameter block, the FIR taps of all 16 channels and the outputs' speaker section, encoded
// with the block codec behind a little-endian header:
//
//   0  i16 version (20 written, 68 also read)     4  i32 encoded length - 1
//   2  i16 model code                             8  i32 49151 (plain length - 1)
//   12 the encoded image; nothing follows it
//
// Image: 0..191 information block, 192..2495 parameter block (its name is the file's), FIR
// tap t of channel c at 8192 + 1536c + 3t (24-bit big-endian), 32768..49151 speaker section.
// A version-68 image holds at least 32768 bytes and no speaker section.
//
// The file never carries the administrator and user passwords (information bytes 39..44 and
// 48..53 are written as zeros); the program password (parameter bytes 1719..1724) is part of
// the program and stays. Files are written owner-only, through a temporary file.
#pragma once

#include "control/programs/ModPrograms.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ProgramFile {

constexpr int16_t Version = 20;
constexpr int16_t OldVersion = 68;
constexpr int HeaderSize = 12;
constexpr int ImageSize = 49152;
constexpr int OldImageMinimum = 32768;
constexpr int SpeakerSectionOffset = 32768;

struct Contents {
    int16_t version = 0;
    int16_t model = 0;
    QByteArray image;
};

enum class ReadStatus { Ok, NotFound, Damaged };

// The two header words; false when the file cannot be opened or is shorter than them.
bool ReadHeader(const QString& path, int16_t& version, int16_t& model);
// The whole file; Damaged for a short or corrupt file, a length the file does not hold, an
// unknown version or an image of the wrong size.
ReadStatus Read(const QString& path, Contents& contents);
// Header and encoded image as they go into the file.
QByteArray Encode(int16_t model, const QByteArray& image);

// The program image of the device as a file carries it, with programName (already cut to its
// 16 bytes) in place of the program name and, when exported is given, its password and lock
// bits. The device's images are left as they were.
QByteArray BuildImage(int16_t device, const QByteArray& programName,
                      const ModPrograms::ProgramExportSettings* exported);

// The file name without its last four characters as the 16-byte program name field.
QByteArray ProgramNameField(const QString& name);

// A decoded image's blocks into the loading copies: information block into the compare copy
// (never applied), parameter block into the compare copy and ParamLoadCopy, FIR taps into
// LoadingFirTaps.
void DecodeToLoadingCopies(int16_t device, const QByteArray& plain);

// The message for a file that cannot be loaded as it stands.
void ShowDamaged(const QString& fileName);

// Loads a decoded file into the device (steps after the file checks): parameter block with
// the recall-mode keeps and the corrections, FIR taps, speakers and mute, then the refresh
// and the caption. False, with its message shown and nothing written, when the parameter block
// holds a value outside its field's range (a damaged file) or the library had no room for the
// file's speakers.
bool Apply(int16_t device, const Contents& contents, const QString& name, const QString& fileName);

} // namespace ProgramFile

namespace ModFunc {

// -1 accepted, 0 refused (after its message); mode 0 is a load, any other a save.
int16_t CheckFileName(const QString& name, int16_t mode);
void SaveProgramFile(int16_t device);
void LoadProgramFile(int16_t device);
// Copies into the load copy what the device's recall mode (information byte 56) keeps.
void KeepRecallSettings(int16_t device);

} // namespace ModFunc
