/*
 * Handles the compressor and peak limiter controls of the shown channel: enable buttons, sliders,
 * typed values and dragged knobs. Most edits end as a slider position, which runs backwards (code
 * = maximum - position), while the on/off bits, band mode, split frequency and input threshold are
 * written straight into the parameter image. Each accepted edit then sends the block for the
 * channel. Typed text that is no number is reported and its field redrawn from the image. Both
 * blocks share KnobDrag for the drag in progress.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/app/OptionLists.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- compressor

namespace {

// Controls 0..5 belong to inputs and 6..11 to outputs, so control 7 is refused while channel 3 is
// shown. Index modulo 6 then names the same value on either side.
bool CompressorIndexFits(int index)
{
    const int ch = Channel();
    return index >= 0 && index <= 11 && ch >= 0 && ch <= 15 && (index < 6) == (ch < 8);
}

// An input's threshold above +14 dBu is kept while the amplifier's input range is the low one;
// any edit then stores the slider's threshold and takes the on/off state from the button.
void StoreCmpThreshold(int index)
{
    const int ch = Channel();
    if (index >= 6 || ch < 0 || ch > 7)
        return;
    uint8_t& threshold = P(PF::InputCmpThreshold + ch);
    if ((P(PF::AmpGain) & 1) == 0 && threshold > 165) {
        const bool on = CW::Get(Ctl::UCBtnCmpEn, 0, Prop::Status).toInt() != 0;
        uint8_t& release = P(PF::InputCmpRelease + ch);
        // Bit 7 of the release byte set means off; the low seven bits hold the release and are
        // kept.
        release = uint8_t((release & 127) | (on ? 0 : 128));
    }
    // The slider runs backwards and the byte starts at 15: with a maximum of 180, position 30
    // gives 165.
    threshold = uint8_t(CW::Max(Ctl::SliderCmp, 0) - CW::Value(Ctl::SliderCmp, 0) + 15);
}

void SendCompressorOfChannel() { SendShownChannel(ModFunc::SendCompressor, ModFunc::SendCompressorLinked); }

// Code 0 lies at the slider's maximum, and higher codes at lower positions.
void SetCode(int index, int code) { CW::SetValue(Ctl::SliderCmp, index, CW::Max(Ctl::SliderCmp, index) - code); }

// An output threshold typed in the output unit (compressor and limiter): held to the model's grid
// (its top limit may be given), then its nearest point, into the slider.
void OutThresholdToSlider(double x, Ctl text, Ctl slider, int index, double topDbu = -1000)
{
    // The shown channel must be an output, which the callers have checked.
    const int o = Channel() - 8;
    const int unit = ModDevice::OutputUnit;
    const int drive = ModFunc::GetSpeakerDrive(Device(), int16_t(o));
    using namespace ModCommon;
    const bool hiZ = drive == 1 || drive == 2;
    int shown;
    // In watts the speaker drive picks the load; drives 1 and 2 fall through to volts and drive 5
    // to dBu. A unit other than 2, 3 or 5 leaves slider and text untouched.
    if (unit == 2)
        shown = UnitVolt;
    else if (unit == 3)
        shown = drive == 0 ? UnitWatt8 : drive == 3 ? UnitWatt4 : drive == 4 ? UnitWatt2 : drive == 5 ? UnitDbu : UnitVolt;
    else if (unit == 5)
        shown = hiZ ? UnitVolt : UnitDbu;
    else
        return;
    const int base = ModFunc::OutputThresholdBase(ModVar::DeviceConn[size_t(Device())].Model);
    const int max = CW::Max(slider, index);
    const double low = ModCommon::DbuToUnit(base, shown);
    // The limits are converted to the typed unit so that they compare directly with x. The grid
    // has five points per dB: a maximum of 181 puts the top 36 dB above the base. A topDbu of
    // -1000 means that no other top is given.
    const double high = ModCommon::DbuToUnit(topDbu > -1000 ? topDbu : base + (max - 1) / 5.0, shown);
    // The text is rewritten only when the value had to be held, so that it shows what was taken.
    if (x > high || x < low) {
        x = std::clamp(x, low, high);
        CW::SetText(text, index, ModCountry::FormatNumber(x));
    }
    CW::SetValue(slider, index, max - ModCommon::OutputLevelIndex(x, shown));
}

} // namespace

void CompressorEnableClicked(int side)
{
    const int ch = Channel();
    if (!Valid() || ch < 0 || ch > 15 || (side == 0) != (ch < 8))
        return;
    if (ch < 8) {
        uint8_t& threshold = P(PF::InputCmpThreshold + ch);
        uint8_t& release = P(PF::InputCmpRelease + ch);
        // With a kept high threshold in the low input range, a click takes the slider's threshold
        // and switches the compressor on instead of toggling it. Otherwise bit 7 of the release
        // byte flips: 0x85 (off) becomes 0x05 (on).
        if ((P(PF::AmpGain) & 1) == 0 && threshold > 165) {
            release &= 127;
            threshold = uint8_t(CW::Max(Ctl::SliderCmp, 0) - CW::Value(Ctl::SliderCmp, 0) + 15);
        } else {
            release ^= 0x80;
        }
    } else {
        P(PF::OutputCmpRelease + ch - 8) ^= 0x80;
    }
    SendCompressorOfChannel();
}

void CompressorSliderChanged(int index)
{
    // The flag is set while code moves the sliders itself, which must not count as an edit.
    if (CW::EventSuppressFlag || !Valid() || !CompressorIndexFits(index))
        return;
    StoreCmpThreshold(index);
    SendCompressorOfChannel();
}

void CompressorTextEntered(int index, const QString& text)
{
    if (!Valid() || !CompressorIndexFits(index))
        return;
    // The same six values serve inputs and outputs, so control 8 is treated as value 2.
    const int v = index % 6;
    double x = 0;
    QString typed = text.trimmed();
    if (v == 1) {
        // A ratio may be typed as shown, 4:1, or the other way round, 1:4.
        if (typed.startsWith(QLatin1String("1:")))
            typed = typed.mid(2);
        // What stands before the colon is the ratio: 4:1 gives 4, and 1:4 has already lost its
        // first part.
        typed = typed.section(QLatin1Char(':'), 0, 0);
    }
    if (!Number(typed, x)) {
        WrongValue(QStringLiteral("RMS Compressor"));
        const int16_t ch = Channel();
        // The send procedure of the block redraws every field from the image when nothing is
        // sent: the suppressed send writes the texts without a frame.
        const ModRxTx::SendScope quiet;
        ModFunc::SendCompressor(Device(), ch);
        return;
    }
    if (v == 1) {
        // The step is capped at 30, so larger ratios share the last one.
        SetCode(index, std::min(ModCommon::CmpStepIndex(x), 30));
        SendCompressorOfChannel();
        return;
    }
    // This still sees the old slider position; a new input threshold is therefore stored again
    // below, after the slider has moved.
    StoreCmpThreshold(index);
    switch (v) {
    case 0:
        if (index == 0) {
            // Bit 0 of AmpGain selects the input range: set, the threshold may reach +20 dBu,
            // clear, only +14.
            const double top = (P(PF::AmpGain) & 1) ? 20 : 14;
            if (x < -16 || x > top) {
                x = std::clamp(x, -16.0, top);
                CW::SetText(Ctl::CmpText, 0, ModCountry::FormatNumber(x));
            }
            SetCode(0, ModCommon::CmpThresholdIndex(x));
            P(PF::InputCmpThreshold + Channel()) =
                uint8_t(CW::Max(Ctl::SliderCmp, 0) - CW::Value(Ctl::SliderCmp, 0) + 15);
        } else {
            OutThresholdToSlider(x, Ctl::CmpText, Ctl::SliderCmp, 6);
        }
        break;
    case 2:
        // Whole steps from 0 to 100, halves going to the even number: 62.5 becomes 62.
        SetCode(index, int(ModCommon::RoundHalfEven(std::clamp(x, 0.0, 100.0))));
        break;
    case 3:
        SetCode(index, ModCommon::CmpTable29Index(x));
        break;
    case 4:
        SetCode(index, ModCommon::CmpTable50Index(Device(), x));
        break;
    case 5:
        SetCode(index, ModCommon::CmpTenthIndex(std::clamp(x, 0.0, 12.0)));
        break;
    }
    SendCompressorOfChannel();
}

void CompressorKnobDown(int index, double y)
{
    // The height of the press is kept as the reference for the moves that follow.
    KnobDrag = {true, y};
    CW::Set(Ctl::SliderCmp, index, Prop::Front, CW::Get(Ctl::SliderCmp, index, Prop::Front).toInt() + 1);
}

void CompressorKnobMove(int index, double y)
{
    // A move counts only after a press, and the control must still fit the shown channel.
    if (!KnobDrag.dragging || !Valid() || !CompressorIndexFits(index))
        return;
    CW::SetValue(Ctl::SliderCmp, index, DraggedPosition(Ctl::CmpSl, Ctl::SliderCmp, index, y, CompressorKnob));
    StoreCmpThreshold(index);
    SendCompressorOfChannel();
}

// ---------------------------------------------------------------- peak limiter

namespace {

// One bit per output. The range test comes first, so outputs without a band mode count as single
// band; o must not be negative.
bool DualBand(int o) { return o < PF::DualBandOutputs && ((P(PF::DualBandBits) >> o) & 1); }

// The threshold as a byte, so that a larger number is a higher threshold although the slider runs
// backwards.
int LimiterByte(int index) { return CW::Max(Ctl::SliderLim, index) - CW::Value(Ctl::SliderLim, index) + 15; }

// In dual band, unless the firmware lets the two thresholds go their own ways, the high band's
// threshold never lies below the low band's.
void BandOrder(int index)
{
    // The band just edited wins and the other follows. With both maxima at 100, low at position 40
    // (byte 75) and high at 50 (byte 65), an edit of the low band moves the high one to 40.
    // Controls 1 and 2 change nothing here.
    const int o = ShownOutput();
    if (!DualBand(o) || ParamDeps::IndependentBandThresholds(Device()))
        return;
    if (index == 0 && LimiterByte(0) > LimiterByte(3))
        CW::SetValue(Ctl::SliderLim, 3, CW::Value(Ctl::SliderLim, 0));
    else if (index == 3 && LimiterByte(3) < LimiterByte(0))
        CW::SetValue(Ctl::SliderLim, 0, CW::Value(Ctl::SliderLim, 3));
}

void SendLimiterOfChannel() { SendShownChannel(ModFunc::SendLimiter, ModFunc::SendLimiterLinked); }

} // namespace

void LimiterEnableClicked()
{
    const int o = ShownOutput();
    if (!Valid() || o < 0)
        return;
    // Bit 7 is the on/off state; the other seven bits, the release time, stay.
    P(PF::LimRelease + o) ^= 0x80;
    SendLimiterOfChannel();
}

void LimiterModeClicked(int mode)
{
    const int o = ShownOutput();
    // The band mode and split frequency fields exist for outputs 1..4 only.
    if (!Valid() || o < 0 || o >= PF::DualBandOutputs || (mode != 0 && mode != 1))
        return;
    uint8_t& bits = P(PF::DualBandBits);
    // A click on the mode already set sends nothing.
    if (((bits >> o) & 1) == mode)
        return;
    // Only this output's bit changes: 0101 with output index 1 switched on becomes 0111.
    bits = uint8_t(mode ? bits | (1 << o) : bits & ~(1 << o));
    ModFunc::ShowLimiterMode(Device(), int16_t(mode));
    // Called after the bit is stored, because the order check reads it. On entering dual band the
    // low band wins; in single band the call does nothing.
    BandOrder(0);
    SendLimiterOfChannel();
}

void LimiterSliderChanged(int index)
{
    if (CW::EventSuppressFlag || !Valid() || ShownOutput() < 0 || index < 0 || index > 3)
        return;
    // The order is settled before the send, so that both thresholds go out already in order.
    BandOrder(index);
    SendLimiterOfChannel();
}

void LimiterTextEntered(int index, const QString& text)
{
    const int o = ShownOutput();
    if (!Valid() || o < 0 || index < 0 || index > 3)
        return;
    double x = 0;
    if (!Number(text, x)) {
        WrongValue(QStringLiteral("Peak Limiter"));
        if (index == 0 || index == 3)
            ModFunc::ShowLimiterThreshold(Device(), Channel(), int16_t(index));
        else if (index == 1)
            CW::SetText(Ctl::LimText, 1,
                        ModCountry::FormatNumber(OptionLists::LimTimesA[(P(PF::LimRelease + o) & 127) % OptionLists::LimTimesA.size()]));
        else
            CW::SetText(Ctl::LimText, 2,
                        ModCountry::FormatNumber(OptionLists::LimTimesB[P(PF::LimAttack + o) % OptionLists::LimTimesB.size()]));
        return;
    }
    if (index == 0 || index == 3) {
        // Models 32, 38, 39 and 41 accept up to 46.47 dBu before the top grid point.
        const int model = ModVar::DeviceConn[size_t(Device())].Model;
        const bool wideTop = model == 32 || model == 38 || model == 39 || model == 41;
        OutThresholdToSlider(x, Ctl::LimText, Ctl::SliderLim, index, wideTop ? 46.47 : -1000);
    } else if (index == 1) {
        CW::SetValue(Ctl::SliderLim, 1, CW::Max(Ctl::SliderLim, 1) - ModCommon::LimTable21Index(x));
    } else {
        CW::SetValue(Ctl::SliderLim, 2, CW::Max(Ctl::SliderLim, 2) - ModCommon::LimTable50Index(x));
    }
    // Runs after the slider has its new position: a low threshold typed above the high one raises
    // the high one with it.
    BandOrder(index);
    SendLimiterOfChannel();
}

void SplitFrequencyEntered(const QString& text)
{
    const int o = ShownOutput();
    if (!Valid() || o < 0 || o >= PF::DualBandOutputs)
        return;
    double x = 0;
    if (!Number(text, x)) {
        WrongValue(QStringLiteral("Freq"));
        CW::SetText(Ctl::UCTextSplitFreq, 0, QString::number(256 * P(PF::SplitFreqHigh + o) + P(PF::SplitFreqLow + o)));
        return;
    }
    // Held to 20..20000 Hz in both modes: a larger number would wrap in its 16 bits.
    const int hz = int(ModCommon::RoundHalfEven(std::clamp(x, 20.0, 20000.0)));
    // Stored as two bytes: 1000 Hz is 3 and 232, since 256 * 3 + 232 = 1000.
    P(PF::SplitFreqHigh + o) = uint8_t(hz >> 8);
    P(PF::SplitFreqLow + o) = uint8_t(hz & 255);
    SendLimiterOfChannel();
}

void LimiterKnobDown(int index, double y)
{
    KnobDrag = {true, y};
    CW::Set(Ctl::SliderLim, index, Prop::Front, CW::Get(Ctl::SliderLim, index, Prop::Front).toInt() + 1);
}

void LimiterKnobMove(int index, double y)
{
    if (!KnobDrag.dragging || !Valid() || ShownOutput() < 0 || index < 0 || index > 3)
        return;
    // As with the slider, the dragged position is set first, then the bands are put in order, then
    // the block is sent, on each move.
    CW::SetValue(Ctl::SliderLim, index, DraggedPosition(Ctl::LimSl, Ctl::SliderLim, index, y, LimiterKnob));
    BandOrder(index);
    SendLimiterOfChannel();
}

} // namespace BlockEditors
