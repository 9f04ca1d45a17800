#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModVar.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ParamDeps.h"
#include "control/strip/LoudnessStrip.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- strips

namespace {

void SendHfLimiterOfChannel() { SendShownChannel(ModFunc::SendHfLimiter, ModFunc::SendHfLimiterLinked); }

} // namespace

void HfLimiterLevelChanged(int code)
{
    const int o = ShownOutput();
    if (!Valid() || o < 0)
        return;
    const int value = code + ModFunc::HfLimiterBase(ModVar::DeviceConn[size_t(Device())].Model);
    P(PF::HfThresholdHigh + o) = uint8_t((value >> 8) & 255);
    P(PF::HfThresholdLow + o) = uint8_t(value & 255);
    SendHfLimiterOfChannel();
}

void HfLimiterReleaseChanged(int code)
{
    const int o = ShownOutput();
    if (!Valid() || o < 0)
        return;
    static constexpr uint8_t Releases[3] = {15, 24, 7};
    if (code >= 0 && code <= 2)
        P(PF::HfRelease + o) = Releases[code];
    SendHfLimiterOfChannel();
}

void LoudnessChanged(int low, int high, int release, int threshold, int lowFreq, int highFreq)
{
    const int ch = Channel();
    // The loudness fields from 1886 on hold inputs A..D only: a later input would write into
    // the next field.
    if (!Valid() || ch < 0 || ch >= PF::DlfChannels)
        return;
    // The strip reports all six values; only those the user changed are stored, so that a
    // value it shows held to its range (a boost above 10 dB, a threshold past its table, a
    // frequency code 0) stays as stored.
    LoudnessStrip shown;
    shown.Upload(P(PF::DlfLowBoost + ch), P(PF::DlfHighBoost + ch), P(PF::DlfTime + ch), P(PF::DlfThreshold + ch),
                 P(PF::DlfLowFreq + ch), P(PF::DlfHighFreq + ch));
    const std::array<int, 6> was = shown.Values();
    uint8_t& a = P(PF::DlfLowBoost + ch);
    if ((low & 128) != (was[0] & 128))
        a = uint8_t((a & 127) | (low & 128));
    if ((low & 127) != (was[0] & 127))
        a = uint8_t((a & 128) | (low & 127));
    const auto take = [&](int offset, int value, int before) {
        if (value != before)
            P(offset + ch) = uint8_t(value);
    };
    take(PF::DlfHighBoost, high, was[1]);
    if (release != was[2])
        P(PF::DlfTimeCopy + ch) = uint8_t(release);
    take(PF::DlfTime, release, was[2]);
    take(PF::DlfThreshold, threshold, was[3]);
    take(PF::DlfLowFreq, lowFreq, was[4]);
    take(PF::DlfHighFreq, highFreq, was[5]);
    ModFunc::SendLoudnessFilter(Device(), int16_t(ch));
    ModFunc::SendLoudnessFilterLinked(Device(), int16_t(ch));
}

} // namespace BlockEditors
