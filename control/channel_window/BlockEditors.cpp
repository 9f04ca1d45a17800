#include "control/channel_window/BlockEditors.h"

#include "control/app/MainWindowView.h"
#include "control/app/OptionLists.h"
#include "control/device/DeviceCommand.h"
#include "control/fir/ModFirMir.h"
#include "control/params/ModFuncXover.h"
#include "control/programs/ModFuncPrograms.h"
#include "control/device/ModCommon.h"
#include "control/device/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncDynamics.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncSpeaker.h"
#include "control/params/ParamDeps.h"
#include "control/device/ModRxTx.h"
#include "control/response/ModGraph.h"
#include "control/params/ModFuncNoise.h"
#include "control/params/ParamFields.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;

namespace {

int16_t Device() { return ModDevice::EditorDevice; }
int16_t Channel() { return ModDevice::EditorChannel[size_t(Device())]; }
uint8_t& P(int offset) { return ModVar::ParamImages[size_t(Device())][size_t(offset)]; }
bool Valid() { return ModDevice::ValidSlot(Device()); }

void WrongValue(const QString& title) { Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, title); }

// A typed number, or nothing when the text is none.
bool Number(const QString& text, double& value)
{
    bool ok = false;
    value = ModCountry::ParseNumber(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

int GateScaleBit() { return P(PF::AmpGain) & 1; }

void SendGate()
{
    const int16_t ch = Channel();
    if (ch < 0 || ch > 7)
        return;
    ModFunc::SendNoiseGate(Device(), ch);
    ModFunc::SendNoiseGateLinked(Device(), ch);
}

void SendGainOf(int index)
{
    ModFunc::SendGain(Device(), int16_t(index));
    ModFunc::SendGainLinked(Device(), int16_t(index));
}

// Slider position of a knob dragged to the mouse's y (twips in the knob).
int DraggedPosition(Ctl knob, Ctl slider, int index, double y, KnobTravel travel)
{
    const double top = CW::Get(knob, index, Prop::Top).toDouble() + y - KnobDrag.y0;
    return KnobPosition(top, travel, CW::Max(slider, index));
}

KnobTravel GainTravel(int index) { return index == 18 ? ChannelGainKnob : GainKnob; }

} // namespace

int KnobPosition(double top, KnobTravel travel, int max)
{
    top = std::clamp(top, travel.base, travel.base + travel.span);
    return int(std::floor((max - 1) * (top - travel.base) / travel.span)) + 1;
}

// ---------------------------------------------------------------- noise gate

void GateEnableClicked()
{
    const int16_t ch = Channel();
    if (!Valid() || ch < 0 || ch > 7)
        return;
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
        x = std::clamp(x, -85.0 + 5 * k, -50.0 + 5 * k);
        code = ModCommon::NoiseGateThresholdIndex(x, k);
    } else {
        code = ModCommon::NoiseGateTableIndex(x);
    }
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

// ---------------------------------------------------------------- gains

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
    CW::SetValue(Ctl::Slider1, index, int(std::lround(120 - 10 * rounded)) + 1);
    CW::SetChnPresetChanged(Device(), int16_t(index));
    SendGainOf(index);
}

