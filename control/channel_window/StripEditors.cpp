/*
 * Stores the values of the HF limiter and loudness controls in the parameter image and sends them
 * to the amplifier. The send calls receive no values, only the place to send for, so each handler
 * has to write its bytes first.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModVar.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"

#include <algorithm>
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
    // The control's code counts from a base that depends on the model. The sum is split into two
    // bytes, so 300 is stored as 1 and 44.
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
    // A code outside 0..2 keeps the stored release, but the limiter is sent all the same.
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
    P(PF::DlfLowBoost + ch) = uint8_t(low);
    P(PF::DlfHighBoost + ch) = uint8_t(high);
    P(PF::DlfTime + ch) = uint8_t(release);
    // The release is held in two fields, which must be written together to stay equal.
    P(PF::DlfTimeCopy + ch) = uint8_t(release);
    P(PF::DlfThreshold + ch) = uint8_t(threshold);
    P(PF::DlfLowFreq + ch) = uint8_t(lowFreq);
    P(PF::DlfHighFreq + ch) = uint8_t(highFreq);
    ModFunc::SendLoudnessFilter(Device(), int16_t(ch));
    ModFunc::SendLoudnessFilterLinked(Device(), int16_t(ch));
}

} // namespace BlockEditors
