// The parameter-image bytes the FIR procedures read and write (image order: a field of k bytes
// per channel holds byte j of channel c at offset + c + 8 j; c input 0..7, o output 0..7), and the
// sizes of the FIR response arrays.
#pragma once

#include "control/device/ModVar.h"

#include <cstdint>

namespace FirParamBytes {

constexpr int InputTapsHigh = 678, InputTapsLow = 686, InputName = 694;
constexpr int XoverHpFreqHigh = 1370, XoverHpFreqLow = 1378;
constexpr int XoverLpFreqHigh = 1394, XoverLpFreqLow = 1402;
constexpr int OutputTapsHigh = 1411, OutputTapsLow = 1419, OutputName = 1427;
constexpr int OutputFirType = 1555;
constexpr int LpFreqHigh = 1563, LpFreqLow = 1571;   // low-pass cut-off, band-pass upper edge
constexpr int HpFreqHigh = 1579, HpFreqLow = 1587;   // high-pass cut-off, band-pass lower edge
constexpr int OutputAttenuation = 1595, OutputWindowType = 1603;
constexpr int OutputXoverMode = 1636;
constexpr int MirHpSlope = 1644, MirLpSlope = 1652;
constexpr int InputLatencyHigh = 1660, InputLatencyLow = 1668;
constexpr int OutputLatencyHigh = 1676, OutputLatencyLow = 1684;
constexpr int InputModeBits = 1692, OutputModeBits = 1693;
constexpr int LowLatencyBits = 1694;
constexpr int NameBytes = 16;

// The FIR and MIR responses: 32768 points 96000 / 32768 Hz apart (point k is grid point k).
constexpr int ResponsePoints = 32768;
constexpr double Pi = 3.14159265358979;

inline uint8_t& P(int16_t device, int offset) { return ModVar::ParamImages[size_t(device)][size_t(offset)]; }
inline int Word(int16_t device, int high, int low) { return 256 * P(device, high) + P(device, low); }
inline void SetBit(uint8_t& byte, int n, bool on) { byte = uint8_t(on ? byte | (1u << n) : byte & ~(1u << n)); }

} // namespace FirParamBytes
