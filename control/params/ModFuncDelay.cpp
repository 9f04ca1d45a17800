#include "control/params/ModFuncDelay.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/groups/ModEditGroup.h"

#include <cmath>

namespace ModFunc {

using namespace BlockFrame;
using ParamDeps::I;
using ParamDeps::P;
namespace CW = ChannelWindow;
using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;

namespace {

constexpr double StepMs = 0.01041666;   // the amplifier's step, not the exact 1/96

int GroupDelaySteps(int16_t device, int input)
{
    return (I(device, PF::GroupDelayHigh + input) * 256 + I(device, PF::GroupDelayLow + input)) * 96 +
           I(device, PF::GroupDelaySteps + input);
}

int OwnDelaySteps(int16_t device, int side, int index)
{
    const int base = side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh;
    return (P(device, base + index) * 256 + P(device, base + 8 + index)) * 96 + P(device, base + 16 + index);
}

void StoreDelay(int16_t device, int side, int index, int milliseconds, int steps)
{
    const int base = side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh;
    P(device, base + index) = uint8_t(milliseconds >> 8);
    P(device, base + 8 + index) = uint8_t(milliseconds);
    P(device, base + 16 + index) = uint8_t(steps);
}

void SendStored(int16_t device, int side, int index)
{
    const int base = side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh;
    Send(device, CmdDelay, uint8_t(side), uint8_t(index), P(device, base + index), P(device, base + 8 + index),
         P(device, base + 16 + index));
}

void SetControls(int milliseconds, int steps)
{
    CW::EventSuppressFlag = -1;
    CW::SetValue(Ctl::UpDownDlyA, 0, milliseconds);
    CW::SetValue(Ctl::UpDownDlyF, 0, steps);
    CW::EventSuppressFlag = 0;
}

} // namespace

void SplitDelay(int steps, int& milliseconds, int& fraction)
{
    // A group delay above the limit would leave no room at all: the own delay becomes 0.
    if (steps <= 0) {
        milliseconds = 0;
        fraction = 0;
        return;
    }
    const double x = steps * StepMs;
    milliseconds = int(std::floor(x));
    fraction = int(ModCommon::RoundHalfEven((x - milliseconds) / StepMs));
}

QString DelayText(int16_t device, int milliseconds, int steps)
{
    const float s = float(steps * StepMs + milliseconds);
    const double factor = ParamDeps::DelayUnit(device) == 1 ? 340.0 : 1000.0;
    return ModCountry::FormatNumber(std::floor(double(s) * factor) * 0.001, 3);   // whole thousandths
}

void SendDelay(int16_t device, int16_t code)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    int a = CW::Value(Ctl::UpDownDlyA, 0);
    int s = CW::Value(Ctl::UpDownDlyF, 0);
    const int e = Edited(device);
    if (e >= 0 && e < 8) {
        const int g = GroupDelaySteps(device, e);
        if (a * 96 + s + g > InputDelayLimit) {
            SplitDelay(InputDelayLimit - g, a, s);
            SetControls(a, s);
        }
    }
    a = CW::Value(Ctl::UpDownDlyA, 0);
    s = CW::Value(Ctl::UpDownDlyF, 0);
    CW::SetText(Ctl::TextDly, 0, DelayText(device, a, s));
    CW::SetCaption(Ctl::LabelDelayGrp, 0, GroupDelayText(device));
    if (code < 0 || code > 15)
        return;
    const int side = code < 8 ? 0 : 1;
    StoreDelay(device, side, code & 7, a, s);
    SendStored(device, side, code & 7);
    if (side == 0)
        RefreshGroupDelay(device, code);
}

void SendDelayLinked(int16_t device, int16_t code)
{
    if (code < 0 || code > 15 || !ParamDeps::ValidSlot(device))
        return;
    const int side = code < 8 ? 0 : 1;
    const int e = code & 7;
    const int base = side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh;
    ForEachLinked(device, side, e, [&](int k) {
        for (int field = 0; field < 3; ++field)
            P(device, base + field * 8 + k) = P(device, base + field * 8 + e);
        if (side == 0) {
            const int g = GroupDelaySteps(device, k);
            if (OwnDelaySteps(device, 0, k) + g > InputDelayLimit) {
                int a, s;
                SplitDelay(InputDelayLimit - g, a, s);
                StoreDelay(device, 0, k, a, s);
            }
            RefreshGroupDelay(device, int16_t(k));
        }
        SendStored(device, side, k);
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncDelayFromDevice(int16_t device, int16_t code)
{
    const int side = SyncSide(device, code);
    if (!ParamDeps::SyncAllowed(device) || side < 0)
        return;
    const int index = code & 7;
    const int base = (side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh) + index;
    if (!TakeChanged(device, {base, base + 8, base + 16}))
        return;
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, index);
    if (Page(device) != code)
        return;
    int a = P(device, base) * 256 + P(device, base + 8);
    int s = P(device, base + 16);
    if (side == 1) {
        a = std::min(a, 169);
        s = std::min(s, 95);
    }
    SetControls(a, s);
    SendDelay(device, code);
}

void ShowDelay(int16_t device, int16_t code)
{
    if (code < 0 || code > 15 || !ParamDeps::ValidSlot(device))
        return;
    const int side = code < 8 ? 0 : 1;
    const int base = side == 0 ? PF::InputDelayHigh : PF::OutputDelayHigh;
    const int index = code & 7;
    CW::SetText(Ctl::TextDly, 0,
                DelayText(device, P(device, base + index) * 256 + P(device, base + 8 + index),
                          P(device, base + 16 + index)));
    CW::SetCaption(Ctl::LabelDelayGrp, 0, side == 0 ? GroupDelayText(device) : QString());
}

QString GroupDelayText(int16_t device)
{
    const int e = Edited(device);
    if (e < 0 || e >= 8)
        return {};
    const int a = I(device, PF::GroupDelayHigh + e) * 256 + I(device, PF::GroupDelayLow + e);
    const int s = I(device, PF::GroupDelaySteps + e);
    if (a == 0 && s == 0)
        return {};
    return QStringLiteral("+") + DelayText(device, a, s);
}

void RefreshGroupDelay(int16_t device, int16_t code)
{
    for (int g = 0; g < 16; ++g)
        if (GroupInUse(g) && GroupEditorOpen(g) && GroupMember(g, device, code))
            ModEditGroup::RefreshGroupDelay(int16_t(g));
}

} // namespace ModFunc
