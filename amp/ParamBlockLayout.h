// The 2304-byte parameter block of a program (the live one at address 192, stored program n at
// 32768 x (n + 1) + 192): every channel setting, routing, FIR data, links, locks and presets.
// One table of fields, in block order; the codec, the offsets and the factory program walk it.
#pragma once

#include "amp/BlockLayout.h"

#include <array>
#include <optional>

enum class ParamField : uint8_t {
    ProgramName, ProgramFlag, InputSource, InputLabel, InputMasterGain, InputMuteBits, InputGain,
    InputDelayMsHigh, InputDelayMsLow, InputDelaySamples, InputPolarityBits, InputGateA,
    InputGateB, InputGateC, InputEqBypassBits, InputPeqType, InputPeqFreqHigh, InputPeqFreqLow,
    InputPeqQ, InputPeqGain, InputCompA, InputCompB, InputCompC, InputCompD, InputCompE,
    InputCompF, InputDlfA, InputDlfB, InputFirEnableBits, InputFirTapsHigh, InputFirTapsLow,
    InputFirName, Routing, OutputLabel, OutputMasterGain, OutputMuteBits, OutputGain,
    OutputDelayMsHigh, OutputDelayMsLow, OutputDelaySamples, OutputPolarityBits,
    OutputEqBypassBits, OutputPeqType, OutputPeqFreqHigh, OutputPeqFreqLow, OutputPeqQ,
    OutputPeqGain, OutputCompA, OutputCompB, OutputCompC, OutputCompD, OutputCompE, OutputCompF,
    OutputLimiterA, OutputLimiterB, OutputLimiterC, XoverHpSlope, XoverHpFreqHigh, XoverHpFreqLow,
    XoverLpSlope, XoverLpFreqHigh, XoverLpFreqLow, OutputFirEnableBits, OutputFirTapsHigh,
    OutputFirTapsLow, OutputFirName, OutputFirType, OutputFirLpFreq, OutputFirHpFreq,
    OutputFirAttenuation, OutputFirWindow, ProgramByte1611, CompressorExtra, ProgramBytes1628,
    OutputXoverMode, XoverMirHpSlope, XoverMirLpSlope, InputFirPeakHigh, InputFirPeakLow,
    OutputFirPeakHigh, OutputFirPeakLow, InputFirFlagBits, OutputFirFlagBits, OutputLowLatencyBits,
    ProgramBytes1695, ProgramBytes1703, ProgramBytes1711, ProgramPassword, ProgramLockBits,
    ReservedByte, InputAlignMs, InputAlignSamples, OutputAlignMs, OutputAlignSamples,
    InputAlignMask, OutputAlignMask, InputLinks, OutputLinks, BridgeBits, SpeakerDrive, AmpGain,
    SpeakerIndex, HfLimiterLevelHigh, HfLimiterLevelLow, HfLimiterRelease, OutputPresetInfo,
    ProgramBytes1872, DlfExtA, DlfExtB, DlfExtC, DlfExtD, DlfExtE, ProgramBytes1906,
    TailPresetInfo, LimiterDualBandBits, LimiterHighThreshold, LimiterSplitFreqHigh,
    LimiterSplitFreqLow, TailSpare,
    Count
};