void GainReset(int index)
{
    if (CW::EventSuppressFlag || !Valid() || index < 0 || index > 18)
        return;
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

void KnobUp() { KnobDrag.dragging = false; }

// ---------------------------------------------------------------- crossover

void WarningButtonClicked(int button) { ModCommon::WarningAnswer = button == 0 ? WarningYes : WarningNo; }
void WarningDontAskToggled() { XoverModeDontAsk = int16_t(1 - XoverModeDontAsk); }
void WarningDontAskChecked(bool checked) { XoverModeDontAsk = checked ? 1 : 0; }

namespace {

int OutputOf(int16_t channel) { return channel >= 8 && channel <= 15 ? channel - 8 : -1; }

bool OwnXoverActive(int16_t d, int o)
{
    const auto& p = ModVar::ParamImages[size_t(d)];
    switch (p[size_t(PF::XoverMode + o)]) {
    case 0:
        return p[size_t(PF::HpSlope + o)] != 0 || p[size_t(PF::LpSlope + o)] != 0;
    case 1:
        return true;
    case 2:
        return p[size_t(PF::LlHpSlope + o)] != 0 || p[size_t(PF::LlLpSlope + o)] != 0;
    default:
        return false;
    }
}

int SlopeByte(int mode, int filter, int o)
{
    if (mode == 2)
        return (filter == 0 ? PF::LlHpSlope : PF::LlLpSlope) + o;
    return (filter == 0 ? PF::HpSlope : PF::LpSlope) + o;
}

bool Ordinary(int slope) { return slope >= 1 && slope <= 12; }
bool Nxf(int slope) { return slope >= 15 && slope <= 22; }

} // namespace

bool XoverActive(int16_t d, int o)
{
    if (!ModDevice::ValidSlot(d) || o < 0 || o > 7)
        return false;
    if (OwnXoverActive(d, o))
        return true;
    const int outputs = ModDevice::OutputCount(d);
    if (o >= outputs)
        return false;
    const int16_t link = ModVar::DeviceStates[size_t(d)].OutputLinkState[size_t(o)];
    if (link == 2)
        return OwnXoverActive(d, o ^ 1);
    if (link == 1)
        for (int k = 0; k < outputs; ++k)
            if (k != o && ModVar::DeviceStates[size_t(d)].OutputLinkState[size_t(k)] == 1 && OwnXoverActive(d, k))
                return true;
    return false;
}

QString MirLatencyText(int samples)
{
    return QStringLiteral("Latency = ") + ModCountry::FormatNumber(ModCommon::RoundDecimals(samples * 0.0208, 2))
        + QStringLiteral(" ms");
}

PopupMenuItems XoverModeMenu()
{
    PopupMenuItems menu(3);
    for (int k = 0; k < 3; ++k)
        menu.items[size_t(k)].caption = k == 0 ? QStringLiteral("IIR") : k == 1 ? QStringLiteral("FIR") : QStringLiteral("MIR");
    const int o = OutputOf(Channel());
    if (Valid() && o >= 0)
        menu.checkOnly(P(PF::XoverMode + o));
    return menu;
}

PopupMenuItems XoverSlopeMenu(int filter)
{
    PopupMenuItems menu(int(OptionLists::XoverSlopeNames.size()));
    for (size_t k = 0; k < menu.items.size(); ++k) {
        menu.items[k].caption = OptionLists::XoverSlopeNames[k];
        menu.items[k].visible = k != 13 && k != 14;
    }
    EditedXoverFilter = int16_t(filter);
    const int o = OutputOf(Channel());
    if (!Valid() || o < 0 || filter < 0 || filter > 1)
        return menu;
    const int mode = P(PF::XoverMode + o);
    if (mode == 0 || mode == 2) {
        // The MIR has no 6 and 18 dB slopes.
        menu.items[1].visible = mode == 0;
        menu.items[5].visible = mode == 0;
        menu.checkOnly(P(SlopeByte(mode, filter, o)));
    }
    return menu;
}

void OutXoverModeMenuItemSelected(int mode)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0 || mode < 0 || mode > 2 || P(PF::XoverMode + o) == mode)
        return;
    if (!XoverModeDontAsk && XoverActive(Device(), o)) {
        ModCommon::WarningAnswer = WarningNo;
        MainWindow::Window.Call(&MainWindow::View::ShowXoverModeWarning);
        if (ModCommon::WarningAnswer == WarningNo)
            return;
    }
    ModFunc::ApplyXoverMode(Device(), ch, int16_t(mode));
    ModDevice::LastDeviceResult = ModRxTx::RxTxCommand(Device(), CmdCrossoverMode, uint8_t(o), P(PF::XoverMode + o));
    CW::SetChnPresetChanged(Device(), ch);
    ModFunc::ChangeXoverMode(Device(), ch, int16_t(mode));
    ModFunc::AlignLinkedChannels(Device());
}

void HpLpItemSelected(int slope)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    const int k = EditedXoverFilter;
    if (!Valid() || o < 0 || (k != 0 && k != 1) || slope < 0 || slope > 22)
        return;
    const int mode = P(PF::XoverMode + o);
    if (mode != 0 && mode != 2)
        return;
    uint8_t& own = P(SlopeByte(mode, k, o));
    if (own == slope)
        return;
    own = uint8_t(slope);
    if (mode == 0)
        LoadHPLP(Device(), k, ch);
    // One family for both filters: a partner of the other family follows. It is sent too, with
    // its linked copies, so that the image and the amplifier agree.
    bool partnerFollows = false;
    uint8_t& partner = P(SlopeByte(mode, 1 - k, o));
    if ((Ordinary(slope) && partner >= 13) || (Nxf(slope) && Ordinary(partner))) {
        partner = uint8_t(slope);
        partnerFollows = true;
    }
    if (mode == 0) {
        if (partnerFollows)
            LoadHPLP(Device(), 1 - k, ch);
    } else {
        LoadHPLP(Device(), k, ch);
    }
}

