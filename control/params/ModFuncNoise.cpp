/*
 * Drives the noise generator and the input noise gates from the image bytes and sliders, and
 * brings device changes back to the screen. The generator's switch and type come from the image,
 * while its level and the gate's three values come from sliders, which overwrite the image when
 * drawn or sent. A sync therefore loads the sliders from the new bytes before it calls the shared
 * drawing code. Linked gates are copied byte by byte in the image, without the sliders.
 */
#include "control/params/ModFuncNoise.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"

namespace ModFunc {

namespace {

// One command carries switch, type and level together, so a change to one of them resends all
// three from the image.
int16_t SendGenerator(int16_t device)
{
    return Send(device, CmdNoiseGenerator, I(device, PF::NoiseOn), I(device, PF::NoiseType), I(device, PF::NoiseLevel));
}

void DrawSwitch(int16_t device)
{
    const bool on = I(device, PF::NoiseOn) == 1;
    // The frame can only be operated while the generator is off.
    CW::SetEnabled(Ctl::FrameParam, 9, !on);
    CW::Set(Ctl::Label11, 0, CW::Prop::ForeColor, on ? 0x404040 : 0x808080);
    CW::SetCaption(Ctl::LabelNoiseGenEnable, 0, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    CW::SetLamp(Ctl::ShapeNoiseGenEnable, 0, on);
}

// Type indicators, then the level from the slider into byte 60 and the knob.
void DrawLevel(int16_t device)
{
    const bool white = I(device, PF::NoiseType) == 0;
    CW::SetLamp(Ctl::ShapeOptionNoiseGenType, 0, white);
    CW::SetLamp(Ctl::ShapeOptionNoiseGenType, 1, !white);
    const int v = CW::Value(Ctl::SliderNoiseLev, 0);
    const int m = CW::Max(Ctl::SliderNoiseLev, 0);
    // The index m - v is stored as it is and shown 40 lower: index 30 reads -10, and the bottom
    // position v = m reads -40.
    CW::SetText(Ctl::TextNoiseLev, 0, QString::number(m - v - 40));
    I(device, PF::NoiseLevel) = uint8_t(m - v);
    // Position 1 puts the knob at 390 and position m at 2360; m must not be 1.
    CW::Set(Ctl::SlNoiseLev, 0, CW::Prop::Top, Twips(double(v - 1) / (m - 1) * 1970 + 390));
}

// The gate page's sliders: index = maximum - position.
int GateIndex(int k) { return CW::Max(Ctl::SliderNG, k) - CW::Value(Ctl::SliderNG, k); }

void SendGateOf(int16_t device, int c) { SendBlock(device, BlockCommands::NoiseGate, c); }

} // namespace

int16_t SendNoiseGenEnable(int16_t device)
{
    // An invalid slot returns 0; otherwise the result of Send is handed on.
    if (!ParamDeps::ValidSlot(device))
        return 0;
    DrawSwitch(device);
    return SendGenerator(device);
}

void SendNoiseGenLevel(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    // Must come before the send, since it moves the slider's level into the image byte that
    // SendGenerator reads.
    DrawLevel(device);
    SendGenerator(device);
}

void SyncNoiseGenEnableFromDevice(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device) || I(device, PF::NoiseOn) == ParamDeps::CI(PF::NoiseOn))
        return;
    I(device, PF::NoiseOn) = ParamDeps::CI(PF::NoiseOn);
    DrawSwitch(device);
}

void SyncNoiseGenLevelFromDevice(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device))
        return;
    if (I(device, PF::NoiseType) == ParamDeps::CI(PF::NoiseType) &&
        I(device, PF::NoiseLevel) == ParamDeps::CI(PF::NoiseLevel))
        return;
    // Stored before drawing, because DrawLevel takes the type lamps from the image.
    I(device, PF::NoiseType) = ParamDeps::CI(PF::NoiseType);
    I(device, PF::NoiseLevel) = ParamDeps::CI(PF::NoiseLevel);
    // DrawLevel writes the slider back into the level byte, so a slider left at its old position
    // would undo the value just taken.
    CW::SetValue(Ctl::SliderNoiseLev, 0, CW::Max(Ctl::SliderNoiseLev, 0) - I(device, PF::NoiseLevel));
    DrawLevel(device);
}

void SendNoiseGate(int16_t device, int16_t c)
{
    if (c < 0 || c > 7 || !ParamDeps::ValidSlot(device))
        return;
    // Bit 7 of the release byte is the off flag, with 1 meaning off. It is read here because the
    // byte is rebuilt from the slider below.
    const int off = Bit(P(device, PF::GateRelease + c), 7);
    CW::SetStatus(Ctl::BtnGateEn, 0, off ? 0 : 1, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
    // Adds 5 to the threshold text while bit 0 of AmpGain is set; the stored index does not
    // change.
    const int raise = 5 * Bit(P(device, PF::AmpGain), 0);
    CW::SetText(Ctl::NGText, 0, QString::number(ParamLists::NoiseGateThreshold(GateIndex(0)) + raise));
    CW::SetText(Ctl::NGText, 1, ParamLists::NoiseGateTime(GateIndex(1)));
    CW::SetText(Ctl::NGText, 2, ParamLists::NoiseGateTime(GateIndex(2)));
    for (int k = 0; k < 3; ++k) {
        const int v = CW::Value(Ctl::SliderNG, k);
        CW::Set(Ctl::NGSl, k, CW::Prop::Top, Twips(double(v - 1) / (CW::Max(Ctl::SliderNG, k) - 1) * 1970 + 390));
    }
    P(device, PF::GateThreshold + c) = uint8_t(GateIndex(0));
    // Puts the flag back above the 7-bit index: release index 20 with the gate off gives 148.
    P(device, PF::GateRelease + c) = uint8_t(GateIndex(1) + 128 * off);
    P(device, PF::GateAttack + c) = uint8_t(GateIndex(2));
    SendGateOf(device, c);
}

void SendNoiseGateLinked(int16_t device, int16_t c)
{
    if (c < 0 || c > 7 || !ParamDeps::ValidSlot(device))
        return;
    ForEachLinked(device, 0, c, [&](int t) {
        // Whole bytes are copied, so the off flag in the release byte travels with the times.
        for (int offset : {PF::GateThreshold, PF::GateRelease, PF::GateAttack})
            P(device, offset + t) = P(device, offset + c);
        SendGateOf(device, t);
    });
}

void SyncNoiseGateFromDevice(int16_t device, int16_t c)
{
    if (!ParamDeps::SyncAllowed(device) || c < 0 || c >= InputCount(device))
        return;
    // TakeChanged comes first, so the image is updated even when the page shows another channel.
    // The sliders belong to the shown channel and are then left alone.
    if (!TakeChanged(device, {PF::GateAttack + c, PF::GateRelease + c, PF::GateThreshold + c}) || !ModDevice::ChannelPageShows(device, c))
        return;
    CW::SetValue(Ctl::SliderNG, 0, CW::Max(Ctl::SliderNG, 0) - P(device, PF::GateThreshold + c));
    // The mask drops the off flag, which SendNoiseGate reads again from the image.
    CW::SetValue(Ctl::SliderNG, 1, CW::Max(Ctl::SliderNG, 1) - (P(device, PF::GateRelease + c) & 127));
    CW::SetValue(Ctl::SliderNG, 2, CW::Max(Ctl::SliderNG, 2) - P(device, PF::GateAttack + c));
    SendNoiseGate(device, c);
}

} // namespace ModFunc
