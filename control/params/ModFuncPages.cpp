/*
 * Fills the device page and the channel page from a device's image, and applies the meter scales,
 * threshold units and locks that depend on model and access rights. Loading follows one pattern:
 * bring the image byte into range, set the control from it, then call the block's Send function,
 * which redraws from the control. That order matters because several Send functions write the
 * control back into the image. ShowDevicePage covers all channels, ShowChannelPage only the edited
 * one. ShowLockState handles the general lock first and then passes on to the lock function of the
 * current page.
 */
#include "control/params/ModFuncPages.h"

#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/device/ModVar.h"
#include "control/params/BlockFrame.h"
#include "control/channel_window/ChannelEditor.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ModFuncNoise.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ModFuncState.h"
#include "control/params/ModFuncXover.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/fir/ModFirMir.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/speakers/ModCalibrate.h"
#include "control/speakers/ModPresetChannel.h"
#include "control/response/ModGraph.h"

namespace ModFunc {

namespace {

void Align(int16_t device)
{
    AlignLinkedChannels(device);
}

void DelayUnitButtons(int16_t device)
{
    // Exactly one button is lit for unit 0 or 1, and neither for another value.
    const int unit = ParamDeps::DelayUnit(device);
    CW::SetStatus(Ctl::UCBtnUnityDelay, 0, unit == 0 ? 1 : 0, QStringLiteral("ms"));
    CW::SetStatus(Ctl::UCBtnUnityDelay, 1, unit == 1 ? 1 : 0, QStringLiteral("m"));
}

void SetDelayControls(int milliseconds, int steps)
{
    // Keeps the two controls from raising change events while they are loaded; it ends with this
    // function.
    const CW::EventSuppressScope quiet;
    CW::SetValue(Ctl::UpDownDlyA, 0, milliseconds);
    CW::SetValue(Ctl::UpDownDlyF, 0, steps);
}

// Sliders run opposite to their index: with a maximum of 100, index 30 goes to position 70.
void SliderFromIndex(Ctl slider, int k, int index) { CW::SetValue(slider, k, CW::Max(slider, k) - index); }

// Loads the PEQ band controls of the edited channel and sends each band (suppressed by the
// caller, so only stored and redrawn).
void LoadBands(int16_t device, int channel)
{
    const int side = channel < 8 ? 0 : 1;
    // Band controls share one numbering: input bands start at 0 and output bands at 12.
    const int first = side == 0 ? 0 : 12;
    const int count = side == 0 ? PF::InputBands : PF::OutputBands;
    for (int b = 0; b < count; ++b) {
        // Returns a reference to one stored field of band b, addressed by side and by channel
        // within the side.
        auto field = [&](PF::PeqField f) -> uint8_t& { return P(device, ParamDeps::PeqOffset(f, side, channel & 7, b)); };
        {
            // The inner block ends the suppression before the band is drawn and sent, so it covers
            // only the loading of the three controls.
            const CW::EventSuppressScope quiet;
            // The frequency is a 16-bit value in two bytes: high 3 and low 232 give 1000.
            CW::SetText(Ctl::TxtEqFreq, first + b, QString::number(field(PF::PeqField::FreqHigh) * 256 + field(PF::PeqField::FreqLow)));
            CW::SetValue(Ctl::UDEqQ, first + b, field(PF::PeqField::Q));
            // Only the low seven bits are the slider index.
            SliderFromIndex(Ctl::Slider2, first + b, field(PF::PeqField::Gain) & 127);
        }
        ShowPeqBandBypass(device, int16_t(first + b));
        SendPeqBand(device, int16_t(first + b), int16_t(channel));
    }
}

// The lock display state of one block.
enum class Lock { Free, Locked, Hidden };

Lock BlockState(int16_t device, int function, bool notShow)
{
    // Admin access overrides a function lock, so nothing is locked or hidden for such a user.
    if (ParamDeps::AdminAccess(device) || !ParamDeps::FunctionLocked(device, function))
        return Lock::Free;
    return notShow ? Lock::Hidden : Lock::Locked;
}

// Names the controls that carry one block's lock state. The indices are kept apart because they
// can differ: the output PEQ uses frame 1 but cover 3 and lock image 3.
struct BlockRow {
    Ctl frame;
    int frameIndex;
    int cover;       // FrameParamCover index
    int lockImage;   // ImageLock index
};

void ApplyRule(const BlockRow& row, Lock state)
{
    switch (state) {
    case Lock::Free:
        CW::SetVisible(Ctl::FrameParamCover, row.cover, false);
        CW::SetEnabled(row.frame, row.frameIndex, true);
        CW::SetVisible(Ctl::ImageLock, row.lockImage, false);
        break;
    case Lock::Locked:
        CW::SetVisible(Ctl::FrameParamCover, row.cover, false);
        CW::SetEnabled(row.frame, row.frameIndex, false);
        CW::SetVisible(Ctl::ImageLock, row.lockImage, true);
        break;
    case Lock::Hidden:
        CW::SetVisible(Ctl::FrameParamCover, row.cover, true);
        // Showing the cover is not enough; it has to lie above the frame it hides.
        CW::BringToFront(Ctl::FrameParamCover, row.cover);
        CW::SetEnabled(row.frame, row.frameIndex, false);
        break;
    }
}

void SelectRoutingPage(int16_t device)
{
    ChannelEditor::SetPageTab(device, ChannelEditor::RoutingPage);
}

} // namespace

// ---------------------------------------------------------------- device page

void ShowDevicePage(int16_t d)
{
    // Order matters throughout: controls are loaded before the Send calls that read them, and link
    // words are stored before the links are drawn.
    if (!ParamDeps::ValidSlot(d))
        return;
    const int model = ParamDeps::Model(d);
    // A set bit gives black, a clear bit grey.
    for (int i = 0; i < 8; ++i)
        CW::Set(Ctl::ShapePot, i, CW::Prop::FillColor, Bit(I(d, PF::PotBits), i) ? 0 : 0x808080);
    // k % 8 and k / 8 are the two matrix coordinates. The low seven bits count down from 30, so a
    // stored 20 puts the slider at 10.
    for (int k = 0; k < 64; ++k)
        CW::SetValue(Ctl::SliderMix, k, 30 - (P(d, ParamDeps::RoutingOffset(k % 8, k / 8)) & 127));
    // Held during the 64 sends so that the matrix is drawn once, by ShowRouting, after the flag is
    // cleared.
    RoutingDrawSuppressFlag = -1;
    for (int k = 0; k < 64; ++k)
        SendRouting(d, int16_t(k));
    RoutingDrawSuppressFlag = 0;
    ShowRouting(d);
    // SendNoiseGenLevel stores the slider's level in the image, so the slider must hold the
    // image's level first.
    CW::SetValue(Ctl::SliderNoiseLev, 0, CW::Max(Ctl::SliderNoiseLev, 0) - I(d, PF::NoiseLevel));
    SendNoiseGenEnable(d);
    SendNoiseGenLevel(d);
    for (int ch = 0; ch < 8; ++ch) {
        // SendGain writes the slider back to the image, so each slider is loaded just before its
        // call.
        CW::SetValue(Ctl::Slider1, ch, 241 - P(d, PF::InputGain + ch));
        SendGain(d, int16_t(ch));
        ShowGroupGain(d, int16_t(ch));
    }
    for (int ch = 8; ch < 16; ++ch) {
        CW::SetValue(Ctl::Slider1, ch, 241 - P(d, PF::OutputGain + ch - 8));
        SendGain(d, int16_t(ch));
    }
    CW::SetValue(Ctl::Slider1, 16, 241 - P(d, PF::InputMasterGain));
    SendGain(d, 16);
    // The output master counts from 101, unlike the 241 of the other gains.
    CW::SetValue(Ctl::Slider1, 17, 101 - P(d, PF::OutputMasterGain));
    SendGain(d, 17);
    CW::Set(Ctl::ImageMuteMaster, 0, CW::Prop::Picture, int(I(d, PF::MasterMute)));
    SendMasterMute(d);
    for (int ch = 0; ch < 16; ++ch)
        SendChannelMute(d, int16_t(ch));
    SendAutoswitch(d);
    for (int ch = 0; ch < 8; ++ch)
        SendInputSource(d, int16_t(ch));
    for (int side = 0; side < 2; ++side) {
        // All eight link words of a side are taken from the image before the first pair is drawn.
        for (int k = 0; k < 8; ++k)
            ParamDeps::SetLinkWord(d, side, k, LinkCodeInImage(d, side, k));
        // Links are shown for neighbours: 0 and 1, 2 and 3, 4 and 5, 6 and 7.
        for (int a = 0; a < 8; a += 2) {
            if (side == 0)
                ShowInputLinks(d, int16_t(a), int16_t(a + 1));
            else
                ShowOutputLinks(d, int16_t(a), int16_t(a + 1));
        }
    }
    ShowChannelNames(d);
    ShowBridgeMode(d);
    if (model >= 32 && model <= 41) {
        // On models 35 and 37 the odd output of a bridged pair is skipped, so only the even one
        // shows its drive.
        const bool bridgeable = model == 35 || model == 37;
        for (int o = 0; o < OutputCount(d); ++o)
            if (!(bridgeable && o % 2 == 1 && IsOutputBridged(d, int16_t(o))))
                ShowSpeakerDrive(d, int16_t(o));
    }
    // The one step that sends whatever the caller's flag: input thresholds the amplifier
    // cannot hold are corrected on the amplifier too.
    if (model >= 32 && model <= 41 && model != 35) {
        // The scope object lasts to the end of this block, so sending is allowed only for the
        // correction loop.
        const ModRxTx::SendScope sending(ModRxTx::SendScope::Allow);
        for (int ch = 0; ch < InputCount(d); ++ch) {
            uint8_t& t = P(d, PF::InputCmpThreshold + ch);
            // Limits the threshold to 15..195 and sends only the channels that were changed: 200
            // becomes 195, 10 becomes 15, and 120 is left alone.
            if (t > 195 || t < 15) {
                t = t > 195 ? 195 : 15;
                SendCompressorOf(d, int16_t(ch));
            }
        }
    }
    for (int o = 0; o < OutputCount(d); ++o) {
        // Mode 0 needs both crossover curves and mode 2 the MIR response; for other modes nothing
        // is computed at this point.
        const int mode = P(d, PF::XoverMode + o);
        if (mode == 0) {
            ModGraph::ComputeXoverCurve(d, 0, int16_t(o + 8));
            ModGraph::ComputeXoverCurve(d, 1, int16_t(o + 8));
        } else if (mode == 2) {
            ModFirMir::ComputeChannelMirResponse(d, int16_t(o + 8));
        }
    }
    for (int side = 0; side < 2; ++side) {
        const int bands = side == 0 ? PF::InputBands : PF::OutputBands;
        for (int k = 0; k < SideCount(d, side); ++k) {
            const int ch = side * 8 + k;
            // The band curves are computed before UpdateChannelCurve runs for the channel. The
            // index side * 12 + b is the same band numbering as in LoadBands.
            for (int b = 0; b < bands; ++b)
                ModGraph::ComputePeqBandCurve(d, int16_t(side * 12 + b), int16_t(ch));
            ModGraph::UpdateChannelCurve(d, int16_t(ch));
        }
    }
    for (int o = 0; o < OutputCount(d); ++o)
        CW::Set(Ctl::UCBlockOut, o, Prop::BlockCaption1, ParamLists::XoverBlockCaption(P(d, PF::XoverMode + o)));
    // Set only around the scale update and cleared straight after, so later calls do not run in
    // this mode.
    UnitRefreshFlag = -1;
    ShowLevelMeterScale(d);
    UnitRefreshFlag = 0;
    Align(d);
    for (int o = 0; o < OutputCount(d); ++o)
        ModCalibrate::ShowChannelSpeaker(d, int16_t(o));
}

void ShowChannelNames(int16_t d)
{
    if (!ParamDeps::ValidSlot(d))
        return;
    for (int side = 0; side < 2; ++side) {
        for (int k = 0; k < SideCount(d, side); ++k) {
            const int ch = side * 8 + k;
            // The label is stored back before it is shown, so the stored name and the three
            // captions agree.
            const QString label = ParamDeps::ChannelLabel(d, ch);
            ParamDeps::StoreChannelLabel(d, ch, label);
            // Outputs have no source label, so this caption is for inputs only.
            if (side == 0)
                CW::SetCaption(Ctl::LabelInputSrc, ch, label);
            CW::SetCaption(Ctl::LabelRoutIn, ch, label);
            CW::SetCaption(Ctl::Label300, ch, label);
        }
    }
}

// ---------------------------------------------------------------- channel page

void ShowChannelPage(int16_t d)
{
    if (!ParamDeps::ValidSlot(d))
        return;
    // The page shows the edited channel; outside 0..15 there is nothing to fill.
    const int ch = Edited(d);
    if (ch < 0 || ch > 15)
        return;
    const int model = ParamDeps::Model(d);
    // Without the long attack range, the attack values below are cut to 50.
    const bool longAttack = ParamDeps::LongAttackAvailable(d);
    CW::Invoke(Ctl::UCPlot1, 0, Method::PrintExtIR, {d, ch});
    DelayUnitButtons(d);
    if (ch < 8) {
        // The preset label and its two buttons belong to outputs and are switched on again in the
        // other branch.
        CW::SetVisible(Ctl::LabelChPreset, 0, false);
        CW::SetVisible(Ctl::ImageBtn, 7, false);
        CW::SetVisible(Ctl::ImageBtn, 8, false);
        CW::Invoke(Ctl::UCMeterChannel, 0, Method::ChangeLabelMeterType, {ch});
        CW::Set(Ctl::UCMeterChannel, 0, Prop::NoLoadInfo, false);
        // Delays are compared in steps, 96 to a whole unit: high 0, low 2 and 10 steps make 202.
        const int g = (I(d, PF::GroupDelayHigh + ch) * 256 + I(d, PF::GroupDelayLow + ch)) * 96 + I(d, PF::GroupDelaySteps + ch);
        const int own = (P(d, PF::InputDelayHigh + ch) * 256 + P(d, PF::InputDelayLow + ch)) * 96 + P(d, PF::InputDelaySteps + ch);
        // The group delay and the channel's own delay share one limit. The group's part is kept
        // and the own part shrinks to what is left.
        if (own + g > InputDelayLimit) {
            int a, s;
            SplitDelay(InputDelayLimit - g, a, s);
            // The whole units are split over two bytes: 300 is stored as 1 and 44.
            P(d, PF::InputDelayHigh + ch) = uint8_t(a >> 8);
            P(d, PF::InputDelayLow + ch) = uint8_t(a);
            P(d, PF::InputDelaySteps + ch) = uint8_t(s);
        }
        SetDelayControls(P(d, PF::InputDelayHigh + ch) * 256 + P(d, PF::InputDelayLow + ch), P(d, PF::InputDelaySteps + ch));
        SendDelay(d, int16_t(ch));
        DelayUnitButtons(d);
        // The gate sliders are loaded before SendNoiseGate, which writes all three back. The off
        // flag masked out of the release byte stays in the image, where that function finds it.
        SliderFromIndex(Ctl::SliderNG, 0, P(d, PF::GateThreshold + ch));
        SliderFromIndex(Ctl::SliderNG, 1, P(d, PF::GateRelease + ch) & 127);
        SliderFromIndex(Ctl::SliderNG, 2, P(d, PF::GateAttack + ch));
        SendNoiseGate(d, int16_t(ch));
        ShowLoudnessFilter(d, int16_t(ch));
        CW::Invoke(Ctl::UCInpDLF, 0, Method::printShow);
        // Corrected in the image before the attack slider is set from it.
        if (!longAttack && P(d, PF::InputCmpAttack + ch) > 50)
            P(d, PF::InputCmpAttack + ch) = 50;
        ShowCompressorForAmpGain(d, int16_t(ch));
        SliderFromIndex(Ctl::SliderCmp, 1, P(d, PF::InputCmpRatio + ch));
        SliderFromIndex(Ctl::SliderCmp, 2, P(d, PF::InputCmpKnee + ch));
        SliderFromIndex(Ctl::SliderCmp, 3, P(d, PF::InputCmpRelease + ch) & 127);
        SliderFromIndex(Ctl::SliderCmp, 4, P(d, PF::InputCmpAttack + ch));
        SliderFromIndex(Ctl::SliderCmp, 5, P(d, PF::InputCmpMakeup + ch));
        SendCompressor(d, int16_t(ch));
        ShowEqBypass(d, 0, int16_t(ch));
        LoadBands(d, ch);
        for (int k = 0; k < 12; ++k)
            ShowPeqPage(d, int16_t(ch), int16_t(k));
        ShowPeqCursors(d, int16_t(ch));
        SendPolarity(d, 16);
        // Copies the picture of the channel's own mute image, so that image must have been drawn
        // already, as ShowDevicePage does.
        CW::Set(Ctl::ImgMuteG, 16, CW::Prop::Picture, CW::Get(Ctl::ImgMuteG, ch, CW::Prop::Picture));
        // Code 18 copies the strip onto the channel's slider and byte, so the strip has to hold
        // the channel's gain first.
        SliderFromIndex(Ctl::Slider1, 18, P(d, PF::InputGain + ch));
        SendGain(d, 18);
        ShowGroupGain(d, int16_t(ch));
        SendFirEnable(d, int16_t(ch));
        ModVar::RefreshFirName(d, int16_t(ch));
    } else {
        const int o = ch - 8;
        CW::SetVisible(Ctl::LabelChPreset, 0, true);
        CW::SetVisible(Ctl::ImageBtn, 7, true);
        CW::SetVisible(Ctl::ImageBtn, 8, true);
        // The notice needs three things at once: a model with the detection, bit 0 of NoLoadBits
        // set, and a mark of 1 for this output.
        const bool notice = ParamDeps::NoLoadDetection(d) && Bit(I(d, PF::NoLoadBits), 0) &&
                            ParamDeps::NoLoadMark(d, o) == 1;
        CW::Set(Ctl::UCMeterChannel, 0, Prop::NoLoadInfo, notice);
        CW::Invoke(Ctl::UCMeterChannel, 0, Method::ChangeLabelMeterType, {ch});
        // Both flags are held only while the threshold units are shown and are cleared even when
        // the model has no procedure.
        UnitMeterOnlyFlag = -1;
        UnitRefreshFlag = -1;
        const int procedure = ModelProcedure(model);
        if (procedure)
            ShowThresholdUnits(procedure, d, ch);
        UnitMeterOnlyFlag = 0;
        UnitRefreshFlag = 0;
        // Whole units and steps are limited separately: 200 units and 10 steps load as 169 and 10.
        // Steps stop at 95 because 96 would be the next whole unit.
        SetDelayControls(std::min(P(d, PF::OutputDelayHigh + o) * 256 + P(d, PF::OutputDelayLow + o), 169),
                         std::min<int>(P(d, PF::OutputDelaySteps + o), 95));
        SendDelay(d, int16_t(ch));
        DelayUnitButtons(d);
        if (!longAttack && P(d, PF::OutputCmpAttack + o) > 50)
            P(d, PF::OutputCmpAttack + o) = 50;
        // These models end at threshold code 165. The same test limits the compressor here and
        // both limiter thresholds below.
        const bool narrow = model == 32 || model == 34 || (model >= 38 && model <= 41);
        if (narrow && P(d, PF::OutputCmpThreshold + o) > 165)
            P(d, PF::OutputCmpThreshold + o) = 165;
        // Threshold codes start at 15 and slider indices at 0, so code 165 becomes index 150.
        SliderFromIndex(Ctl::SliderCmp, 6, P(d, PF::OutputCmpThreshold + o) - 15);
        SliderFromIndex(Ctl::SliderCmp, 7, P(d, PF::OutputCmpRatio + o));
        SliderFromIndex(Ctl::SliderCmp, 8, P(d, PF::OutputCmpKnee + o));
        SliderFromIndex(Ctl::SliderCmp, 9, P(d, PF::OutputCmpRelease + o) & 127);
        SliderFromIndex(Ctl::SliderCmp, 10, P(d, PF::OutputCmpAttack + o));
        SliderFromIndex(Ctl::SliderCmp, 11, P(d, PF::OutputCmpMakeup + o));
        SendCompressor(d, int16_t(ch));
        uint8_t& release = P(d, PF::LimRelease + o);
        // Caps the release index at 20 and keeps bit 7: 153, which is 128 + 25, becomes 148.
        if ((release & 127) > 20)
            release = uint8_t((release & 128) | 20);
        // Only outputs below DualBandOutputs have low band fields, so every access to them depends
        // on this test; a higher index would reach bytes that are not theirs.
        const bool dualFields = o < PF::DualBandOutputs;
        if (narrow) {
            if (P(d, PF::LimThreshold + o) > 165)
                P(d, PF::LimThreshold + o) = 165;
            if (dualFields && P(d, PF::LowBandThreshold + o) > 165)
                P(d, PF::LowBandThreshold + o) = 165;
        }
        const int dual = dualFields ? Bit(P(d, PF::DualBandBits), o) : 0;
        // In dual mode without independent thresholds, the low band may not lie below the main
        // threshold: 80 against 100 is raised to 100. This comes after the 165 cap, so the raised
        // value keeps within it.
        if (dual && !ParamDeps::IndependentBandThresholds(d) && P(d, PF::LowBandThreshold + o) < P(d, PF::LimThreshold + o))
            P(d, PF::LowBandThreshold + o) = P(d, PF::LimThreshold + o);
        SliderFromIndex(Ctl::SliderLim, 0, P(d, PF::LimThreshold + o) - 15);
        SliderFromIndex(Ctl::SliderLim, 1, P(d, PF::LimRelease + o) & 127);
        SliderFromIndex(Ctl::SliderLim, 2, P(d, PF::LimAttack + o));
        if (dualFields)
            SliderFromIndex(Ctl::SliderLim, 3, P(d, PF::LowBandThreshold + o) - 15);
        // The mode is shown after the sliders are loaded and before the limiter is sent.
        ShowLimiterMode(d, int16_t(dual));
        SendLimiter(d, int16_t(ch));
        const int smallest = HfLimiterBase(model);
        // The threshold has two bytes. A nonzero high byte is at least 256, more than the low byte
        // can hold, so only a zero high byte needs the check against the model's minimum.
        if (P(d, PF::HfThresholdHigh + o) == 0 && P(d, PF::HfThresholdLow + o) < smallest)
            P(d, PF::HfThresholdLow + o) = uint8_t(smallest);
        // A zero release is replaced by 15 before the HF limiter is shown.
        if (P(d, PF::HfRelease + o) == 0)
            P(d, PF::HfRelease + o) = 15;
        ShowHfLimiter(d, int16_t(ch));
        ShowEqBypass(d, 1, int16_t(ch));
        LoadBands(d, ch);
        ShowPeqCursors(d, int16_t(ch));
        SendPolarity(d, 16);
        CW::Set(Ctl::ImgMuteG, 16, CW::Prop::Picture, CW::Get(Ctl::ImgMuteG, ch, CW::Prop::Picture));
        SliderFromIndex(Ctl::Slider1, 18, P(d, PF::OutputGain + o));
        SendGain(d, 18);
        ShowGroupGain(d, int16_t(ch));
        ShowXoverMode(d, int16_t(ch), P(d, PF::XoverMode + o));
        ModPresetChannel::ShowChannelPresetName(d, int16_t(ch));
    }
    // Applied after the controls are filled, as the locks decide which frames stay usable or
    // visible.
    ShowBlockLocks(d, int16_t(ch));
    Align(d);
}

// ---------------------------------------------------------------- meter scales and units

int ModelProcedure(int model)
{
    // Models 38 and 39 share the procedure of 32, and 0 means that there is none. Callers must
    // test for 0 before using the result.
    switch (model) {
    case 32: case 38: case 39: return 32;
    case 33: case 34: case 35: case 36: case 37: case 40: case 41: return model;
    default: return 0;
    }
}

void ShowLevelMeterScale(int16_t d)
{
    if (!ParamDeps::ValidSlot(d))
        return;
    // Bit 0 of AmpGain picks the scale for all eight level meters, whatever the model.
    const int v = Bit(P(d, PF::AmpGain), 0);
    for (int i = 0; i < 8; ++i)
        CW::Set(Ctl::UCMeterLevel, i, Prop::LabelScale, v);
    const int procedure = ModelProcedure(ParamDeps::Model(d));
    if (procedure)
        SetLevelMeterScale(procedure, d);
}

void ShowMeterForAmpGain(int16_t d)
{
    const int model = ParamDeps::Model(d);
    if (model < 32 || model > 41)
        return;
    const int v = Bit(P(d, PF::AmpGain), 0);
    for (int i = 0; i < 8; ++i)
        CW::Set(Ctl::UCMeterLevel, i, Prop::LabelScale, v);
    // The channel meter is updated here only while an input page is open. It takes the scale
    // together with the device and the channel.
    if (Page(d) >= 0 && Page(d) < 8)
        CW::Set(Ctl::UCMeterChannel, 0, Prop::LabelScale, QVariantList{v, d, Page(d)});
}

void SetLevelMeterScaleByModel(int16_t d)
{
    if (!ParamDeps::SyncAllowed(d))
        return;
    const int procedure = ModelProcedure(ParamDeps::Model(d));
    if (procedure)
        SetLevelMeterScale(procedure, d);
}

void ShowThresholdUnitsByModel(int16_t d)
{
    // Threshold units exist for outputs only, so pages outside 8..15 are left alone.
    if (!ParamDeps::SyncAllowed(d) || Page(d) < 8 || Page(d) > 15)
        return;
    const int procedure = ModelProcedure(ParamDeps::Model(d));
    if (procedure)
        ShowThresholdUnits(procedure, d, Page(d));
}

// ---------------------------------------------------------------- locks

void ShowBlockLocks(int16_t device, int16_t channel)
{
    if (!ParamDeps::ValidSlot(device) || channel < 0 || channel > 15)
        return;
    // Function 11 is no block of its own: when locked, it turns the other locked blocks from
    // greyed out to covered.
    const bool notShow = ParamDeps::FunctionLocked(device, 11);
    if (channel < 8) {
        ApplyRule({Ctl::FrameParam, 10, 10, 10}, BlockState(device, 10, notShow));
        // Delay, gain and polarity of an input are never locked.
        for (int cover : {4, 5, 55})
            CW::SetVisible(Ctl::FrameParamCover, cover, false);
        // Inputs and outputs share these frames, so an output's lock may have left them disabled;
        // they are enabled again for the input.
        CW::SetEnabled(Ctl::FrameDly, 0, true);
        CW::SetEnabled(Ctl::FrameGain, 18, true);
        CW::SetEnabled(Ctl::FrameParam, 20, true);
        for (int lock : {4, 5, 55})
            CW::SetVisible(Ctl::ImageLock, lock, false);
        return;
    }
    const Lock limiter = BlockState(device, 0, notShow);
    ApplyRule({Ctl::FrameLim, 0, 0, 0}, limiter);
    QVariantList strip;
    // A missing HF limiter turns both flags off before the lock state counts. Otherwise the strip
    // follows the limiter's lock, free, locked or hidden.
    if (!ParamDeps::HfLimiterAvailable(device))
        strip = {false, false};
    else if (limiter == Lock::Free)
        strip = {true, true};
    else if (limiter == Lock::Locked)
        strip = {true, false};
    else
        strip = {false, true};
    CW::Set(Ctl::UCHLim, 0, Prop::Locked, strip);
    ApplyRule({Ctl::FrameCmp, 1, 1, 1}, BlockState(device, 1, notShow));
    ApplyRule({Ctl::FrameHpLp, 2, 2, 2}, BlockState(device, 2, notShow));
    ApplyRule({Ctl::FrameEq, 1, 3, 3}, BlockState(device, 3, notShow));
    ApplyRule({Ctl::FrameDly, 0, 4, 4}, BlockState(device, 4, notShow));
    // One lock, function 5, governs two frames: the gain strip and the frame with index 20.
    const Lock gain = BlockState(device, 5, notShow);
    ApplyRule({Ctl::FrameGain, 18, 5, 5}, gain);
    ApplyRule({Ctl::FrameParam, 20, 55, 55}, gain);
    // The output FIR lives in the crossover block: its cover is the crossover's.
    if (BlockState(device, 7, notShow) == Lock::Hidden) {
        CW::SetVisible(Ctl::FrameParamCover, 2, true);
        CW::BringToFront(Ctl::FrameParamCover, 2);
    } else {
        CW::SetVisible(Ctl::FrameParamCover, 2, false);
    }
}

void ShowGainPageLocks(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const bool notShow = ParamDeps::FunctionLocked(device, 11);
    // Function 15 hides the outputs altogether, with or without function 11. A gain lock hides
    // them only together with function 11 and otherwise just disables the strip.
    const bool allOutputs = ParamDeps::FunctionLocked(device, 15);
    const bool gain = ParamDeps::FunctionLocked(device, 5);
    const int n = OutputCount(device);
    for (int i = 0; i < n; ++i) {
        if (!ParamDeps::AdminAccess(device) && (allOutputs || (gain && notShow))) {
            CW::SetVisible(Ctl::FrameParamCover5, i, true);
            CW::BringToFront(Ctl::FrameParamCover5, i);
            // The strip is made invisible as well as covered; the other two branches make it
            // visible again.
            CW::SetVisible(Ctl::FrameGain, 8 + i, false);
            CW::SetEnabled(Ctl::FrameGain, 8 + i, false);
        } else if (!ParamDeps::AdminAccess(device) && gain) {
            CW::SetVisible(Ctl::FrameParamCover5, i, false);
            CW::SetVisible(Ctl::FrameGain, 8 + i, true);
            CW::SetEnabled(Ctl::FrameGain, 8 + i, false);
            CW::SetVisible(Ctl::ImageLock5, i, true);
        } else {
            CW::SetVisible(Ctl::FrameParamCover5, i, false);
            CW::SetEnabled(Ctl::FrameGain, 8 + i, true);
            CW::SetVisible(Ctl::FrameGain, 8 + i, true);
            CW::SetVisible(Ctl::ImageLock5, i, false);
        }
    }
    // Strips beyond the model's output count get no lock, so a cover left from another device is
    // removed.
    for (int i = n; i < 8; ++i)
        CW::SetVisible(Ctl::FrameParamCover5, i, false);
}

void ShowParamPageLocks(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    // The parameter page has a single lockable block, function 6, with the same hide rule.
    ApplyRule({Ctl::FrameParam, 15, 6, 6}, BlockState(device, 6, ParamDeps::FunctionLocked(device, 11)));
}

void ShowLockState(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    const bool loggedIn = ParamDeps::AdminLoggedIn(device) == 1;
    // The GUI lock works against users who are not logged in as admin; a login lifts it at once
    // without changing the stored byte.
    const bool guiLocked = I(device, PF::GuiLock) == 1 && !loggedIn;
    CW::SetEnabled(Ctl::Frame1, 0, !guiLocked);
    // The channel preset buttons go with the program file buttons: a preset loaded while the
    // lock holds would write the output's whole settings to the amplifier.
    for (int k : {0, 1, 2, 3, 7, 8, 12, 13, 14, 16, 17, 18})
        CW::SetEnabled(Ctl::ImageBtn, k, !guiLocked);
    CW::SetCaption(Ctl::LblBtn, 4, QStringLiteral("GUI"));
    CW::Set(Ctl::LblBtn, 4, CW::Prop::ForeColor, guiLocked ? 0x0080FF : 0xC0C0C0);

    const bool admin = ParamDeps::AdminAccess(device);
    // Uses AdminAccess, while the GUI lock above looks at the login itself.
    const bool outputsHidden = !admin && ParamDeps::FunctionLocked(device, 15);
    CW::Set(Ctl::UCBtnPage1, 0, Prop::LockedOut, QVariantList{!outputsHidden, true});
    // An output page that is open when the outputs become hidden must be left, or its controls
    // would stay in reach.
    if (outputsHidden && Page(device) >= 8 && Page(device) <= 15)
        SelectRoutingPage(device);
    for (int i = 0; i < OutputCount(device); ++i)
        CW::Set(Ctl::UCBlockOut, i, Prop::ShowLock, QVariantList{!outputsHidden, true});
    CW::SetVisible(Ctl::Label9, 0, !outputsHidden);
    CW::SetEnabled(Ctl::ImageBtn, 4, !admin);

    // Read after the possible switch to the routing page, so that the locks fit the page now open.
    const int page = Page(device);
    if (page >= 0 && page <= 15)
        ShowBlockLocks(device, int16_t(page));
    else if (page == 16)
        ShowGainPageLocks(device);
    else if (page == 17)
        ShowParamPageLocks(device);

    // Tests the login instead of AdminAccess and covers pages above 15 too, so the gain and
    // parameter pages are also left while function 15 is locked.
    if (!loggedIn && ParamDeps::FunctionLocked(device, 15) && Page(device) > 7)
        SelectRoutingPage(device);

    // The page is asked for again because the step above may have changed it. Only channel pages
    // have a plot and cursors to refresh.
    if (Page(device) >= 0 && Page(device) <= 15) {
        ModGraph::RefreshChannelPlot(device, Page(device));
        ShowPeqCursorPositions(device, Page(device));
    }
}

} // namespace ModFunc