void XoverFrequencyEntered(int filter, const QString& text)
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0 || filter < 0 || filter > 1)
        return;
    const int high = (filter == 0 ? PF::HpFreqHigh : PF::LpFreqHigh) + o;
    const int low = (filter == 0 ? PF::HpFreqLow : PF::LpFreqLow) + o;
    double f = 0;
    if (!Number(text, f)) {
        WrongValue(QStringLiteral("Freq"));
        CW::SetCaption(Ctl::UCTextHpLpF, filter, QString::number(256 * P(high) + P(low)));
        return;
    }
    const double top = P(PF::XoverMode + o) == 0 ? 40000 : 20000;
    const int hz = int(ModCommon::RoundHalfEven(std::clamp(f, 20.0, top)));
    P(high) = uint8_t(hz >> 8);
    P(low) = uint8_t(hz & 255);
    LoadHPLP(Device(), filter, ch);
}

void LowLatencyClicked()
{
    const int16_t ch = Channel();
    const int o = OutputOf(ch);
    if (!Valid() || o < 0)
        return;
    P(PF::LowLatency) ^= uint8_t(1 << o);
    LoadHPLP(Device(), 0, ch);
}

void LoadHPLP(int16_t d, int filter, int16_t channel)
{
    const int o = OutputOf(channel);
    if (!ModDevice::ValidSlot(d) || o < 0)
        return;
    const auto& p = ModVar::ParamImages[size_t(d)];
    const int mode = p[size_t(PF::XoverMode + o)];
    if (mode == 0) {
        ModFunc::SendXover(d, int16_t(filter), channel);
        ModGraph::ComputeXoverCurve(d, int16_t(filter), channel);
        ModFunc::SendXoverLinked(d, int16_t(filter), channel);
    } else {
        // A FIR output's taps were imported: only a MIR output's taps are computed again.
        if (mode == 2) {
            ModFirMir::ComputeChannelMirResponse(d, channel);
            CW::SetCaption(Ctl::LabelLatency, 0,
                           MirLatencyText(256 * p[size_t(PF::LatencyHigh + o)] + p[size_t(PF::LatencyLow + o)]));
        }
        ModFunc::SendLowLatencyXover(d, channel);
        ModFunc::SendLowLatencyXoverLinked(d, channel);
    }
    ModGraph::RefreshChannelPlot(d, channel);
    ModFunc::AlignLinkedChannels(d);
    CW::SetChnPresetChanged(d, channel);
}

// ---------------------------------------------------------------- links

namespace {

int LinkField(int side, int k)
{
    const int first = side == 0 ? PF::InputLinks : PF::OutputLinks;
    const int word = P(first) | (P(first + 1) << 8);
    return (word >> (2 * k)) & 3;
}

void SetLinkField(int side, int k, int value)
{
    const int first = side == 0 ? PF::InputLinks : PF::OutputLinks;
    int word = P(first) | (P(first + 1) << 8);
    word = (word & ~(3 << (2 * k))) | ((value & 3) << (2 * k));
    P(first) = uint8_t(word & 255);
    P(first + 1) = uint8_t(word >> 8);
    ParamDeps::SetLinkWord(Device(), side, k, int16_t(value));
}

void ShowAndSendLinks(int side, int pair)
{
    if (side == 0) {
        ModFunc::ShowInputLinks(Device(), int16_t(2 * pair), int16_t(2 * pair + 1));
        ModFunc::SendInputLinks(Device());
    } else {
        ModFunc::ShowOutputLinks(Device(), int16_t(2 * pair), int16_t(2 * pair + 1));
        ModFunc::SendOutputLinks(Device());
    }
}

} // namespace

void LinkMonoClicked(int side, int k)
{
    if (!Valid() || (side != 0 && side != 1) || k < 0 || k > 7)
        return;
    // A two-channel side links only as a pair; a channel is not linked while it is paired.
    const int count = side == 0 ? ModDevice::InputCounts[size_t(Device())] : ModDevice::OutputCounts[size_t(Device())];
    const int field = LinkField(side, k);
    if (count <= 2 || k >= count || field == 2)
        return;
    SetLinkField(side, k, field == 0 ? 1 : 0);
    ShowAndSendLinks(side, k / 2);
}

