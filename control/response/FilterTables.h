// Fixed tables of the filter decoding and the curve store: the two Q tables of the PEQ Q code
// and each channel's first band slot. None of them changes while the program runs.
#pragma once

#include <array>
#include <cstdint>

namespace FilterTables {

constexpr int QCodeCount = 101;  // Q codes 0 to 100

// Q of a "Bell" band by its Q code.
constexpr std::array<double, QCodeCount> BellQTable = {
    0.4,  0.42, 0.45, 0.47, 0.5,  0.53, 0.56, 0.59, 0.63, 0.67, 0.71, 0.75, 0.79, 0.84, 0.89,
    0.94, 1,    1.06, 1.12, 1.19, 1.26, 1.3,  1.4,  1.5,  1.6,  1.7,  1.8,  1.9,  2,    2.1,
    2.2,  2.4,  2.5,  2.7,  2.8,  3,    3.2,  3.4,  3.6,  3.8,  4,    4.2,  4.5,  4.8,  5,
    5.3,  5.7,  6,    6.3,  6.7,  7.1,  7.6,  8,    8.5,  9,    9.5,  10.1, 10.7, 11.3, 12,
    12.7, 13.5, 14,   15,   16,   17,   18,   19,   20,   21,   23,   24,   25,   27,   29,
    30,   32,   34,   36,   38,   40,   43,   45,   48,   51,   54,   57,   60,   64,   68,
    72,   76,   81,   85,   91,   96,   102,  108,  114,  121,  128};

// Q of an "AP-1" / "AP-2" band: five lower values, then the bell table shifted by five codes.
constexpr std::array<double, QCodeCount> AllPassQTable = [] {
    std::array<double, QCodeCount> t{0.27, 0.3, 0.32, 0.35, 0.37};
    for (int q = 5; q < QCodeCount; ++q)
        t[q] = BellQTable[q - 5];
    return t;
}();

// First band slot of each channel in the band curve table: inputs 12 bands, outputs 8.
constexpr std::array<int16_t, 16> BandSlotBase = {0,  12,  24,  36,  48,  60,  72,  84,
                                                  96, 104, 112, 120, 128, 136, 144, 152};

} // namespace FilterTables
