// What an amplifier's firmware can do, by model and firmware version: the two versions a connect
// refuses below, and the features later firmware added. A version is major x 10 + minor, from
// the information block's FirmwareVersion (1.4 is 14, 4.7 is 47). The control program sets its
// per-slot flags from it at connect, the auto-equalizer reads its amplifier's from the snapshot
// and the emulator its own from its information block, so all three agree on what an amplifier
// takes (the limiter's dual-band bytes, the parameter block's tail).
#pragma once

#include "amp/InfoBlockLayout.h"

#include <array>
#include <cstdint>

namespace FirmwareFeatures {

// One row of the firmware table: the refusal limits and the feature thresholds a to g (-1: the
// feature needs no version).
struct Row {
    int16_t minimum;
    const char* minimumText;
    std::array<int16_t, 7> thresholds;
    int16_t required;
};
// The row of a model code; every code outside the table has the last row (no limits, every
// feature).
const Row& RowOf(int model);

struct Features {
    bool ampBoost = true;              // a: the settings' amplifier boost page
    bool hfLimiter = true;             // b: an output's high-frequency limiter command
    bool monitoring = true;            // c: the monitoring pages
    bool compressorRange = true;       // d: the compressor's 67 time codes instead of 51 ...
    bool paramTail = true;             // d: ... and the parameter block's bytes from 1920 on
    bool dualBandLimiter = true;       // e: the peak limiter's dual-band mode (outputs 1 to 4)
    bool limiterHighThreshold = true;  // f: the high-band limiter threshold is the amplifier's own
    bool speakerDrive4 = true;         // g: speaker-drive code 4 (limited on models 32, 34, 40, 41)

    bool operator==(const Features&) const = default;
};

// The version number of major.minor.
constexpr int16_t Version(uint8_t major, uint8_t minor) { return int16_t(major * 10 + minor); }
// The version an information block reports.
int16_t VersionOf(const InfoBlock::Image& info);

// What firmware of the version has on an amplifier of the model: a feature is there when the
// version reaches its threshold (signed 16-bit comparison).
Features Of(int model, int16_t version);
// The same for the firmware an information block reports.
Features Of(int model, const InfoBlock::Image& info);

} // namespace FirmwareFeatures
