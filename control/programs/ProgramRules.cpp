/*
 * Corrects delay and limiter bytes directly in the image the caller passes, and sends nothing to
 * an amplifier. The delay functions join milliseconds and extra samples into one count and split a
 * cut delay again; the limiter functions rewrite fields that break a rule. No state is kept
 * between calls.
 */
#include "control/programs/ProgramRules.h"

#include "control/device/ModCommon.h"
#include "amp/ParamFields.h"

#include <cmath>

namespace ProgramRules {

namespace {


// Two outputs share a byte: the even one has the low four bits, the odd one the high four.
int Drive(const uint8_t* param, int o) { return o % 2 == 0 ? param[PF::SpeakerDrive + o / 2] & 15 : param[PF::SpeakerDrive + o / 2] >> 4; }

void SetDrive(uint8_t* param, int o, int code)
{
    uint8_t& b = param[PF::SpeakerDrive + o / 2];
    b = o % 2 == 0 ? uint8_t((b & 0xF0) | (code & 15)) : uint8_t((b & 0x0F) | ((code & 15) << 4));
}

} // namespace

int GroupDelaySamples(const uint8_t* info, int input)
{
    // Bytes 1 and 44 with 5 steps give 300 * 96 + 5 = 28805 samples.
    return (info[PF::GroupDelayHigh + input] * 256 + info[PF::GroupDelayLow + input]) * 96 + info[PF::GroupDelaySteps + input];
}

int InputDelaySamples(const uint8_t* param, int input)
{
    return (param[PF::InputDelayHigh + input] * 256 + param[PF::InputDelayLow + input]) * 96 + param[PF::InputDelaySteps + input];
}

bool LimitInputDelay(uint8_t* param, const uint8_t* info, int input)
{
    const int offset = GroupDelaySamples(info, input);
    if (InputDelaySamples(param, input) + offset <= InputDelayLimit)
        return false;
    // An offset of 95 leaves 28800 samples: x is 299.9998, so 299 ms are stored and the rest
    // rounds to 96 steps.
    const double x = (InputDelayLimit - offset) * MsPerSample;
    const double ms = std::floor(x);
    const int samples = int(ModCommon::RoundHalfEven((x - ms) / MsPerSample));
    const int whole = int(ms);
    param[PF::InputDelayHigh + input] = uint8_t((whole >> 8) & 0xFF);
    param[PF::InputDelayLow + input] = uint8_t(whole & 0xFF);
    param[PF::InputDelaySteps + input] = uint8_t(samples);
    return true;
}

bool MendSplitFrequency(uint8_t* param, int o, const SplitRule& rule)
{
    int f = param[PF::SplitFreqHigh + o] * 256 + param[PF::SplitFreqLow + o];
    const int before = f;
    // Tested before the range, so 0 becomes 1000 and not 20. Without also65535, 65535 ends at
    // 20000.
    if (rule.zeroMeansDefault && (f == 0 || (rule.also65535 && f == 65535)))
        f = 1000;
    else if (f < 20)
        f = 20;
    else if (f > 20000)
        f = 20000;
    if (f == before)
        return false;
    if (rule.clearDualBand)
        param[PF::DualBandBits] = 0;
    param[PF::SplitFreqHigh + o] = uint8_t(f >> 8);
    param[PF::SplitFreqLow + o] = uint8_t(f & 0xFF);
    return true;
}

void RaiseHighBandThreshold(uint8_t* param, int o, bool also255)
{
    if (param[PF::LowBandThreshold + o] < param[PF::LimThreshold + o] || (also255 && param[PF::LowBandThreshold + o] == 255))
        param[PF::LowBandThreshold + o] = param[PF::LimThreshold + o];
}

void MendTwoOhm(uint8_t* param, bool twoOhmSupported, int model)
{
    if (!twoOhmSupported) {
        for (int o = 0; o < 4; ++o)
            if (Drive(param, o) == 4)
                SetDrive(param, o, 0);
        return;
    }
    if (model != 34 && model != 40)
        return;
    for (int o = 0; o < 4; ++o) {
        const int partner = o % 2 == 0 ? o + 1 : o - 1;
        const int a = Drive(param, o);
        const int b = Drive(param, partner);
        // Codes 4 and 0 become 4 and 4; 0 and 4 become 0 and 0. The pair then agrees, so the
        // second output's turn changes nothing.
        if ((a == 4) != (b == 4))
            SetDrive(param, partner, a);
    }
}

} // namespace ProgramRules
