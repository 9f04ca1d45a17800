/*
 * Limits, stores, sends and shows the delay of a channel, codes 0..7 being inputs and 8..15
 * outputs. An edit starts in the two up-down controls: SendDelay reads them, cuts the value to the
 * input limit, stores it and sends it. SendDelayLinked copies the stored bytes, so it has to run
 * after SendDelay. A reported delay of the shown channel is put into the controls first and then
 * takes the same path.
 */
#include "control/params/ModFuncDelay.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ParamDeps.h"
#include "control/groups/ModEditGroup.h"

#include <cmath>

namespace ModFunc {

namespace {

constexpr double StepMs = 0.01041666;   // the amplifier's step, not the exact 1/96

int GroupDelaySteps(int16_t device, int input)
{
    // High, low and step bytes of 0, 10 and 5 give 10 * 96 + 5 = 965 steps.
    return (I(device, PF::GroupDelayHigh + input) * 256 + I(device, PF::GroupDelayLow + input)) * 96 +
           I(device, PF::GroupDelaySteps + input);
}

// A channel's delay fields: whole milliseconds (high, low byte) and the samples beyond them.
enum DelayPart { WholeMsHigh, WholeMsLow, ExtraSamples };
// The row is the side (0 input, 1 output) and the column a DelayPart, so the enum's order must
// match.
constexpr int DelayFields[2][3] = {{PF::InputDelayHigh, PF::InputDelayLow, PF::InputDelaySteps},
                                   {PF::OutputDelayHigh, PF::OutputDelayLow, PF::OutputDelaySteps}};

uint8_t& DelayByte(int16_t device, int side, DelayPart part, int index)
{
    return P(device, DelayFields[side][part] + index);
}

int OwnMilliseconds(int16_t device, int side, int index)
{
    return DelayByte(device, side, WholeMsHigh, index) * 256 + DelayByte(device, side, WholeMsLow, index);
}

int OwnDelaySteps(int16_t device, int side, int index)
{
    return OwnMilliseconds(device, side, index) * 96 + DelayByte(device, side, ExtraSamples, index);
}

void StoreDelay(int16_t device, int side, int index, int milliseconds, int steps)
{
    DelayByte(device, side, WholeMsHigh, index) = uint8_t(milliseconds >> 8);
    DelayByte(device, side, WholeMsLow, index) = uint8_t(milliseconds);
    DelayByte(device, side, ExtraSamples, index) = uint8_t(steps);
}

void SendStored(int16_t device, int side, int index) { SendBlock(device, BlockCommands::Delay, 8 * side + index); }

void SetControls(int milliseconds, int steps)
{
    // Without the scope, the change events would take these two writes for edits.
    const CW::EventSuppressScope quiet;
    CW::SetValue(Ctl::UpDownDlyA, 0, milliseconds);
    CW::SetValue(Ctl::UpDownDlyF, 0, steps);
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
    // The limit of 28895 steps gives 300.989 ms, so 300 ms and 95 steps.
    const double x = steps * StepMs;
    milliseconds = int(std::floor(x));
    fraction = int(ModCommon::RoundHalfEven((x - milliseconds) / StepMs));
}

QString DelayText(int16_t device, int milliseconds, int steps)
{
    // Single precision is needed before the cut to thousandths: 10 ms and 48 steps sum to
    // 10.49999968, which would show as 10.499, but as a float it is 10.5.
    const float s = float(steps * StepMs + milliseconds);
    const double factor = ParamDeps::DelayUnit(device) == 1 ? 340.0 : 1000.0;
    return ModCountry::FormatNumber(std::floor(double(s) * factor) * 0.001, 3);   // whole thousandths
}

void SendDelay(int16_t device, int16_t code)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    // The value comes from the controls, not the image, so they must already hold this channel's
    // delay.
    int a = CW::Value(Ctl::UpDownDlyA, 0);
    int s = CW::Value(Ctl::UpDownDlyF, 0);
    const int e = Edited(device);
    if (e >= 0 && e < 8) {
        const int g = GroupDelaySteps(device, e);
        // With a group delay of 965 steps, 300 ms is too much (28800 + 965); 27930 steps are left,
        // which are 290 ms and 90 steps.
        if (a * 96 + s + g > InputDelayLimit) {
            SplitDelay(InputDelayLimit - g, a, s);
            SetControls(a, s);
        }
    }
    // Read again because the controls keep values within their range; what is stored is what they
    // show.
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
    ForEachLinked(device, side, e, [&](int k) {
        for (DelayPart part : {WholeMsHigh, WholeMsLow, ExtraSamples})
            DelayByte(device, side, part, k) = DelayByte(device, side, part, e);
        if (side == 0) {
            // Each linked input has its own group delay, so the copied value may fit the edited
            // input and still need cutting here.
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
    const int* fields = DelayFields[side];
    if (!TakeChanged(device, {fields[WholeMsHigh] + index, fields[WholeMsLow] + index, fields[ExtraSamples] + index}))
        return;
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, index);
    // The image is up to date by now. For a channel not on the page, SendDelay would store the
    // numbers of the channel that is.
    if (!ModDevice::ChannelPageShows(device, code))
        return;
    int a = OwnMilliseconds(device, side, index);
    int s = DelayByte(device, side, ExtraSamples, index);
    if (side == 1) {
        // A longer output delay is cut here and SendDelay stores the cut value: 200 ms becomes
        // 169.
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
    const int index = code & 7;
    CW::SetText(Ctl::TextDly, 0,
                DelayText(device, OwnMilliseconds(device, side, index), DelayByte(device, side, ExtraSamples, index)));
    CW::SetCaption(Ctl::LabelDelayGrp, 0, side == 0 ? GroupDelayText(device) : QString());
}

QString GroupDelayText(int16_t device)
{
    // The text belongs to the edited input, whatever code the caller works on; an edited output or
    // a zero group delay gives an empty text.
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
