// The response grid: the 8193 frequencies (0 to 24000 Hz, 2.9296875 Hz apart) at which every
// filter curve of the control program is computed and drawn, with its log axis and the sine
// tables of the two sample rates.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ResponseGrid {

constexpr int16_t LastIndex = 8192;
constexpr int PointCount = LastIndex + 1;

// 0 until Init has run; 8192 after.
inline int16_t GridLastIndex = 0;
inline int16_t FirGridLastIndex = 0;

inline std::vector<float> GridFrequency;     // Hz, ascending from 0
inline std::vector<float> FirGridFrequency;  // the same, the copy the FIR windows read
inline std::vector<float> GridLogFrequency;  // log10(f / 20): plot x in decades above 20 Hz
inline std::vector<double> SinSq96k;         // sin^2(pi f / 96000)
inline std::vector<double> SinSq48k;         // sin^2(pi f / 48000)

// Start-up fill from the analysis frequencies (at least 8193 values, element k being
// k x 48000 / 16384 Hz); builds the frequency arrays, the log axis and the rate tables.
// Returns false, leaving the grid unset, when fewer than 8193 finite values are given.
bool Init(std::span<const double> frequencies);

// True once Init has filled the grid.
bool Ready();

// The grid unset again (as before Init).
void Reset();

} // namespace ResponseGrid