void LinkStereoClicked(int side, int p)
{
    if (!Valid() || (side != 0 && side != 1) || p < 0 || p > 3)
        return;
    const int value = LinkField(side, 2 * p) == 0 ? 2 : 0;
    SetLinkField(side, 2 * p, value);
    SetLinkField(side, 2 * p + 1, value);
    ShowAndSendLinks(side, p);
}

// ---------------------------------------------------------------- compressor

namespace {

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
        release = uint8_t((release & 127) | (on ? 0 : 128));
    }
    threshold = uint8_t(CW::Max(Ctl::SliderCmp, 0) - CW::Value(Ctl::SliderCmp, 0) + 15);
}

void SendCompressorOfChannel()
{
    const int16_t ch = Channel();
    ModFunc::SendCompressor(Device(), ch);
    ModFunc::SendCompressorLinked(Device(), ch);
    CW::SetChnPresetChanged(Device(), ch);
}

void SetCode(int index, int code) { CW::SetValue(Ctl::SliderCmp, index, CW::Max(Ctl::SliderCmp, index) - code); }

// An output threshold typed in the output unit: held to the model's grid (its top limit may be
// given), then its nearest point, into the slider.
void OutThresholdToSlider(double x, Ctl text, Ctl slider, int index, double topDbu = -1000)
{
    const int o = Channel() - 8;
    const int unit = ModDevice::OutputUnit;
    const int drive = ModFunc::GetSpeakerDrive(Device(), int16_t(o));
    using namespace ModCommon;
    const bool hiZ = drive == 1 || drive == 2;
    int shown;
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
    const double high = ModCommon::DbuToUnit(topDbu > -1000 ? topDbu : base + (max - 1) / 5.0, shown);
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
    if (CW::EventSuppressFlag || !Valid() || !CompressorIndexFits(index))
        return;
    StoreCmpThreshold(index);
    SendCompressorOfChannel();
}

