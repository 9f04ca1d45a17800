// The parameter-image bytes the FIR procedures read and write, taken from the block layout
// (image order: a field of k bytes per channel holds byte j of channel c at offset + c + 8 j;
// c input 0..7, o output 0..7), and the sizes of the FIR response arrays.
#pragma once

#include "control/device/ModVar.h"
#include "amp/ParamBlockLayout.h"

#include <cstdint>

namespace FirParamBytes {

constexpr int Offset(ParamField f, int j = 0) { return ParamBlock::Field(f).imagePos(0, j); }

constexpr int InputTapsHigh = Offset(ParamField::InputFirTapsHigh), InputTapsLow = Offset(ParamField::InputFirTapsLow);
constexpr int InputName = Offset(ParamField::InputFirName);
constexpr int XoverHpFreqHigh = Offset(ParamField::XoverHpFreqHigh), XoverHpFreqLow = Offset(ParamField::XoverHpFreqLow);
constexpr int XoverLpFreqHigh = Offset(ParamField::XoverLpFreqHigh), XoverLpFreqLow = Offset(ParamField::XoverLpFreqLow);
constexpr int OutputTapsHigh = Offset(ParamField::OutputFirTapsHigh), OutputTapsLow = Offset(ParamField::OutputFirTapsLow);
constexpr int OutputName = Offset(ParamField::OutputFirName);
constexpr int OutputFirType = Offset(ParamField::OutputFirType);
// low-pass cut-off (band-pass upper edge) and high-pass cut-off (band-pass lower edge): high byte, low byte
constexpr int LpFreqHigh = Offset(ParamField::OutputFirLpFreq), LpFreqLow = Offset(ParamField::OutputFirLpFreq, 1);
constexpr int HpFreqHigh = Offset(ParamField::OutputFirHpFreq), HpFreqLow = Offset(ParamField::OutputFirHpFreq, 1);
constexpr int OutputAttenuation = Offset(ParamField::OutputFirAttenuation), OutputWindowType = Offset(ParamField::OutputFirWindow);
constexpr int OutputXoverMode = Offset(ParamField::OutputXoverMode);
constexpr int MirHpSlope = Offset(ParamField::XoverMirHpSlope), MirLpSlope = Offset(ParamField::XoverMirLpSlope);
constexpr int InputLatencyHigh = Offset(ParamField::InputFirPeakHigh), InputLatencyLow = Offset(ParamField::InputFirPeakLow);
constexpr int OutputLatencyHigh = Offset(ParamField::OutputFirPeakHigh), OutputLatencyLow = Offset(ParamField::OutputFirPeakLow);
constexpr int InputModeBits = Offset(ParamField::InputFirFlagBits), OutputModeBits = Offset(ParamField::OutputFirFlagBits);
constexpr int LowLatencyBits = Offset(ParamField::OutputLowLatencyBits);
constexpr int NameBytes = ParamBlock::Field(ParamField::OutputFirName).width;
// Byte j of channel c's FIR name, from the name field's first byte (InputName or OutputName).
constexpr int NameByte(int name, int c, int j) { return name + c + ParamBlock::Field(ParamField::OutputFirName).count * j; }
static_assert(ParamBlock::Field(ParamField::InputFirName).count == ParamBlock::Field(ParamField::OutputFirName).count);

// The FIR and MIR responses: 32768 points 96000 / 32768 Hz apart (point k is grid point k).
constexpr int ResponsePoints = 32768;
constexpr double Pi = 3.14159265358979;

inline uint8_t& P(int16_t device, int offset) { return ModVar::ParamImages[size_t(device)][size_t(offset)]; }
inline int Word(int16_t device, int high, int low) { return 256 * P(device, high) + P(device, low); }
inline void SetBit(uint8_t& byte, int n, bool on) { byte = uint8_t(on ? byte | (1u << n) : byte & ~(1u << n)); }

} // namespace FirParamBytes
