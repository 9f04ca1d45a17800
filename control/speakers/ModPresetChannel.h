// Channel presets: one output's settings, speaker and speaker drive in a file that can be
// loaded into an output of the same or of another amplifier, and the preset name each output
// carries in the amplifier (shown on the channel window's LabelChPreset).
//
// File (little-endian header, 20 bytes, then the encoded 49,152-byte program image):
//   0  u8  0x60                  9  i16 model code           16 i32 49151
//   1  i16 channel saved from    11 u8  parameter byte 1727  20 BlockCodec record
//   3  6   unique ID             12 i32 encoded length - 1
// The image is a program file's (ProgramFile.h), with spaces where the administrator and user
// passwords stand; readers never use its information block.
//
// Presets are saved from outputs 1..4 (channels 8..11) only, whose name record and changed word
// the file carries; the save button refuses outputs 5..8 before any dialog. A preset loads into
// any output: outputs 5..8 take everything but the fields only outputs 1..4 have (the name
// record and the limiter's high-band threshold, split frequency and band mode), so they keep no
// preset name and their limiter stays single-band. The check of a chosen file takes any channel,
// an input's ".ich" file included, whose load reads it and applies nothing.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace ModPresetChannel {

constexpr int HeaderSize = 20;
constexpr uint8_t Marker = 0x60;
constexpr int ImageSize = 49152;
constexpr int PresetOutputs = 4;
constexpr int NameLength = 16;
constexpr uint8_t NameFlag = 0x01;      // the output carries a preset name
constexpr uint8_t ChangedFlag = 0x02;   // edited since the preset was saved or loaded
inline const QString Filter = QStringLiteral("Output channel preset (*.och)|*.och");

bool HasPreset(int channel);            // channels 8..11
// "Channel presets are saved from the outputs 1 to 4 only." for another output.
void RefuseChannel();

struct PresetContents {
    int16_t channel = 0;
    QByteArray uniqueId;                // 6 bytes
    int16_t model = 0;
    uint8_t reserved = 0;
    QByteArray image;                   // 49,152 bytes
};
enum class ReadStatus { Ok, NotFound, WrongFormat };
// The header up to its reserved byte, as the check of a chosen file reads it: only its marker
// is checked.
constexpr int HeaderReadSize = 12;
ReadStatus ReadPresetHeader(const QString& path);
// The whole file checked, as the load reads it: marker, both length fields against what the
// file holds, an intact record of exactly the image's size, a channel 0..15 and a model an
// amplifier has. (The values of its parameter block are checked by the load, which decodes it
// for the device.)
ReadStatus ReadPresetFile(const QString& path, PresetContents& contents);
// Header and encoded image as they go into the file.
QByteArray EncodePresetFile(const PresetContents& contents);

// The save button: file dialog, name check, file (through a temporary file), then the name
// record to the amplifier and the label.
void SaveChannelPreset(int16_t device, int16_t channel);
// The load button's file choice and checks for any channel 0..15: a title ending in "ich" for
// an input, "och" for an output (any letter case), then the file's marker; the full path, or
// empty (cancelled or refused).
QString CheckChannelPresetFile(int16_t device, int16_t channel);
// Applies the file to the channel (same model directly, another through the load dialog). A
// damaged file, an output preset of another channel than outputs 1..4, or a value of the preset
// output outside its field's range ("Wrong file Format") sends nothing; the other channels'
// values are not loaded and not looked at.
void LoadChannelPreset(int16_t device, int16_t channel, const QString& path);
// One output's fields from the loading copy into the device's image (preset channel P to
// target channel T, both 8..15).
void ApplyPresetChannel(int16_t device, int16_t presetChannel, int16_t targetChannel);
// The name record's text, spaces trimmed.
QString PresetNameOfOutput(int16_t device, int16_t channel);
// The channel window's preset label: tool tip "Channel preset name = ..." (" (*)" once
// changed) or empty.
void ShowChannelPresetName(int16_t device, int16_t channel);

// ---- Model conversion (PresetConversion.cpp) ------------------------------------------------

// The code of the same threshold level on the target model's scale (by the channel window's
// device, the target).
int ConvertLevelCode(int code, int sourceModel, int targetModel);
double HfValueToLevel(int value, int model);
int HfLevelToValue(double level, int model);
int ConvertHfThreshold(int value, int sourceModel, int targetModel);
// The code when the target model accepts it, else 0 ("8 Ohm").
int MapSpeakerDrive(int code, int targetModel, bool flag);
// The preset output a of model M prepared in the loading copy for output b of the device after
// the load dialog's CONTINUE: thresholds, split frequency, HF limiter, speaker drive, speaker.
void PrepareOtherModel(int16_t device, int a, int b, int presetModel);

} // namespace ModPresetChannel