void CompressorTextEntered(int index, const QString& text)
{
    if (!Valid() || !CompressorIndexFits(index))
        return;
    const int v = index % 6;
    double x = 0;
    QString typed = text.trimmed();
    if (v == 1) {
        // A ratio may be typed as shown, 4:1, or the other way round, 1:4.
        if (typed.startsWith(QLatin1String("1:")))
            typed = typed.mid(2);
        typed = typed.section(QLatin1Char(':'), 0, 0);
    }
    if (!Number(typed, x)) {
        WrongValue(QStringLiteral("RMS Compressor"));
        const int16_t ch = Channel();
        // The send procedure of the block redraws every field from the image when nothing is
        // sent: the suppressed send writes the texts without a frame.
        const int16_t was = ModRxTx::SendSuppressFlag;
        ModRxTx::SendSuppressFlag = -1;
        ModFunc::SendCompressor(Device(), ch);
        ModRxTx::SendSuppressFlag = was;
        return;
    }
    if (v == 1) {
        SetCode(index, std::min(ModCommon::CmpStepIndex(x), 30));
        SendCompressorOfChannel();
        return;
    }
    StoreCmpThreshold(index);
    switch (v) {
    case 0:
        if (index == 0) {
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
    KnobDrag = {true, y};
    CW::Set(Ctl::SliderCmp, index, Prop::Front, CW::Get(Ctl::SliderCmp, index, Prop::Front).toInt() + 1);
}

void CompressorKnobMove(int index, double y)
{
    if (!KnobDrag.dragging || !Valid() || !CompressorIndexFits(index))
        return;
    CW::SetValue(Ctl::SliderCmp, index, DraggedPosition(Ctl::CmpSl, Ctl::SliderCmp, index, y, CompressorKnob));
    StoreCmpThreshold(index);
    SendCompressorOfChannel();
}

// ---------------------------------------------------------------- peak limiter

namespace {

int LimiterOutput()
{
    const int ch = Channel();
    return ch >= 8 && ch <= 15 ? ch - 8 : -1;
}

bool DualBand(int o) { return o < PF::DualBandOutputs && ((P(PF::DualBandBits) >> o) & 1); }

int LimiterByte(int index) { return CW::Max(Ctl::SliderLim, index) - CW::Value(Ctl::SliderLim, index) + 15; }

// In dual band, unless the firmware lets the two thresholds go their own ways, the high band's
// threshold never lies below the low band's.
void BandOrder(int index)
{
    const int o = LimiterOutput();
    if (!DualBand(o) || ParamDeps::IndependentBandThresholds(Device()))
        return;
    if (index == 0 && LimiterByte(0) > LimiterByte(3))
        CW::SetValue(Ctl::SliderLim, 3, CW::Value(Ctl::SliderLim, 0));
    else if (index == 3 && LimiterByte(3) < LimiterByte(0))
        CW::SetValue(Ctl::SliderLim, 0, CW::Value(Ctl::SliderLim, 3));
}

void SendLimiterOfChannel()
{
    const int16_t ch = Channel();
    ModFunc::SendLimiter(Device(), ch);
    ModFunc::SendLimiterLinked(Device(), ch);
    CW::SetChnPresetChanged(Device(), ch);
}

} // namespace

void LimiterEnableClicked()
{
    const int o = LimiterOutput();
    if (!Valid() || o < 0)
        return;
    P(PF::LimRelease + o) ^= 0x80;
    SendLimiterOfChannel();
}

void LimiterModeClicked(int mode)
{
    const int o = LimiterOutput();
    // The band mode and split frequency fields exist for outputs 1..4 only.
    if (!Valid() || o < 0 || o >= PF::DualBandOutputs || (mode != 0 && mode != 1))
        return;
    uint8_t& bits = P(PF::DualBandBits);
    if (((bits >> o) & 1) == mode)
        return;
    bits = uint8_t(mode ? bits | (1 << o) : bits & ~(1 << o));
    ModFunc::ShowLimiterMode(Device(), int16_t(mode));
    BandOrder(0);
    SendLimiterOfChannel();
}

void LimiterSliderChanged(int index)
{
    if (CW::EventSuppressFlag || !Valid() || LimiterOutput() < 0 || index < 0 || index > 3)
        return;
    BandOrder(index);
    SendLimiterOfChannel();
}

void LimiterTextEntered(int index, const QString& text)
{
    const int o = LimiterOutput();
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
    BandOrder(index);
    SendLimiterOfChannel();
}

void SplitFrequencyEntered(const QString& text)
{
    const int o = LimiterOutput();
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
    if (!KnobDrag.dragging || !Valid() || LimiterOutput() < 0 || index < 0 || index > 3)
        return;
    CW::SetValue(Ctl::SliderLim, index, DraggedPosition(Ctl::LimSl, Ctl::SliderLim, index, y, LimiterKnob));
    BandOrder(index);
    SendLimiterOfChannel();
}

// ---------------------------------------------------------------- mute and polarity

void MasterMuteClicked()
{
    if (!Valid())
        return;
    uint8_t& mute = ModVar::InfoImages[size_t(Device())][PF::MasterMute];
    mute = uint8_t(1 - mute);
    ModFunc::SendMasterMute(Device());
}

void ToggleChannelMute(int code)
{
    if (!Valid())
        return;
    const int ch = code == 16 ? Channel() : code;
    if (ch < 0 || ch > 15)
        return;
    if (ch < 8)
        P(PF::InputMute) ^= uint8_t(1 << ch);
    else
        P(PF::OutputMute) ^= uint8_t(1 << (ch - 8));
    ModFunc::SendChannelMute(Device(), int16_t(code));
    ModFunc::SendChannelMuteLinked(Device(), int16_t(code));
    CW::SetChnPresetChanged(Device(), int16_t(code));
}

void PolarityClicked()
{
    const int ch = Channel();
    if (!Valid() || ch < 0 || ch > 15)
        return;
    if (ch < 8)
        P(PF::InputPolarity) ^= uint8_t(1 << ch);
    else
        P(PF::OutputPolarity) ^= uint8_t(1 << (ch - 8));
    ModFunc::SendPolarity(Device(), 16);
    CW::SetChnPresetChanged(Device(), 16);
    ModFunc::SendPolarityLinked(Device(), 16);
    ModGraph::RefreshChannelPlot(Device(), int16_t(ch));
}

// ---------------------------------------------------------------- delay

namespace {

constexpr int OutputDelayLimitMs = 150;
constexpr int InputDelayLimitMs = 300;
constexpr double MetresPerMs = 0.34;

int GroupDelaySteps(int ch)
{
    const auto& info = ModVar::InfoImages[size_t(Device())];
    return 96 * (256 * info[size_t(PF::GroupDelayHigh + ch)] + info[size_t(PF::GroupDelayLow + ch)])
        + info[size_t(PF::GroupDelaySteps + ch)];
}

// Sets both spinners without their change events.
void SetSpinners(int milliseconds, int fraction)
{
    const int16_t was = CW::EventSuppressFlag;
    CW::EventSuppressFlag = -1;
    CW::SetValue(Ctl::UpDownDlyA, 0, milliseconds);
    CW::SetValue(Ctl::UpDownDlyF, 0, fraction);
    CW::EventSuppressFlag = was;
}

// An input's own delay cut so that with its group delay it stays within the amplifier's limit.
void LimitInputDelay(int ch, int& milliseconds, int& fraction)
{
    const int group = GroupDelaySteps(ch);
    if (96 * milliseconds + fraction + group > ModFunc::InputDelayLimit)
        ModFunc::SplitDelay(ModFunc::InputDelayLimit - group, milliseconds, fraction);
}

void SendDelayOfChannel()
{
    const int16_t ch = Channel();
    ModFunc::SendDelay(Device(), ch);
    ModFunc::SendDelayLinked(Device(), ch);
    CW::SetChnPresetChanged(Device(), ch);
}

} // namespace

void DelayUnitClicked(int unit)
{
    if (!Valid() || (unit != 0 && unit != 1))
        return;
    int16_t& stored = ModVar::DeviceStates[size_t(Device())].DelayUnit;
    if (stored == unit)
        return;
    stored = int16_t(unit);
    CW::SetStatus(Ctl::UCBtnUnityDelay, 0, unit == 0 ? 1 : 0, QStringLiteral("ms"));
    CW::SetStatus(Ctl::UCBtnUnityDelay, 1, unit == 1 ? 1 : 0, QStringLiteral("m"));
    const int16_t ch = Channel();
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
        if (milliseconds && a > OutputDelayLimitMs)
            SetSpinners(OutputDelayLimitMs, f);
    } else {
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
        const double ms = 256 * P(high + offset) + P(low + offset) + P(steps + offset) / 96.0;
        const double factor = ModVar::DeviceStates[size_t(Device())].DelayUnit == 1 ? 340 : 1000;
        CW::SetText(Ctl::TextDly, 0, ModCountry::FormatNumber(std::floor(ms * factor) * 0.001));
        return;
    }
    const bool metres = ModVar::DeviceStates[size_t(Device())].DelayUnit == 1;
    if (metres) {
        v = std::min(v, input ? 102.336 : 51.336);
        v /= MetresPerMs;
    }
    v = std::max(0.0, std::min(v, input ? 300.989 : 150.989));
    int a = int(std::floor(v));
    int f = int(ModCommon::RoundHalfEven((v - a) / 0.01041666));
    a = std::min(a, input ? InputDelayLimitMs : OutputDelayLimitMs);
    f = std::clamp(f, 0, 95);
    if (input)
        LimitInputDelay(ch, a, f);
    SetSpinners(a, f);
    SendDelayOfChannel();
}

// ---------------------------------------------------------------- strips

namespace {

int SelectedOutput()
{
    const int ch = Channel();
    return ch >= 8 && ch <= 15 ? ch - 8 : -1;
}

void SendHfLimiterOfChannel()
{
    const int16_t ch = Channel();
    ModFunc::SendHfLimiter(Device(), ch);
    ModFunc::SendHfLimiterLinked(Device(), ch);
    CW::SetChnPresetChanged(Device(), ch);
}

} // namespace

void HfLimiterLevelChanged(int code)
{
    const int o = SelectedOutput();
    if (!Valid() || o < 0)
        return;
    const int value = code + ModFunc::HfLimiterBase(ModVar::DeviceConn[size_t(Device())].Model);
    P(PF::HfThresholdHigh + o) = uint8_t((value >> 8) & 255);
    P(PF::HfThresholdLow + o) = uint8_t(value & 255);
    SendHfLimiterOfChannel();
}

void HfLimiterReleaseChanged(int code)
{
    const int o = SelectedOutput();
    if (!Valid() || o < 0)
        return;
    static constexpr uint8_t Releases[3] = {15, 24, 7};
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
    P(PF::DlfTimeCopy + ch) = uint8_t(release);
    P(PF::DlfThreshold + ch) = uint8_t(threshold);
    P(PF::DlfLowFreq + ch) = uint8_t(lowFreq);
    P(PF::DlfHighFreq + ch) = uint8_t(highFreq);
    ModFunc::SendLoudnessFilter(Device(), int16_t(ch));
    ModFunc::SendLoudnessFilterLinked(Device(), int16_t(ch));
}

void Reset()
{
    KnobDrag = {};
    XoverModeDontAsk = 0;
    EditedXoverFilter = 0;
}

} // namespace BlockEditors

QTA_MODULE_RESET(BlockEditors);