namespace ParamBlock {

constexpr int Size = 2304;
constexpr int FieldCount = int(ParamField::Count);
// One device's copy of the block, in image order.
using Image = std::array<uint8_t, Size>;
// Bytes from here on exist only in firmware that has the dual-band limiter settings.
constexpr int TailStart = 1920;
constexpr int TailSize = Size - TailStart;

// offset, entries, bytes per entry, factory byte
inline constexpr std::array<BlockField, FieldCount> Layout{{
    {"ProgramName", 0, 1, 16, ' '},
    {"ProgramFlag", 16, 1, 1, 0},
    {"InputSource", 17, 8, 1, 0},
    {"InputLabel", 25, 8, 6, ' '},
    {"InputMasterGain", 73, 1, 1, 120},
    {"InputMuteBits", 74, 1, 1, 0},
    {"InputGain", 75, 8, 1, 120},
    {"InputDelayMsHigh", 83, 8, 1, 0},
    {"InputDelayMsLow", 91, 8, 1, 0},
    {"InputDelaySamples", 99, 8, 1, 0},
    {"InputPolarityBits", 107, 1, 1, 0},
    {"InputGateA", 108, 8, 1, 0},
    {"InputGateB", 116, 8, 1, 19},
    {"InputGateC", 124, 8, 1, 137},
    {"InputEqBypassBits", 132, 1, 1, 0},
    {"InputPeqType", 133, 8, 12, 0},
    {"InputPeqFreqHigh", 229, 8, 12, 0},
    {"InputPeqFreqLow", 325, 8, 12, 0},
    {"InputPeqQ", 421, 8, 12, 21},
    {"InputPeqGain", 517, 8, 12, 158},
    {"InputCompA", 613, 8, 1, 165},
    {"InputCompB", 621, 8, 1, 12},
    {"InputCompC", 629, 8, 1, 128},
    {"InputCompD", 637, 8, 1, 30},
    {"InputCompE", 645, 8, 1, 0},
    {"InputCompF", 653, 8, 1, 0},
    {"InputDlfA", 661, 8, 1, 228},
    {"InputDlfB", 669, 8, 1, 100},
    {"InputFirEnableBits", 677, 1, 1, 255},
    {"InputFirTapsHigh", 678, 8, 1, 0},
    {"InputFirTapsLow", 686, 8, 1, 1},
    {"InputFirName", 694, 8, 16, ' '},
    {"Routing", 822, 8, 8, 30},
    {"OutputLabel", 886, 8, 6, ' '},
    {"OutputMasterGain", 934, 1, 1, 100},
    {"OutputMuteBits", 935, 1, 1, 0},
    {"OutputGain", 936, 8, 1, 120},
    {"OutputDelayMsHigh", 944, 8, 1, 0},
    {"OutputDelayMsLow", 952, 8, 1, 0},
    {"OutputDelaySamples", 960, 8, 1, 0},
    {"OutputPolarityBits", 968, 1, 1, 0},
    {"OutputEqBypassBits", 969, 1, 1, 255},
    {"OutputPeqType", 970, 8, 8, 0},
    {"OutputPeqFreqHigh", 1034, 8, 8, 0},
    {"OutputPeqFreqLow", 1098, 8, 8, 0},
    {"OutputPeqQ", 1162, 8, 8, 21},
    {"OutputPeqGain", 1226, 8, 8, 30},
    {"OutputCompA", 1290, 8, 1, 165},
    {"OutputCompB", 1298, 8, 1, 12},
    {"OutputCompC", 1306, 8, 1, 128},
    {"OutputCompD", 1314, 8, 1, 30},
    {"OutputCompE", 1322, 8, 1, 0},
    {"OutputCompF", 1330, 8, 1, 0},
    {"OutputLimiterA", 1338, 8, 1, 170},
    {"OutputLimiterB", 1346, 8, 1, 9},
    {"OutputLimiterC", 1354, 8, 1, 137},
    {"XoverHpSlope", 1362, 8, 1, 0},
    {"XoverHpFreqHigh", 1370, 8, 1, 0},
    {"XoverHpFreqLow", 1378, 8, 1, 20},
    {"XoverLpSlope", 1386, 8, 1, 0},
    {"XoverLpFreqHigh", 1394, 8, 1, 78},
    {"XoverLpFreqLow", 1402, 8, 1, ' '},
    {"OutputFirEnableBits", 1410, 1, 1, 255},
    {"OutputFirTapsHigh", 1411, 8, 1, 0},
    {"OutputFirTapsLow", 1419, 8, 1, 1},
    {"OutputFirName", 1427, 8, 16, ' '},
    {"OutputFirType", 1555, 8, 1, 4},
    {"OutputFirLpFreq", 1563, 8, 2, 0},
    {"OutputFirHpFreq", 1579, 8, 2, 0},
    {"OutputFirAttenuation", 1595, 8, 1, 59},
    {"OutputFirWindow", 1603, 8, 1, 1},
    {"ProgramByte1611", 1611, 1, 1, 0},
    {"CompressorExtra", 1612, 1, 16, 0},
    {"ProgramBytes1628", 1628, 8, 1, 0},
    {"OutputXoverMode", 1636, 8, 1, 0},
    {"XoverMirHpSlope", 1644, 8, 1, 0},
    {"XoverMirLpSlope", 1652, 8, 1, 0},
    {"InputFirPeakHigh", 1660, 8, 1, 0},
    {"InputFirPeakLow", 1668, 8, 1, 0},
    {"OutputFirPeakHigh", 1676, 8, 1, 0},
    {"OutputFirPeakLow", 1684, 8, 1, 0},
    {"InputFirFlagBits", 1692, 1, 1, 255},
    {"OutputFirFlagBits", 1693, 1, 1, 255},
    {"OutputLowLatencyBits", 1694, 1, 1, 0},
    {"ProgramBytes1695", 1695, 8, 1, 8},
    {"ProgramBytes1703", 1703, 8, 1, 2},
    {"ProgramBytes1711", 1711, 8, 1, 40},
    {"ProgramPassword", 1719, 1, 6, 0},
    {"ProgramLockBits", 1725, 1, 2, 0},
    {"ReservedByte", 1727, 1, 1, 0},
    {"InputAlignMs", 1728, 8, 1, 0},
    {"InputAlignSamples", 1736, 8, 1, 0},
    {"OutputAlignMs", 1744, 8, 1, 0},
    {"OutputAlignSamples", 1752, 8, 1, 0},
    {"InputAlignMask", 1760, 1, 1, 0},
    {"OutputAlignMask", 1761, 1, 1, 0},
    {"InputLinks", 1762, 1, 2, 0},
    {"OutputLinks", 1764, 1, 2, 0},
    {"BridgeBits", 1766, 1, 1, 0},
    {"SpeakerDrive", 1767, 1, 4, 0},
    {"AmpGain", 1771, 1, 1, 0},
    {"SpeakerIndex", 1772, 8, 1, 0},
    {"HfLimiterLevelHigh", 1780, 8, 1, 0},
    {"HfLimiterLevelLow", 1788, 8, 1, 0},
    {"HfLimiterRelease", 1796, 8, 1, 0},
    {"OutputPresetInfo", 1804, 4, 17, 0},
    {"ProgramBytes1872", 1872, 1, 14, 0},
    {"DlfExtA", 1886, 4, 1, 2},
    {"DlfExtB", 1890, 4, 1, 2},
    {"DlfExtC", 1894, 4, 1, 1},
    {"DlfExtD", 1898, 4, 1, 2},
    {"DlfExtE", 1902, 4, 1, 0},
    {"ProgramBytes1906", 1906, 1, 14, 0},
    {"TailPresetInfo", 1920, 4, 17, 0},
    {"LimiterDualBandBits", 1988, 1, 1, 0},
    {"LimiterHighThreshold", 1989, 4, 1, 165},
    {"LimiterSplitFreqHigh", 1993, 4, 1, 3},
    {"LimiterSplitFreqLow", 1997, 4, 1, 232},
    {"TailSpare", 2001, 1, 303, 0},
}};
static_assert(BlockLayout::IsContiguous(Layout, Size));

constexpr const BlockField& Field(ParamField f) { return Layout[size_t(f)]; }

// ---- The values each field may hold ---------------------------------------------------------
// What the program's lists and controls take, field by field, so that a file or a request is
// refused before a value reaches the amplifier that the windows would show (and keep) as
// another. The bits of `mask` read as a number from `low` to `high`; the other bits are
// switches the field carries. A number of two bytes (a frequency) has its high byte in the
// field and its low byte in `lowByte`. Fields not listed take any byte. Only the channels a
// model has are read: the others are never shown, and an amplifier keeps what it likes there.
enum class Top : uint8_t {
    Fixed,       // `high` as it stands
    Threshold,   // the model's highest compressor threshold (ThresholdTop)
};
struct FieldRange {
    ParamField field;
    uint16_t low;
    uint16_t high;
    uint8_t mask = 0xFF;
    ParamField lowByte = ParamField::Count;
    Top top = Top::Fixed;
};

inline constexpr FieldRange Ranges[] = {
    {ParamField::InputSource, 0, 3},
    {ParamField::InputMasterGain, 0, 240},
    {ParamField::InputGain, 0, 240},
    {ParamField::InputDelaySamples, 0, 95},
    {ParamField::InputGateA, 0, 6},
    {ParamField::InputGateB, 0, 28},
    {ParamField::InputGateC, 0, 28, 0x7F},
    {ParamField::InputPeqType, 0, 17},
    {ParamField::InputPeqFreqHigh, 20, 24000, 0xFF, ParamField::InputPeqFreqLow},
    {ParamField::InputPeqQ, 0, 100},
    {ParamField::InputPeqGain, 0, 60, 0x7F},
    {ParamField::InputCompA, 15, 195},                 // above 165 with the amplifier gain bit only
    {ParamField::InputCompB, 0, 66},                   // 0..50 on firmware without the long attack times
    {ParamField::InputCompC, 0, 29, 0x7F},
    {ParamField::InputCompD, 0, 30},
    {ParamField::InputCompE, 0, 100},
    {ParamField::InputCompF, 0, 120},
    {ParamField::InputDlfA, 0, 100, 0x7F},
    {ParamField::InputDlfB, 0, 100},
    {ParamField::Routing, 0, 30, 0x7F},
    {ParamField::OutputMasterGain, 0, 100},
    {ParamField::OutputGain, 0, 240},
    {ParamField::OutputDelaySamples, 0, 95},
    {ParamField::OutputPeqType, 0, 17},
    {ParamField::OutputPeqFreqHigh, 20, 20000, 0xFF, ParamField::OutputPeqFreqLow},
    {ParamField::OutputPeqQ, 0, 100},
    {ParamField::OutputPeqGain, 0, 60, 0x7F},
    {ParamField::OutputCompA, 15, 0, 0xFF, ParamField::Count, Top::Threshold},
    {ParamField::OutputCompB, 0, 66},
    {ParamField::OutputCompC, 0, 29, 0x7F},
    {ParamField::OutputCompD, 0, 30},
    {ParamField::OutputCompE, 0, 100},
    {ParamField::OutputCompF, 0, 120},
    {ParamField::OutputLimiterA, 15, 170},             // every model's factory limiter stands at 170
    {ParamField::OutputLimiterB, 0, 28},
    {ParamField::OutputLimiterC, 0, 20, 0x7F},
    {ParamField::XoverHpSlope, 0, 22},
    {ParamField::XoverLpSlope, 0, 22},
    {ParamField::OutputFirType, 0, 4},
    {ParamField::OutputFirWindow, 0, 10},
    {ParamField::XoverMirHpSlope, 0, 22},
    {ParamField::XoverMirLpSlope, 0, 22},
    {ParamField::LimiterHighThreshold, 15, 170},
};

// The highest compressor threshold code of a model: the factory's output threshold.
int ThresholdTop(int model);

// Where a value lies in an image: entry (channel) and element (band, byte of the entry).
struct ValuePlace {
    ParamField field = ParamField::Count;
    int entry = 0;
    int element = 0;
};

// The first value of an image (image order) outside its range for an amplifier of the model,
// the tail's fields only when tailLive; nothing when every value fits.
std::optional<ValuePlace> FirstOutOfRange(const uint8_t* image, int model, bool tailLive);
// Whether the value at one place fits its range (true for a field without one); for either
// byte of a two-byte number the number is read.
bool FitsRange(const uint8_t* image, const ValuePlace& place, int model);

// The factory program for a device of the given model code, in image order. The output
// compressor threshold depends on the model; for a code outside 32 to 41 those eight bytes
// keep what the image held.
void BuildFactory(int model, uint8_t* image);

// Block order -> image order with the decode rules: limiter value bits above 20 clamped,
// loudness entries without a curve code reset, and the tail zeroed unless tailLive.
void Decode(const uint8_t* block, uint8_t* image, bool tailLive);
// Image order -> block order over all 2304 bytes; nothing changed on the way out.
void Encode(const uint8_t* image, uint8_t* block);

} // namespace ParamBlock
