// The control program's fixed vocabulary: display texts of the codes the amplifier stores,
// the number tables behind value codes, model names and per-model flags, channel letters,
// meter tap names, plot labels, colours and bit masks. Every list is zero-based, is read by
// the code or position its comment names and never changes.
#pragma once

#include "amp/ModelTable.h"
#include "control/monitoring/ModMonitoring.h"

#include <QString>
#include <array>
#include <cstdint>

namespace OptionLists {

// ---- Models, by model code 0..41 (kept with the amplifier layer; named here too)
using ModelTable::LastModelCode;
using ModelTable::ModelNames;
using ModelTable::ModelFlagsA;
using ModelTable::ModelFlagsB;
using ModelTable::ModelName;
using ModelTable::ModelFlagA;
using ModelTable::ModelFlagB;

// ---- Crossover and FIR
extern const std::array<QString, 23> XoverSlopeNames;        // by crossover slope code
constexpr std::array<double, 8> XoverNxfFactors = {1.66, 1.5, 1.39, 1.3, 1.23, 1.19, 1.15, 1}; // code - 15
extern const std::array<QString, 3> XoverModeNames;          // by output crossover mode
extern const std::array<QString, 3> XoverModeTags;
extern const std::array<QString, 5> FirFilterTypeNames;      // by output FIR type
extern const std::array<QString, 11> FirWindowNames;         // by output FIR window

// ---- PEQ
extern const std::array<QString, 18> PeqTypeShortNames;      // by band type, 17 "Custom"
extern const std::array<QString, 17> PeqTypeNames;           // by band type; no text for 17
// First slot of a channel's bands in the per-device tables of 160 band slots.
constexpr std::array<int16_t, 16> PeqBandBase = {0, 12, 24, 36, 48, 60, 72, 84, 96, 104, 112, 120, 128, 136, 144, 152};
constexpr std::array<double, 101> PeqQTableA = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89, 0.94, 1,
    1.06, 1.12, 1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,  2.2,  2.4,  2.5,  2.7,
    2.8,  3,    3.2,  3.4,  3.6,  3.8,  4,    4.2,  4.5,  4.8,  5,    5.3,  5.7,  6,    6.3,  6.7,  7.1,
    7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,   12.7, 13.5, 14,   15,   16,   17,   18,   19,
    20,   21,   23,   24,   25,   27,   29,   30,   32,   34,   36,   38,   40,   43,   45,   48,   51,
    54,   57,   60,   64,   68,   72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128};
// Five lower values, then table A shifted by five codes.
constexpr std::array<double, 101> PeqQTableB = [] {
    std::array<double, 101> b{0.27, 0.3, 0.32, 0.35, 0.37};
    for (size_t n = 5; n < b.size(); ++n)
        b[n] = PeqQTableA[n - 5];
    return b;
}();

// ---- Dynamics (times in ms, thresholds in dBu)
constexpr std::array<int16_t, 7> NoiseGateLevels = {-85, -75, -70, -65, -60, -55, -50};
extern const std::array<QString, 29> NoiseGateValueTexts;
constexpr std::array<double, 67> CmpTimesA = {
    0.1, 0.3, 0.5, 1,   2,   3,   4,   5,   6,   7,    8,    9,    10,   11,   12,   13,   14,
    15,  16,  17,  18,  19,  20,  22,  24,  26,  28,   30,   35,   40,   45,   50,   60,   70,
    80,  90,  100, 120, 140, 160, 180, 200, 250, 300,  400,  500,  600,  700,  800,  900,  1000,
    1200, 1400, 1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000};
constexpr std::array<double, 30> CmpTimesB = {100,  150,  200,  250,  300,  350,  400,  450,  500,  600,
                                              700,  800,  900,  1000, 1200, 1400, 1600, 1800, 2000, 2500,
                                              3000, 3500, 4000, 4500, 5000, 6000, 7500, 10000, 12500, 15000};
constexpr std::array<double, 23> LimTimesA = {100,  200,  300,  400,  500,  600,  700,  800,  900,  1000, 1200, 1400,
                                              1600, 1800, 2000, 2500, 3000, 3500, 4000, 4500, 5000, 5500, 6000};
constexpr std::array<double, 29> LimTimesB = {1,  2,  3,  4,  5,   6,   7,   8,   9,   10,  12,  14,  16,  18, 20,
                                              30, 40, 50, 70, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};

// ---- Loads, sources, meters and noise
extern const std::array<QString, 6> LoadTypeNames;           // by load type code
extern const std::array<QString, 6> LoadTypeShortNames;
extern const std::array<QString, 4> InputSourceNames;        // by input source code
extern const std::array<QString, 3> InputMeterTapNames;      // by meter tap
extern const std::array<QString, 3> OutputMeterTapNames;
extern const std::array<QString, 3> InputMeterTapTitles;
extern const std::array<QString, 3> OutputMeterTapTitles;
extern const std::array<QString, 3> GroupMeterTapTexts;
extern const std::array<QString, 2> NoiseTypeNames;          // by noise generator type

// ---- Channels and links
extern const std::array<QString, 18> ChannelLetters;         // A..H, 1..8, R, G
extern const std::array<QString, 8> ChannelPairNames;        // "&&" shows as one ampersand
extern const std::array<QString, 3> InterfaceNames;          // by LinkKind

// ---- Plots, colours and bits (colours are 0x00BBGGRR)
constexpr std::array<int32_t, 16> ChannelColors = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FFFF, 0x0080FF, 0xFFFF00,
                                                   0x00FF00, 0x00C0C0, 0xC0C000, 0x00FF00, 0xFF0000, 0x0080FF,
                                                   0x8080FF, 0x80C0FF, 0x008000, 0xC000C0};
extern const std::array<QString, 168> PlotLevelLabels;       // 24 sets of 7 level-axis labels
constexpr std::array<double, 6> SmoothingFractions = {0, 1, 0.5, 0.33, 0.166, 0.083};
constexpr std::array<int32_t, 8> BitSetMasks = {1, 2, 4, 8, 16, 32, 64, 128};
constexpr std::array<int32_t, 8> BitClearMasks = {254, 253, 251, 247, 239, 223, 191, 127};
extern const std::array<QString, 2> OnOffTexts;
constexpr std::array<int32_t, 3> LoadCheckColors = {0x00FF00, 0x0000FF, 0x0080FF};
constexpr std::array<int16_t, 2> LimSliderGeometry = {2360, 390};

// The generic pop-up menu has items 0..GenericMenuLastItem.
constexpr int16_t GenericMenuLastItem = 40;

// The monitoring plot's trace selection the program starts with (a session file that has one
// replaces it): traces 0, 1 and 6 shown, positions 0..11 in order, no protection trace,
// both selectors 0.
ModMonitoring::TraceSelection StartTraceSelection();

// ---- Choices that start with the program (windows change them later)
inline int16_t AddDeviceModelPos = 3;        // position in the add-device window's model list
inline int16_t SmoothingChoice = 0;          // transfer-function import smoothing
inline int16_t XoverModeDontAsk = 0;         // 0: warn before a crossover-mode change
inline bool EqualizerLockApplied = false;    // windows disabled for a connected auto-equalizer

// A list entry, or an empty text for an index outside the list.
template <size_t N>
QString TextAt(const std::array<QString, N>& list, int index)
{
    return index >= 0 && size_t(index) < N ? list[size_t(index)] : QString();
}

// The choices that start with the program back to their start values.
void Reset();

} // namespace OptionLists
