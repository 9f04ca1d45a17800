// The amplifier models by the code an amplifier announces: names, channel counts and the two
// per-model flags. Codes 0..31 are no model; 255 is an amplifier in its firmware loader.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace ModelTable {

constexpr int LastModelCode = 41;
constexpr int16_t FirmwareLoaderModel = 255;

extern const std::array<QString, 42> ModelNames;
constexpr std::array<int16_t, 42> ModelFlagsA = [] {
    std::array<int16_t, 42> a{};
    for (int c = 32; c <= 41; ++c)
        a[size_t(c)] = 1;
    return a;
}();
constexpr std::array<int16_t, 42> ModelFlagsB = [] {
    std::array<int16_t, 42> a{};
    for (int c = 32; c <= 41; ++c)
        a[size_t(c)] = (c == 35 || c == 37) ? 0 : 1;
    return a;
}();

// Any code: empty text and 0 outside 0..41.
QString ModelName(int code);
int16_t ModelFlagA(int code);
int16_t ModelFlagB(int code);

// True for the code of an amplifier model (32..41): one a file or an amplifier may name.
bool IsAmplifierModel(int code);

// Channels per side of a model code (inputs equal outputs); 0 for 255 and unknown codes.
int16_t ModelChannelCount(int model);

} // namespace ModelTable
