/*
 * Turns slider moves, typed decibel values, resets and knob drags into gain changes for one index
 * from 0 to 18. Typing, reset and dragging first set the slider position and then call SendGainOf,
 * which passes on the device and the index but no value, so that order matters. GainKnobMove
 * ignores calls while KnobDrag is not marked as dragging, so GainKnobDown has to come first.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- gains

namespace {

void SendGainOf(int index)
{
    ModFunc::SendGain(Device(), int16_t(index));
    ModFunc::SendGainLinked(Device(), int16_t(index));
}

KnobTravel GainTravel(int index) { return index == 18 ? ChannelGainKnob : GainKnob; }

} // namespace

void GainSliderChanged(int index)
{
    if (CW::EventSuppressFlag || !Valid() || index < 0 || index > 18)
        return;
    SendGainOf(index);
    CW::SetChnPresetChanged(Device(), int16_t(index));
}

void GainTextEntered(int index, const QString& text)
{
    if (!Valid() || index < 0 || index > 18)
        return;
    double x = 0;
    if (!Number(text, x)) {
        WrongValue(QStringLiteral("Gain"));
        if (index == 17) {
            CW::SetText(Ctl::GainText, 17, ModCommon::GainCodeText(P(PF::OutputMasterGain)));
        } else {
            // Index 18 stands for the selected channel, 0 to 7 are inputs, 8 to 15 outputs and 16
            // the input master. The field holds tenths of a decibel above -12, so 155 shows as
            // 3.5.
            const int ch = index == 18 ? Channel() : index;
            const int offset = ch == 16 ? PF::InputMasterGain : ch < 8 ? PF::InputGain + ch : PF::OutputGain + ch - 8;
            CW::SetText(Ctl::GainText, index, ModCountry::FormatNumber(P(offset) / 10.0 - 12));
        }
        return;
    }
    if (index == 17) {
        x = std::clamp(x, -80.0, 0.0);
        CW::SetValue(Ctl::Slider1, 17, 101 - ModCommon::GainDbToCode(x));
        SendGainOf(17);
        return;
    }
    x = std::clamp(x, -12.0, 12.0);
    const double rounded = ModCommon::GainIndex(x);
    CW::SetText(Ctl::GainText, index, ModCountry::FormatNumber(rounded));
    // The slider runs downwards in tenths: 12 gives position 1, 0 gives 121 and -12 gives 241.
    CW::SetValue(Ctl::Slider1, index, int(std::lround(120 - 10 * rounded)) + 1);
    CW::SetChnPresetChanged(Device(), int16_t(index));
    SendGainOf(index);
}

void GainReset(int index)
{
    if (CW::EventSuppressFlag || !Valid() || index < 0 || index > 18)
        return;
    // 121 is the 0 dB position of the gains that span 12 dB either way; the output master's
    // position is 101 minus its code, so 1 means code 100.
    CW::SetValue(Ctl::Slider1, index, index == 17 ? 1 : 121);
    SendGainOf(index);
    CW::SetChnPresetChanged(Device(), int16_t(index));
}

void GainKnobDown(int index, double y)
{
    KnobDrag = {true, y};
    CW::Set(Ctl::Slider1, index, Prop::Front, CW::Get(Ctl::Slider1, index, Prop::Front).toInt() + 1);
}

void GainKnobMove(int index, double y)
{
    if (!KnobDrag.dragging || !Valid() || index < 0 || index > 18)
        return;
    CW::SetValue(Ctl::Slider1, index, DraggedPosition(Ctl::GainSl, Ctl::Slider1, index, y, GainTravel(index)));
    SendGainOf(index);
    CW::SetChnPresetChanged(Device(), int16_t(index));
}

} // namespace BlockEditors
