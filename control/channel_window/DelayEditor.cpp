/*
 * Handles the delay unit buttons, the two delay spinners and the typed delay of the shown channel.
 * A delay is held as whole milliseconds plus a fraction in 96ths, and both ways of entry bring it
 * within the limits, leave it in the spinners and then send it. Inputs are also cut by their group
 * delay, which outputs are not.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- delay

namespace {

constexpr int OutputDelayLimitMs = 150;
constexpr int InputDelayLimitMs = 300;
constexpr double MetresPerMs = 0.34;

// The group delay of an input in 96ths of a millisecond: high byte 1, low byte 4 and 48 steps are
// 260.5 ms, so 96 * 260 + 48 = 25008.
int GroupDelaySteps(int ch)
{
    const auto& info = ModVar::InfoImages[size_t(Device())];
    return 96 * (256 * info[size_t(PF::GroupDelayHigh + ch)] + info[size_t(PF::GroupDelayLow + ch)])
        + info[size_t(PF::GroupDelaySteps + ch)];
}

// Sets both spinners without their change events.
void SetSpinners(int milliseconds, int fraction)
{
    const CW::EventSuppressScope quiet;
    CW::SetValue(Ctl::UpDownDlyA, 0, milliseconds);
    CW::SetValue(Ctl::UpDownDlyF, 0, fraction);
}

// An input's own delay cut so that with its group delay it stays within the amplifier's limit.
void LimitInputDelay(int ch, int& milliseconds, int& fraction)
{
    // All in 96ths, so that the sum can be compared with the limit. The group delay keeps its full
    // length and the input's own delay gets what remains.
    const int group = GroupDelaySteps(ch);
    if (96 * milliseconds + fraction + group > ModFunc::InputDelayLimit)
        ModFunc::SplitDelay(ModFunc::InputDelayLimit - group, milliseconds, fraction);
}

void SendDelayOfChannel() { SendShownChannel(ModFunc::SendDelay, ModFunc::SendDelayLinked); }

} // namespace

void DelayUnitClicked(int unit)
{
    if (!Valid() || (unit != 0 && unit != 1))
        return;
    if (ModVar::DeviceStates[size_t(Device())].DelayUnit == unit)
        return;
    ModVar::ChooseDelayUnit(Device(), int16_t(unit));
    CW::SetStatus(Ctl::UCBtnUnityDelay, 0, unit == 0 ? 1 : 0, QStringLiteral("ms"));
    CW::SetStatus(Ctl::UCBtnUnityDelay, 1, unit == 1 ? 1 : 0, QStringLiteral("m"));
    const int16_t ch = Channel();
    // Only the display changes with the unit; the stored delay stays the same and nothing is sent
    // from here.
    ModFunc::ShowDelay(Device(), ch);
}

void DelaySpinnerChanged(bool milliseconds)
{
    const int ch = Channel();
    if (CW::EventSuppressFlag || !Valid() || ch < 0 || ch > 15)
        return;
    int a = CW::Value(Ctl::UpDownDlyA, 0);
    int f = CW::Value(Ctl::UpDownDlyF, 0);
    if (ch >= 8) {
        // Only the millisecond spinner can pass the output limit, and the fraction is kept. The
        // send takes no values from here, so the correction has to be in the spinners first.
        if (milliseconds && a > OutputDelayLimitMs)
            SetSpinners(OutputDelayLimitMs, f);
    } else {
        // The spinners are rewritten only if the limit really cut the delay.
        const int was = 96 * a + f;
        LimitInputDelay(ch, a, f);
        if (96 * a + f != was)
            SetSpinners(a, f);
    }
    SendDelayOfChannel();
}

void DelayTextEntered(const QString& text)
{
    const int ch = Channel();
    if (!Valid() || ch < 0 || ch > 15)
        return;
    const bool input = ch < 8;
    const int offset = input ? ch : ch - 8;
    double v = 0;
    if (!Number(text, v)) {
        WrongValue(QStringLiteral("Delay"));
        const int high = input ? PF::InputDelayHigh : PF::OutputDelayHigh;
        const int low = input ? PF::InputDelayLow : PF::OutputDelayLow;
        const int steps = input ? PF::InputDelaySteps : PF::OutputDelaySteps;
        // The text goes back to the stored delay, cut to three decimals: 10 ms and 48 steps are
        // 10.5 ms, shown as 10.5 or, at 340 m/s, as 3.57.
        const double ms = 256 * P(high + offset) + P(low + offset) + P(steps + offset) / 96.0;
        const double factor = ModVar::DeviceStates[size_t(Device())].DelayUnit == 1 ? 340 : 1000;
        CW::SetText(Ctl::TextDly, 0, ModCountry::FormatNumber(std::floor(ms * factor) * 0.001));
        return;
    }
    const bool metres = ModVar::DeviceStates[size_t(Device())].DelayUnit == 1;
    if (metres) {
        // The caps are the longest delays in metres: 102.336 / 0.34 is about 300.988 ms, just
        // under the cap in milliseconds below.
        v = std::min(v, input ? 102.336 : 51.336);
        v /= MetresPerMs;
    }
    v = std::max(0.0, std::min(v, input ? 300.989 : 150.989));
    int a = int(std::floor(v));
    // The remainder becomes 96ths: 10.5 ms gives 10 and 48. A remainder near 1 rounds to 96 and is
    // held to 95 below, not carried: 2.999 ms becomes 2 and 95.
    int f = int(ModCommon::RoundHalfEven((v - a) / 0.01041666));
    a = std::min(a, input ? InputDelayLimitMs : OutputDelayLimitMs);
    f = std::clamp(f, 0, 95);
    if (input)
        LimitInputDelay(ch, a, f);
    SetSpinners(a, f);
    SendDelayOfChannel();
}

} // namespace BlockEditors
