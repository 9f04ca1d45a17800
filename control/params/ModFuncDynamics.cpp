/*
 * Keeps the dynamics settings of a channel in step between the page's sliders, the parameter image
 * behind P and the device. Channel codes 0 to 7 are inputs, 8 to 15 outputs. For the compressor
 * and the peak limiter, Send reads the sliders into the image before the block goes out; the HF
 * limiter and loudness filter are sent from the image as it stands. The Linked functions copy
 * image bytes, so the source channel must be stored first. Sync takes over differing bytes from
 * ParamDeps::CP and redraws only if the page shows the channel.
 */
#include "control/params/ModFuncDynamics.h"

#include "amp/ModelTable.h"
#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ModFuncPages.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ModFuncState.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"

namespace ModFunc {

namespace {

// ---- Compressor: six settings per channel; slot k of a side (0 threshold, 1 ratio, 2 knee,
// 3 release, 4 attack, 5 make-up) is slider 6 x side + k.
constexpr int InputCmp[6] = {PF::InputCmpThreshold, PF::InputCmpRatio, PF::InputCmpKnee,
                             PF::InputCmpRelease, PF::InputCmpAttack, PF::InputCmpMakeup};
constexpr int OutputCmp[6] = {PF::OutputCmpThreshold, PF::OutputCmpRatio, PF::OutputCmpKnee,
                              PF::OutputCmpRelease, PF::OutputCmpAttack, PF::OutputCmpMakeup};
const int* CmpOffsets(int side) { return side == 0 ? InputCmp : OutputCmp; }

// The sliders run upside down: the maximum is index 0 and value 1 the highest index. With a
// maximum of 151, value 151 gives 0 and value 1 gives 150. Code that sets a slider from a stored
// byte must subtract from the maximum in the same way.
int CmpIndex(int slot) { return CW::Max(Ctl::SliderCmp, slot) - CW::Value(Ctl::SliderCmp, slot); }

// Maps value 1 to top 390 and the slider's maximum to 390 + 1970 = 2360, so a higher index puts
// the knob higher. The maximum must be above 1, as the divisor is maximum - 1.
void PlaceCmpKnob(int slot)
{
    const int v = CW::Value(Ctl::SliderCmp, slot);
    CW::Set(Ctl::CmpSl, slot, CW::Prop::Top, Twips(double(v - 1) / (CW::Max(Ctl::SliderCmp, slot) - 1) * 1970 + 390));
}

void SetCmpText(int slot, const QString& text) { CW::SetText(Ctl::CmpText, slot, text); }

// Texts of the ratio, knee, release, attack and make-up columns of a side.
void CmpTexts(int side)
{
    const int base = 6 * side;
    // The ratio byte holds the index without this offset of two: index 0 shows as 2:1 and index 8
    // as 10:1.
    SetCmpText(base + 1, QString::number(CmpIndex(base + 1) + 2) + QStringLiteral(":1"));
    SetCmpText(base + 2, QString::number(CmpIndex(base + 2)));
    SetCmpText(base + 3, ParamLists::CompressorReleaseText(CmpIndex(base + 3)));
    SetCmpText(base + 4, ParamLists::CompressorAttackText(CmpIndex(base + 4)));
    // Make-up counts in tenths, so index 35 shows as 3.5.
    SetCmpText(base + 5, ModCountry::FormatNumber(CmpIndex(base + 5) / 10.0, 1));
}

// Five steps per unit from -16: index 0 gives -16, 150 gives 14 and 180 gives 20, the ends of the
// two ranges that ShowCompressorForAmpGain sets.
QString InputThresholdText(int slider0Index) { return ModCountry::FormatNumber(slider0Index / 5.0 - 16, 1); }

// The argument is the stored flag, bit 7 of the release byte, where 1 means off; the button's
// status is its inverse.
void CmpButton(int side, int off)
{
    CW::SetStatus(Ctl::UCBtnCmpEn, side, 1 - off, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
}

// Levels in an output unit: volts and small watts to two decimals, dBu on a 0.2 grid.
constexpr int UnitDecimals = 2;

// ---- Limiter
bool HasDualBand(int o) { return o >= 0 && o < PF::DualBandOutputs; }
// Outputs without dual-band fields report 0, so callers need no range check before asking.
int DualBit(int16_t device, int o) { return HasDualBand(o) ? Bit(P(device, PF::DualBandBits), o) : 0; }
int LimIndex(int item) { return CW::Max(Ctl::SliderLim, item) - CW::Value(Ctl::SliderLim, item); }

// ---- Loudness filter: the seven bytes of input c (the fields of command 34).
constexpr int DlfFields[7] = {PF::DlfLowBoost, PF::DlfHighBoost, PF::DlfTimeCopy, PF::DlfTime,
                              PF::DlfThreshold, PF::DlfLowFreq, PF::DlfHighFreq};
bool HasLoudness(int c) { return c >= 0 && c < PF::DlfChannels; }

} // namespace

// ---------------------------------------------------------------- threshold units

int OutputThresholdBase(int model)
{
    // A model without an output scale gets base 0, so its thresholds count from 0 dBu.
    ModCommon::OutputLevelScale scale{};
    return ModCommon::OutputLevelScaleOf(model, scale) ? scale.baseDbu : 0;
}

// Takes dBu and must choose the same unit as OutputUnitCaption, or the number would stand beside
// the wrong caption. The drives counted as line show volts under unit codes 3 and 5; drive 5
// matches no branch and stays in dBu. A unit code other than 2, 3 or 5 gives 0, with an empty
// caption.
double LevelInUnit(int16_t device, int16_t code, double level)
{
    const int drive = GetSpeakerDrive(device, int16_t(code - 8));
    const bool line = drive == 1 || drive == 2 || drive > 5;
    switch (ParamDeps::OutputUnitCode()) {
    case 2:
        return ParamDeps::DbuToVolt(level);
    case 3:
        if (line)
            return ParamDeps::DbuToVolt(level);
        // The second argument is the reciprocal of the load in the caption: 0.125 goes with [W@8],
        // 0.25 with [W@4] and 0.5 with [W@2].
        if (drive == 0)
            return ParamDeps::DbuToWatt(level, 0.125);
        if (drive == 3)
            return ParamDeps::DbuToWatt(level, 0.25);
        if (drive == 4)
            return ParamDeps::DbuToWatt(level, 0.5);
        return level;
    case 5:
        return line ? ParamDeps::DbuToVolt(level) : level;
    default:
        return 0;
    }
}

// Mirrors the branches of LevelInUnit; a new drive or unit code has to be added to both.
QString OutputUnitCaption(int16_t device, int16_t code)
{
    const int drive = GetSpeakerDrive(device, int16_t(code - 8));
    const bool line = drive == 1 || drive == 2 || drive > 5;
    switch (ParamDeps::OutputUnitCode()) {
    case 2:
        return QStringLiteral("[Vrms]");
    case 3:
        if (line)
            return QStringLiteral("[Vrms]");
        if (drive == 0)
            return QStringLiteral("[W@8]");
        if (drive == 3)
            return QStringLiteral("[W@4]");
        if (drive == 4)
            return QStringLiteral("[W@2]");
        return QStringLiteral("[dBu]");
    case 5:
        return line ? QStringLiteral("[Vrms]") : QStringLiteral("[dBu]");
    default:
        return {};
    }
}

void ShowCompressorThreshold(int16_t device, int16_t code)
{
    if (ModelTable::IsAmplifierModel(ParamDeps::Model(device)))
        ShowCompressorThresholdUnits(device, code);
}

// Takes the threshold from slider 6, not from the image, so the slider must already stand at this
// channel's value.
void ShowCompressorThresholdUnits(int16_t device, int16_t code)
{
    if (!IsOutput(code))
        return;
    // Steps of 0.2 dBu above the model's base: index 50 with a base of 0 gives 10 dBu.
    const double level = CmpIndex(6) / 5.0 + OutputThresholdBase(ParamDeps::Model(device));
    SetCmpText(6, ModCountry::FormatNumber(LevelInUnit(device, code, level), UnitDecimals));
    CW::SetCaption(Ctl::LabelCmpPar, 9, QStringLiteral("Thr"));
    CW::SetCaption(Ctl::LabelCmpPar, 16, OutputUnitCaption(device, code));
}

// ---------------------------------------------------------------- compressor

void SendCompressor(int16_t device, int16_t code)
{
    // The sliders supply the six values, but the off flag has no slider and comes from the image.
    // A switch therefore has to change bit 7 of the release byte before calling this.
    if (code < 0 || code > 15 || !ParamDeps::ValidSlot(device))
        return;
    if (code < 8) {
        const int c = code;
        const int off = Bit(P(device, PF::InputCmpRelease + c), 7);
        const bool gainBit = Bit(P(device, PF::AmpGain), 0) == 1;
        if (ModelTable::IsAmplifierModel(ParamDeps::Model(device))) {
            // With the gain bit clear the range ends at byte 165, so a higher threshold shows OFF
            // whatever bit 7 of the release byte says.
            if (!gainBit && P(device, PF::InputCmpThreshold + c) >= 166)
                CW::SetStatus(Ctl::UCBtnCmpEn, 0, 0, QStringLiteral("OFF"));
            else
                CmpButton(0, off);
        }
        SetCmpText(0, InputThresholdText(CmpIndex(0)));
        CmpTexts(0);
        // A threshold above the range of the clear gain bit counts as "off" and is kept as stored.
        if (gainBit || P(device, PF::InputCmpThreshold + c) <= 165) {
            // Threshold bytes start at 15: index 150 is stored as 165. When a higher byte is kept,
            // the release byte is kept with it, while the other four fields still follow their
            // sliders.
            P(device, PF::InputCmpThreshold + c) = uint8_t(CmpIndex(0) + 15);
            // The flag shares the byte with the index: release index 20 with off set becomes 148.
            // Storing the index alone would clear the flag.
            P(device, PF::InputCmpRelease + c) = uint8_t(CmpIndex(3) + 128 * off);
        }
        P(device, PF::InputCmpRatio + c) = uint8_t(CmpIndex(1));
        P(device, PF::InputCmpKnee + c) = uint8_t(CmpIndex(2));
        P(device, PF::InputCmpAttack + c) = uint8_t(CmpIndex(4));
        P(device, PF::InputCmpMakeup + c) = uint8_t(CmpIndex(5));
        for (int slot = 0; slot < 6; ++slot)
            PlaceCmpKnob(slot);
    } else {
        const int o = code - 8;
        const int off = Bit(P(device, PF::OutputCmpRelease + o), 7);
        CmpButton(1, off);
        ShowCompressorThreshold(device, code);
        CmpTexts(1);
        P(device, PF::OutputCmpThreshold + o) = uint8_t(CmpIndex(6) + 15);
        P(device, PF::OutputCmpRatio + o) = uint8_t(CmpIndex(7));
        P(device, PF::OutputCmpKnee + o) = uint8_t(CmpIndex(8));
        P(device, PF::OutputCmpRelease + o) = uint8_t(CmpIndex(9) + 128 * off);
        P(device, PF::OutputCmpAttack + o) = uint8_t(CmpIndex(10));
        P(device, PF::OutputCmpMakeup + o) = uint8_t(CmpIndex(11));
        for (int slot = 6; slot < 12; ++slot)
            PlaceCmpKnob(slot);
    }
    SendCompressorOf(device, code);
}

// Reads no slider, so it also serves linked channels that the page does not show.
void SendCompressorOf(int16_t device, int16_t code)
{
    if (code < 0 || code > 15 || !ParamDeps::ValidSlot(device))
        return;
    SendBlock(device, BlockCommands::Compressor, code);
}

// The off flag travels in bit 7 of the release byte, so linked channels take over the source's
// switch along with its six values.
void SendCompressorLinked(int16_t device, int16_t code)
{
    if (code < 0 || code > 15 || !ParamDeps::ValidSlot(device))
        return;
    const int side = code < 8 ? 0 : 1;
    const int e = code & 7;
    const int* f = CmpOffsets(side);
    ForEachLinked(device, side, e, [&](int k) {
        const int target = side * 8 + k;
        // CmpExtra is indexed by the full channel code, the six fields by the index within the
        // side. For code 10, e is 2, and a linked k = 5 gives target 13.
        P(device, PF::CmpExtra + target) = P(device, PF::CmpExtra + code);
        for (int field = 0; field < 6; ++field)
            P(device, f[field] + k) = P(device, f[field] + e);
        SendCompressorOf(device, int16_t(target));
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncCompressorFromDevice(int16_t device, int16_t code)
{
    if (!ParamDeps::SyncAllowed(device) || SyncSide(device, code) < 0)
        return;
    const int side = code < 8 ? 0 : 1;
    const int x = code & 7;
    const int* f = CmpOffsets(side);
    // CmpExtra is compared along with the six fields, though no slider shows it. If TakeChanged
    // reports no difference, nothing is marked, redrawn or sent.
    if (!TakeChanged(device, {f[0] + x, f[1] + x, f[2] + x, f[3] + x, f[4] + x, f[5] + x, PF::CmpExtra + code}))
        return;
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, x);
    // The sliders belong to the channel on the page; loading another channel's bytes into them
    // would show and later store the wrong values.
    if (!ModDevice::ChannelPageShows(device, code))
        return;
    const int base = 6 * side;
    for (int field = 0; field < 6; ++field) {
        // Undoes the packing of SendCompressor: threshold byte 165 becomes index 150, and release
        // byte 148 becomes index 20 without its off flag.
        int index = P(device, f[field] + x);
        if (field == 0)
            index -= 15;
        else if (field == 3)
            index &= 127;
        CW::SetValue(Ctl::SliderCmp, base + field, CW::Max(Ctl::SliderCmp, base + field) - index);
    }
    // Has to follow the slider updates: it reads the sliders back into the image, so stale
    // positions would overwrite the bytes just taken over. It also redraws the texts and knobs.
    SendCompressor(device, code);
}

void ShowCompressorForAmpGain(int16_t device, int16_t c)
{
    if (c < 0 || c > 7 || !ParamDeps::ValidSlot(device))
        return;
    // A reference into the image, so raising a byte below 15 changes the stored value, though
    // nothing is sent here. Without it, threshold - 15 would turn negative and put the slider past
    // its maximum.
    uint8_t& threshold = P(device, PF::InputCmpThreshold + c);
    if (threshold < 15)
        threshold = 15;
    if (ModelTable::IsAmplifierModel(ParamDeps::Model(device))) {
        // The gain bit sets the range: 151 positions up to byte 165 when clear, 181 up to byte 195
        // when set. The maximum and the value must change together, because CmpIndex and
        // PlaceCmpKnob work from both.
        if (Bit(P(device, PF::AmpGain), 0) == 0) {
            if (CW::Max(Ctl::SliderCmp, 0) != 151)
                CW::SetMax(Ctl::SliderCmp, 0, 151);
            if (threshold <= 165) {
                CW::SetValue(Ctl::SliderCmp, 0, 151 - (threshold - 15));
            } else {
                // Parks the slider at index 150, the top of this range, and leaves the higher byte
                // in the image. Once the gain bit is set the byte shows again: 180 then gives
                // slider value 181 - 165 = 16.
                CW::SetValue(Ctl::SliderCmp, 0, 151 - 150);
                CW::SetStatus(Ctl::UCBtnCmpEn, 0, 0, QStringLiteral("OFF"));
            }
        } else {
            if (CW::Max(Ctl::SliderCmp, 0) != 181)
                CW::SetMax(Ctl::SliderCmp, 0, 181);
            CW::SetValue(Ctl::SliderCmp, 0, 181 - (threshold - 15));
            CmpButton(0, Bit(P(device, PF::InputCmpRelease + c), 7));
        }
        SetCmpText(0, InputThresholdText(CmpIndex(0)));
        PlaceCmpKnob(0);
        ShowMeterForAmpGain(device);
    }
    // Stands outside the amplifier test because the loudness strip's stored value includes the
    // gain bit for any model.
    ShowLoudnessFilter(device, c);
}

// ---------------------------------------------------------------- peak limiter

void ShowLimiterMode(int16_t device, int16_t mode)
{
    // A request for dual band falls back to full band on a device without it, so everything below
    // follows m and not mode.
    const int m = (ParamDeps::DualLimiterAvailable(device) && mode != 0) ? 1 : 0;
    // SendLimiter places the thumbs between these two limits. No thumb moves here, so after a
    // change of mode they keep their old positions until SendLimiter runs.
    LimiterThumbBottom = int16_t(m == 0 ? 2360 : 1770);
    LimiterThumbTop = 390;
    CW::Set(Ctl::FrameCmpPar, 16, CW::Prop::Left, 90);
    CW::Set(Ctl::LabelCmpPar, 19, CW::Prop::Top, 3090);
    CW::Set(Ctl::LabelCmpPar, 19, CW::Prop::Left, 90);
    CW::SetCaption(Ctl::LabelCmpPar, 19, QStringLiteral("Thr L"));
    CW::Set(Ctl::LabelCmpPar, 18, CW::Prop::Top, 3300);
    CW::Set(Ctl::LabelCmpPar, 18, CW::Prop::Left, 90);
    CW::SetVisible(Ctl::FrameCmpPar, 16, m != 0);
    for (int i = 0; i < 3; ++i) {
        // Full band puts the three columns at 90, 1170 and 2250. Dual band moves them to 840, 1590
        // and 2340, which leaves 90 free for the low-band threshold in frame 16.
        const int left = m == 0 ? 90 + 1080 * i : 90 + 750 * (i + 1);
        CW::Set(Ctl::FrameCmpPar, 12 + i, CW::Prop::Height, m == 0 ? 2775 : 2205);
        CW::Set(Ctl::FrameCmpPar, 12 + i, CW::Prop::Left, left);
        CW::Set(Ctl::FrameCmpPar, 12 + i, CW::Prop::Top, 840);
        CW::Set(Ctl::FrameCmpPar, 12 + i, CW::Prop::Width, 675);
        CW::Set(Ctl::ImgLimBack, i, CW::Prop::Picture, m == 0 ? QStringLiteral("ImgCmpbase0") : QStringLiteral("ImgCmpbase1"));
        CW::Set(Ctl::LabelCmpPar, 6 + i, CW::Prop::Top, m == 0 ? 3720 : 3090);
        CW::Set(Ctl::LabelCmpPar, 6 + i, CW::Prop::Left, left);
    }
    CW::SetCaption(Ctl::LabelCmpPar, 6, m == 0 ? QStringLiteral("Thr") : QStringLiteral("Thr H"));
    CW::Set(Ctl::LabelCmpPar, 17, CW::Prop::Top, m == 0 ? 3930 : 3300);
    // Reads back the position the loop gave frame 12, so it has to come after the loop.
    CW::Set(Ctl::LabelCmpPar, 17, CW::Prop::Left, CW::Get(Ctl::FrameCmpPar, 12, CW::Prop::Left));
    CW::SetStatus(Ctl::UCBtnLimMode, 0, m == 0 ? 1 : 0, QStringLiteral("FULL BAND"));
    CW::SetStatus(Ctl::UCBtnLimMode, 1, m == 1 ? 1 : 0, QStringLiteral("DUAL BAND"));
    CW::SetVisible(Ctl::UCTextSplitFreq, 0, m != 0);
    CW::SetVisible(Ctl::LabelCmpPar, 20, m != 0);
    CW::Set(Ctl::LabelCmpPar, 20, CW::Prop::Left, 90);
    if (CW::Has(Ctl::UCTextSplitFreq, 0, CW::Prop::Top) && CW::Has(Ctl::UCTextSplitFreq, 0, CW::Prop::Height) &&
        CW::Has(Ctl::LabelCmpPar, 20, CW::Prop::Height)) {
        // Centres the label on the split frequency box: a box at 1000 with height 300 and a label
        // of height 200 give 1000 + 150 - 100 = 1050.
        const int top = CW::Get(Ctl::UCTextSplitFreq, 0, CW::Prop::Top).toInt() +
                        CW::Get(Ctl::UCTextSplitFreq, 0, CW::Prop::Height).toInt() / 2 -
                        CW::Get(Ctl::LabelCmpPar, 20, CW::Prop::Height).toInt() / 2;
        CW::Set(Ctl::LabelCmpPar, 20, CW::Prop::Top, top);
    }
}

void ShowLimiterThreshold(int16_t device, int16_t code, int16_t item)
{
    if (ModelTable::IsAmplifierModel(ParamDeps::Model(device)))
        ShowLimiterThresholdUnits(device, code, item);
}

void ShowLimiterThresholdUnits(int16_t device, int16_t code, int16_t item)
{
    // Item 0 is the threshold and item 3 the low-band threshold; items 1 and 2 are release and
    // attack, which have no level unit.
    if (!IsOutput(code) || (item != 0 && item != 3))
        return;
    const double level = LimIndex(item) / 5.0 + OutputThresholdBase(ParamDeps::Model(device));
    CW::SetText(Ctl::LimText, item, ModCountry::FormatNumber(LevelInUnit(device, code, level), UnitDecimals));
    // Follows the stored dual-band bit of this output, not the layout ShowLimiterMode last set.
    CW::SetCaption(Ctl::LabelCmpPar, 6, DualBit(device, code - 8) ? QStringLiteral("Thr H") : QStringLiteral("Thr"));
    const QString unit = OutputUnitCaption(device, code);
    CW::SetCaption(Ctl::LabelCmpPar, 17, unit);
    CW::SetCaption(Ctl::LabelCmpPar, 18, unit);
}

void SendLimiter(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    // As with the compressor, the flag comes from the image and is packed back into the release
    // byte below, so a switch must store it first.
    const int off = Bit(P(device, PF::LimRelease + o), 7);
    CW::SetStatus(Ctl::UCBtnLimEn, 0, 1 - off, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
    ShowLimiterThreshold(device, code, 0);
    CW::SetText(Ctl::LimText, 1, ParamLists::LimiterReleaseText(LimIndex(1)));
    CW::SetText(Ctl::LimText, 2, ParamLists::LimiterAttackText(LimIndex(2)));
    ShowLimiterThreshold(device, code, 3);
    // Value 1 lands on LimiterThumbTop and the maximum on LimiterThumbBottom, so ShowLimiterMode
    // has to set the limits for the current layout beforehand.
    for (int i = 0; i < 4; ++i) {
        const int v = CW::Value(Ctl::SliderLim, i);
        CW::Set(Ctl::LimSl, i, CW::Prop::Top,
                Twips(LimiterThumbTop + double(v - 1) / (CW::Max(Ctl::SliderLim, i) - 1) *
                                            (LimiterThumbBottom - LimiterThumbTop)));
    }
    P(device, PF::LimThreshold + o) = uint8_t(LimIndex(0) + 15);
    P(device, PF::LimRelease + o) = uint8_t(LimIndex(1) + 128 * off);
    P(device, PF::LimAttack + o) = uint8_t(LimIndex(2));
    // The dual-band fields exist for outputs 1 to 4 only; past them lie other outputs' bytes.
    if (HasDualBand(o)) {
        P(device, PF::LowBandThreshold + o) = uint8_t(LimIndex(3) + 15);
        // Comes from the image and not from the text box, so an edited frequency must be stored
        // before this call. Bytes 3 and 232 give 3 x 256 + 232 = 1000.
        int f = P(device, PF::SplitFreqHigh + o) * 256 + P(device, PF::SplitFreqLow + o);
        const int stored = f;
        // Zero is tested first because it stands for the default of 1000; the range check alone
        // would turn it into 20. Other values are held within 20 to 20000, so 15 becomes 20.
        if (f == 0)
            f = 1000;
        else if (f < 20)
            f = 20;
        else if (f > 20000)
            f = 20000;
        // The corrected value goes back into the image so that the block sent below carries the
        // number shown.
        if (f != stored) {
            P(device, PF::SplitFreqHigh + o) = uint8_t(f >> 8);
            P(device, PF::SplitFreqLow + o) = uint8_t(f);
        }
        CW::SetCaption(Ctl::UCTextSplitFreq, 0, QString::number(f));
    }
    SendLimiterOf(device, code);
}

void SendLimiterOf(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    // The dual-band bytes go only to firmware that has the dual-band limiter.
    SendBlock(device, BlockCommands::Limiter, code, {.extension = ParamDeps::DualLimiterAvailable(device)});
}

void SendLimiterLinked(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    ForEachLinked(device, 1, o, [&](int k) {
        for (int offset : {PF::LimThreshold, PF::LimRelease, PF::LimAttack})
            P(device, offset + k) = P(device, offset + o);
        // Both ends need the dual-band fields. From o = 1 to k = 5 only the three full-band bytes
        // go over, since index 5 would write into other outputs' bytes.
        if (HasDualBand(o) && HasDualBand(k)) {
            SetBit(P(device, PF::DualBandBits), k, Bit(P(device, PF::DualBandBits), o));
            for (int offset : {PF::LowBandThreshold, PF::SplitFreqHigh, PF::SplitFreqLow})
                P(device, offset + k) = P(device, offset + o);
        }
        SendLimiterOf(device, int16_t(8 + k));
        ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncLimiterFromDevice(int16_t device, int16_t code)
{
    if (!ParamDeps::SyncAllowed(device) || !IsOutput(code))
        return;
    const int o = code - 8;
    std::vector<int> offsets{PF::LimAttack + o, PF::LimRelease + o, PF::LimThreshold + o};
    if (HasDualBand(o))
        offsets.insert(offsets.end(), {PF::SplitFreqLow + o, PF::SplitFreqHigh + o, PF::LowBandThreshold + o});
    // The outputs' mode bits share one byte, so only this output's bit is compared and later
    // copied. Taking the whole byte would switch the others without marking their presets, and
    // their own sync would then see no difference.
    bool changed = HasDualBand(o) && Bit(P(device, PF::DualBandBits), o) != Bit(ParamDeps::CP(PF::DualBandBits), o);
    for (int offset : offsets)
        changed = changed || P(device, offset) != ParamDeps::CP(offset);
    if (!changed)
        return;
    for (int offset : offsets)
        P(device, offset) = ParamDeps::CP(offset);
    if (HasDualBand(o))
        SetBit(P(device, PF::DualBandBits), o, Bit(ParamDeps::CP(PF::DualBandBits), o));
    ParamDeps::MarkPresetChanged(device, o);
    if (!ModDevice::ChannelPageShows(device, code))
        return;
    // The sliders take the new bytes before SendLimiter runs, because it stores the slider
    // positions back into the image.
    CW::SetValue(Ctl::SliderLim, 0, CW::Max(Ctl::SliderLim, 0) - (P(device, PF::LimThreshold + o) - 15));
    CW::SetValue(Ctl::SliderLim, 1, CW::Max(Ctl::SliderLim, 1) - (P(device, PF::LimRelease + o) & 127));
    CW::SetValue(Ctl::SliderLim, 2, CW::Max(Ctl::SliderLim, 2) - P(device, PF::LimAttack + o));
    if (HasDualBand(o))
        CW::SetValue(Ctl::SliderLim, 3, CW::Max(Ctl::SliderLim, 3) - (P(device, PF::LowBandThreshold + o) - 15));
    // The split frequency has no slider; SendLimiter picks it up from the image, where it was
    // copied above.
    SendLimiter(device, code);
}

// ---------------------------------------------------------------- HF limiter

int HfLimiterBase(int model)
{
    // Offset between the stored threshold code and the strip's level; a model not listed has none.
    switch (model) {
    case 32: case 34: case 35: case 38: case 39: case 40: case 41: return 20;
    case 33: case 37: return 8;
    case 36: return 4;
    default: return 0;
    }
}

void ShowHfLimiter(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    const int r = P(device, PF::HfThresholdHigh + o) * 256 + P(device, PF::HfThresholdLow + o);
    // Codes below the model's base are held at 0: with base 8 for model 33, code 20 gives 12 and
    // code 5 gives 0.
    const int i = std::max(0, r - HfLimiterBase(ParamDeps::Model(device)));
    const int release = P(device, PF::HfRelease + o);
    // Release bytes other than 24 and 7 have no mode of their own and show as mode 0.
    const int mode = release == 24 ? 1 : release == 7 ? 2 : 0;
    // The strip shows its level in the output's unit, so what it draws depends on the output, its
    // drive, the chosen unit and the model as much as on the code: all of them are in the stored
    // value, and a change of any one redraws it.
    CW::Set(Ctl::UCHLim, 0, Prop::Upload,
            QVariantList{i, mode, device, code, GetSpeakerDrive(device, int16_t(o)), ParamDeps::OutputUnitCode(),
                         ParamDeps::Model(device)});
}

void SendHfLimiter(int16_t device, int16_t code)
{
    // Since availability is checked here, a linked copy on a device without the HF limiter still
    // updates the image and marks the presets; just the sending is left out.
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device) || !ParamDeps::HfLimiterAvailable(device))
        return;
    SendBlock(device, BlockCommands::HfLimiter, code);
}

void SendHfLimiterLinked(int16_t device, int16_t code)
{
    if (!IsOutput(code) || !ParamDeps::ValidSlot(device))
        return;
    const int o = code - 8;
    ForEachLinked(device, 1, o, [&](int k) {
        for (int offset : {PF::HfThresholdHigh, PF::HfThresholdLow, PF::HfRelease})
            P(device, offset + k) = P(device, offset + o);
        SendHfLimiter(device, int16_t(8 + k));
        ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncHfLimiterFromDevice(int16_t device, int16_t code)
{
    if (!ParamDeps::SyncAllowed(device) || !IsOutput(code))
        return;
    const int o = code - 8;
    if (!TakeChanged(device, {PF::HfThresholdLow + o, PF::HfThresholdHigh + o, PF::HfRelease + o}))
        return;
    ParamDeps::MarkPresetChanged(device, o);
    // No slider holds these values, so the strip is redrawn from the image and, unlike the
    // compressor and peak limiter, nothing is sent back.
    if (ModDevice::ChannelPageShows(device, code))
        ShowHfLimiter(device, code);
}

// ---------------------------------------------------------------- loudness filter

void ShowLoudnessFilter(int16_t device, int16_t c)
{
    if (!HasLoudness(c) || !ParamDeps::ValidSlot(device))
        return;
    // The strip's threshold range reads the device's amp gain: it and the device are in the
    // stored value too, so that a change of the gain redraws the strip.
    CW::Set(Ctl::UCInpDLF, 0, Prop::Upload,
            QVariantList{P(device, PF::DlfLowBoost + c), P(device, PF::DlfHighBoost + c), P(device, PF::DlfTime + c),
                         P(device, PF::DlfThreshold + c), P(device, PF::DlfLowFreq + c),
                         P(device, PF::DlfHighFreq + c), device, Bit(P(device, PF::AmpGain), 0)});
}

void SendLoudnessFilter(int16_t device, int16_t c)
{
    // Inputs E to H have no loudness filter; past input D the fields hold other inputs' bytes.
    if (!HasLoudness(c) || !ParamDeps::ValidSlot(device))
        return;
    SendBlock(device, BlockCommands::Loudness, c);
}

void SendLoudnessFilterLinked(int16_t device, int16_t c)
{
    if (!HasLoudness(c) || !ParamDeps::ValidSlot(device))
        return;
    ForEachLinked(device, 0, c, [&](int k) {
        // Leaves just this linked input; the remaining ones still get their turn. A link from c =
        // 1 to k = 5 copies nothing.
        if (!HasLoudness(k))
            return;
        // Copies DlfTimeCopy as well, although ShowLoudnessFilter does not pass it to the strip.
        for (int offset : DlfFields)
            P(device, offset + k) = P(device, offset + c);
        SendLoudnessFilter(device, int16_t(k));
    });
}

void SyncLoudnessFilterFromDevice(int16_t device, int16_t c)
{
    // Bounded by the device's input count and not by HasLoudness, so that the boost bytes of
    // inputs E to H are taken over too.
    if (!ParamDeps::SyncAllowed(device) || c < 0 || c >= InputCount(device))
        return;
    // Inputs E to H have only the two boost bytes; the other five fields stop at input D.
    const int fields = HasLoudness(c) ? 7 : 2;
    bool changed = false;
    // Relies on the two boosts being the first entries of DlfFields. If the array were reordered,
    // inputs E to H would compare and copy bytes that belong to other inputs.
    for (int k = 0; k < fields; ++k)
        changed = changed || P(device, DlfFields[k] + c) != ParamDeps::CP(DlfFields[k] + c);
    if (!changed)
        return;
    for (int k = 0; k < fields; ++k)
        P(device, DlfFields[k] + c) = ParamDeps::CP(DlfFields[k] + c);
    // For inputs E to H this draws nothing, as ShowLoudnessFilter returns at its own range check.
    if (ModDevice::ChannelPageShows(device, c))
        ShowLoudnessFilter(device, c);
}

} // namespace ModFunc
