// Corrections a program gets on its way into an amplifier, shared by the program-file load,
// the recall, the channel copy and the restore: the input delay limit and the limiter fields
// the amplifier cannot take. They work on a parameter image (or a stored block, whose one-byte
// fields lie at the same offsets) and an information image.
#pragma once

#include <cstdint>

namespace ProgramRules {

// The amplifier's input delay plus the channel's group delay offset may not pass 28895
// samples at 96 kHz. The delay is cut with the amplifier program's own factor 0.01041666 ms
// per sample (not 1/96), so a cut delay may read 299 ms and 96 samples. True when cut.
constexpr int InputDelayLimit = 28895;
constexpr double MsPerSample = 0.01041666;
bool LimitInputDelay(uint8_t* param, const uint8_t* info, int input);
// The group delay offset of an input and its program delay, in samples.
int GroupDelaySamples(const uint8_t* info, int input);
int InputDelaySamples(const uint8_t* param, int input);

// The split frequency of output o (0..3) brought into 20..20000 Hz. zeroMeansDefault: 0 (and,
// when also65535, 65535) become 1000 Hz. clearDualBand: any correction turns all four limiters
// back to full band (byte 1988 cleared). True when corrected.
struct SplitRule {
    bool zeroMeansDefault = true;
    bool also65535 = false;
    bool clearDualBand = true;
};
bool MendSplitFrequency(uint8_t* param, int output, const SplitRule& rule);
// The high-band threshold of output o raised to the limiter threshold when it lies below it
// (or is 255, when also255).
void RaiseHighBandThreshold(uint8_t* param, int output, bool also255 = false);

// Without 2-ohm support, outputs 1..4 set to 2 ohm (code 4) fall back to 8 ohm (code 0); on
// models 34 and 40 the first output of a pair decides whether the pair drives 2 ohm.
void MendTwoOhm(uint8_t* param, bool twoOhmSupported, int model);

} // namespace ProgramRules
