/*
 * Edits the selected channel's noise gate: its on/off state and three values, numbered 0 for
 * threshold, 1 for release and 2 for attack. Typed text and knob drags set a slider position
 * before SendGate runs, while the on/off click changes the stored field directly. SendGate drops
 * channels outside 0 to 7, so GateSliderChanged and GateKnobMove make no channel check themselves.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/params/ModFuncNoise.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- noise gate

namespace {

int GateScaleBit() { return P(PF::AmpGain) & 1; }

void SendGate()
{
    const int16_t ch = Channel();
    if (ch < 0 || ch > 7)
        return;
    ModFunc::SendNoiseGate(Device(), ch);
    ModFunc::SendNoiseGateLinked(Device(), ch);
}

} // namespace

void GateEnableClicked()
{
    const int16_t ch = Channel();
    if (!Valid() || ch < 0 || ch > 7)
        return;
    // Bit 7 of the release field is the on/off flag and the low seven bits are the release index,
    // so the XOR keeps the release time: 5 becomes 133, then 5 again.
    P(PF::GateRelease + ch) ^= 0x80;
    SendGate();
}

void GateSliderChanged(int value)
{
    if (CW::EventSuppressFlag || !Valid())
        return;
    SendGate();
}

void GateTextEntered(int value, const QString& text)
{
    const int16_t ch = Channel();
    if (!Valid() || ch < 0 || ch > 7 || value < 0 || value > 2)
        return;
    double x = 0;
    if (!Number(text, x)) {
        WrongValue(QStringLiteral("Noise Gate"));
        const int k = GateScaleBit();
        if (value == 0)
            CW::SetText(Ctl::NGText, 0, QString::number(OptionLists::NoiseGateLevels[P(PF::GateThreshold + ch) % 7] + 5 * k));
        else if (value == 1)
            CW::SetText(Ctl::NGText, 1, OptionLists::NoiseGateValueTexts[(P(PF::GateRelease + ch) & 127) % 29]);
        else
            CW::SetText(Ctl::NGText, 2, OptionLists::NoiseGateValueTexts[P(PF::GateAttack + ch) % 29]);
        return;
    }
    int code;
    if (value == 0) {
        const int k = GateScaleBit();
        // The scale bit lifts the range by 5 dB: -85 to -50 with k at 0, -80 to -45 with k at 1.
        x = std::clamp(x, -85.0 + 5 * k, -50.0 + 5 * k);
        code = ModCommon::NoiseGateThresholdIndex(x, k);
    } else {
        code = ModCommon::NoiseGateTableIndex(x);
    }
    // The slider runs opposite to the code: with a maximum of 28, code 3 lands on position 25.
    CW::SetValue(Ctl::SliderNG, value, CW::Max(Ctl::SliderNG, value) - code);
    SendGate();
}

void GateKnobDown(int value, double y)
{
    KnobDrag = {true, y};
    CW::Set(Ctl::SliderNG, value, Prop::Front, CW::Get(Ctl::SliderNG, value, Prop::Front).toInt() + 1);
}

void GateKnobMove(int value, double y)
{
    if (!KnobDrag.dragging || !Valid())
        return;
    CW::SetValue(Ctl::SliderNG, value, DraggedPosition(Ctl::NGSl, Ctl::SliderNG, value, y, GateKnob));
    SendGate();
}

} // namespace BlockEditors
