/*
 * Turns the user's actions on the PEQ controls into changes of one band. A handler resolves the
 * band through Editable and stops if it may not be changed. It then puts the new value into the
 * window's controls, or for the type and the off bit straight into the parameter image, and calls
 * Load. FLAT runs the same steps for each band of the side but refreshes the plot once at the end,
 * and the EQ bypass has a send of its own.
 */
#include "control/channel_window/PeqEditor.h"

#include "control/app/OptionLists.h"
#include "control/app/PopupMenus.h"
#include "control/channel_window/BlockEditors.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ParamDeps.h"
#include "amp/ParamFields.h"
#include "control/params/ParamLists.h"
#include "control/response/ModGraph.h"
#include "platform/Dialogs.h"
#include "platform/ModuleState.h"
#include "platform/controls/PeqGainSlider.h"

#include <algorithm>
#include <cmath>

namespace PeqEditor {

namespace CW = ChannelWindow;
using CW::Ctl;
using CW::Prop;
using PF::PeqField;

namespace {

constexpr int FirstOutputBand = 12;
constexpr int KnobNormal = 0, KnobHighlighted = 1, KnobGreyed = 2;   // the knob's pictures
constexpr int GainDecimals = 1;
constexpr int QDecimals = 2;
// Bit 7 of the gain byte switches the band off; the lower seven bits hold the gain, so the two can
// change independently.
constexpr uint8_t BandOff = 0x80;

int16_t Device() { return ModDevice::EditorDevice; }
// The slot is used as an array index here, so ValidSlot has to be checked before this is called.
int16_t Channel() { return ModDevice::EditorChannel[size_t(Device())]; }

// A band of the shown channel: its side, the channel within the side and the band within it.
struct Band {
    int side = 0, index = 0, b = 0;
    bool ok = false;
};

// The band when it belongs to the shown channel's side and the user may edit it (an input band
// that a channel group owns is locked; its controls are disabled).
Band Editable(int band)
{
    Band r;
    if (!ModDevice::ValidSlot(Device()))
        return r;
    const int c = Channel();
    // Band and channel must lie on the same side. With channel 9 shown, band 14 becomes side 1,
    // index 1, b 2; with channel 3 shown it falls through both branches and keeps ok = false.
    if (band >= 0 && band < FirstOutputBand && c >= 0 && c < 8)
        r = {0, c, band, !ModFunc::PeqBandGroupOwned(Device(), c, band)};
    else if (band >= FirstOutputBand && band < 20 && c >= 8 && c < 16)
        r = {1, c - 8, band - FirstOutputBand, true};
    return r;
}

// Returns a reference into the parameter image, so an assignment through it changes the stored
// band at once. Use it only with a band whose ok is true.
uint8_t& Field(const Band& r, PeqField f) { return ParamDeps::P(Device(), ParamDeps::PeqOffset(f, r.side, r.index, r.b)); }
// High byte first in the sum: 3 and 232 give 3 * 256 + 232 = 1000 Hz.
int StoredFreq(const Band& r) { return Field(r, PeqField::FreqHigh) * 256 + Field(r, PeqField::FreqLow); }
int Type(const Band& r) { return Field(r, PeqField::Type); }
bool HasGain(int type) { return (type >= 0 && type <= 6) || type == 13; }

QString GainText(double db) { return ModCountry::FormatNumber(db, GainDecimals); }
QString QText(int type, int code) { return ModCountry::FormatNumber(ParamLists::PeqQValue(type, code), QDecimals); }

// A typed number, or false when the text is none.
bool Number(const QString& text, double& value)
{
    bool ok = false;
    value = ModCountry::ParseNumber(text.trimmed(), &ok);
    return ok && std::isfinite(value);
}

void WrongValue(const QString& title) { Dialogs::MsgBox(QStringLiteral("Wrong value"), Dialogs::Exclamation, title); }

void Load(int band) { LoadPEQ(Device(), int16_t(band), Channel()); }

} // namespace

void LoadPEQ(int16_t device, int16_t band, int16_t channel)
{
    ModFunc::SendPeqBand(device, band, channel);
    PEQLoaded(device, band, channel);
}

void PEQLoaded(int16_t device, int16_t band, int16_t channel)
{
    ModFunc::SendPeqBandLinked(device, band, channel);
    // The band's curve is computed before the refresh so that the plot is drawn with the new
    // curve.
    ModGraph::ComputePeqBandCurve(device, band, channel);
    ModGraph::RefreshChannelPlot(device, channel);
    CW::SetChnPresetChanged(device, channel);
}

// ---------------------------------------------------------------- type

PopupMenuItems TypeMenu(int band)
{
    // Recorded even for a band that can't be edited; PEQItemSelected checks again before it
    // changes anything.
    SelectedBand = int16_t(band);
    PopupMenuItems menu = PopupMenus::PEQMenu;
    // The shared menu is used only if it has one entry per type name. Otherwise a plain one is
    // built, because an entry's position is taken as the type number.
    if (menu.items.size() != OptionLists::PeqTypeNames.size()) {
        menu = PopupMenuItems(int(OptionLists::PeqTypeNames.size()));
        for (size_t k = 0; k < menu.items.size(); ++k)
            menu.items[k].caption = OptionLists::PeqTypeNames[k];
    }
    const Band r = Editable(band);
    // "Custom" (17) has no entry: nothing is checked for it.
    menu.checkOnly(r.ok ? Type(r) : -1);
    return menu;
}

void PEQItemSelected(int type)
{
    const int band = SelectedBand;
    const Band r = Editable(band);
    if (!r.ok || type < 0 || type >= int(OptionLists::PeqTypeNames.size()))
        return;
    double hz = 0;
    // The send takes the frequency from this field, so text that is no number is first replaced by
    // the stored frequency.
    if (!Number(CW::Text(Ctl::TxtEqFreq, band), hz)) {
        hz = StoredFreq(r);
        CW::SetText(Ctl::TxtEqFreq, band, QString::number(int(hz)));
    }
    Field(r, PeqField::Type) = uint8_t(type);
    CW::SetCaption(Ctl::LblEQType, band, ParamLists::PeqShortName(type));
    // A new type starts at 0 dB, and within the band every type can take (the inputs' wider
    // limit of the send does not apply here).
    CW::SetValue(Ctl::Slider2, band, PeqGainSlider::ZeroDb);
    if (hz > 20000)
        CW::SetText(Ctl::TxtEqFreq, band, QStringLiteral("20000"));
    else if (hz < 20)
        CW::SetText(Ctl::TxtEqFreq, band, QStringLiteral("20"));
    Load(band);
}

// ---------------------------------------------------------------- knob and slider

void KnobDown(int band, double y)
{
    const Band r = Editable(band);
    if (!r.ok)
        return;
    // Remembers where inside the knob it was grabbed; KnobMove measures the drag from that point.
    BlockEditors::KnobDrag = {true, y};
    // The side's knobs back to their plain look; group-owned input bands keep theirs.
    const int first = r.side == 0 ? 0 : FirstOutputBand;
    const int last = r.side == 0 ? FirstOutputBand : 20;
    for (int i = first; i < last; ++i) {
        const Band other = Editable(i);
        // A band whose type has no gain goes back to the greyed picture rather than the normal
        // one.
        if (other.ok)
            CW::Set(Ctl::ImgEQGain, i, Prop::Picture, HasGain(Type(other)) ? KnobNormal : KnobGreyed);
    }
    // Must come after the loop, which has just reset this band's knob along with the others.
    CW::Set(Ctl::ImgEQGain, band, Prop::Picture, KnobHighlighted);
}

void KnobMove(int band, double y)
{
    const Band r = Editable(band);
    if (!BlockEditors::KnobDrag.dragging || !r.ok)
        return;
    // y is relative to the knob itself, so the distance from the grab point is added to the
    // current top: a knob at 1000 grabbed at 50 and now reporting 80 moves to 1030.
    const double top = CW::Get(Ctl::ImgEQGain, band, Prop::Top).toDouble() + y - BlockEditors::KnobDrag.y0;
    const int p = BlockEditors::KnobPosition(top, {KnobTop, KnobSpan}, PeqGainSlider::Bottom);
    // The slider is what carries the gain to the send, so it and the text are both set before
    // Load.
    CW::SetValue(Ctl::Slider2, band, p);
    CW::SetText(Ctl::TxtEqGain, band, GainText(PeqGainSlider::GainAt(p)));
    Load(band);
}

void ImgEQGainDblClick(int band)
{
    if (CW::EventSuppressFlag || !Editable(band).ok)
        return;
    CW::SetValue(Ctl::Slider2, band, PeqGainSlider::ZeroDb);
    Load(band);
}

void KnobFocus(int band, bool focused)
{
    if (band < 0 || band >= 20)
        return;
    // On losing the focus the picture follows the control's enabled state, not the band's type.
    const int picture = focused ? KnobHighlighted : CW::Enabled(Ctl::ImgEQGain, band) ? KnobNormal : KnobGreyed;
    CW::Set(Ctl::ImgEQGain, band, Prop::Picture, picture);
}

void ValueChanged(int band)
{
    // Changes the program makes itself under an EventSuppressScope must not start another load;
    // FlatClicked relies on this while it moves the sliders.
    if (CW::EventSuppressFlag || !Editable(band).ok)
        return;
    Load(band);
}

// ---------------------------------------------------------------- fields

bool FilterDecimalKey(QString& text, int selectionStart, int selectionLength, int16_t& key)
{
    return ModCommon::FilterKeyAscii(text, selectionStart, selectionLength, key, true, true) == 1;
}

bool FilterWholeKey(QString& text, int selectionStart, int selectionLength, int16_t& key)
{
    return ModCommon::FilterKeyAscii(text, selectionStart, selectionLength, key, false, true) == 1;
}

void GainEntered(int band, const QString& text)
{
    const Band r = Editable(band);
    if (!r.ok)
        return;
    double x = 0;
    if (!Number(text, x)) {
        WrongValue(QStringLiteral("PEQ Gain"));
        // The field returns to the stored gain, kept in half-dB steps from -15 dB: 42 gives 42 /
        // 2.0 - 15 = 6 dB. The mask drops the off bit, which would otherwise add 64 dB.
        CW::SetText(Ctl::TxtEqGain, band, GainText((Field(r, PeqField::Gain) & 127) / 2.0 - 15));
        return;
    }
    // Despite its name the result is used as decibels, for the text as well as for the slider, so
    // both show the same adjusted gain.
    const double db = ModCommon::EqGainIndex(std::clamp(x, -15.0, 15.0));
    CW::SetText(Ctl::TxtEqGain, band, GainText(db));
    CW::SetValue(Ctl::Slider2, band, PeqGainSlider::PositionOfGain(db));
    Load(band);
}

void FreqEntered(int band, const QString& text)
{
    const Band r = Editable(band);
    if (!r.ok)
        return;
    double hz = 0;
    if (!Number(text, hz)) {
        WrongValue(QStringLiteral("PEQ Freq"));
        CW::SetText(Ctl::TxtEqFreq, band, QString::number(StoredFreq(r)));
        return;
    }
    // The send reads the band's frequency from its field.
    CW::SetText(Ctl::TxtEqFreq, band, hz > 24000 ? QStringLiteral("24000") : hz < 20 ? QStringLiteral("20") : text.trimmed());
    // The send stores whole hertz and holds an output band to 20000.
    Load(band);
}

void QEntered(int band, const QString& text)
{
    const Band r = Editable(band);
    if (!r.ok)
        return;
    const int type = Type(r);
    double q = 0;
    if (!Number(text, q)) {
        WrongValue(QStringLiteral("PEQ Q"));
        CW::SetText(Ctl::TxtEqQ, band, QText(type, Field(r, PeqField::Q)));
        return;
    }
    // Q is held as a code whose meaning depends on the type, hence the mode. Different typed
    // numbers can lead to one code, and a code equal to the spinner's needs no send.
    const int code = ModCommon::EqQIndex(q, ModCommon::QModeOfPeqType(type));
    if (code == CW::Value(Ctl::UDEqQ, band)) {
        // The band keeps its Q: the field shows the Q it has rather than the typed one.
        CW::SetText(Ctl::TxtEqQ, band, QText(type, code));
        return;
    }
    CW::SetValue(Ctl::UDEqQ, band, code);
    Load(band);
}

// ---------------------------------------------------------------- switches

void BandSwitchClicked(int band)
{
    const Band r = Editable(band);
    if (!r.ok)
        return;
    // The exclusive or touches bit 7 alone: 0x1E becomes 0x9E and a second click restores it, gain
    // included.
    Field(r, PeqField::Gain) ^= BandOff;
    ModFunc::ShowPeqBandBypass(Device(), int16_t(band));
    Load(band);
}

void EqBypassClicked(int side)
{
    if (!ModDevice::ValidSlot(Device()))
        return;
    const int16_t c = Channel();
    // The button has to belong to the side of the shown channel; a click for the other side is
    // ignored.
    if (side == 0 ? (c < 0 || c > 7) : (c < 8 || c > 15))
        return;
    uint8_t& bits = ParamDeps::P(Device(), side == 0 ? PF::InputEqBypass : PF::OutputEqBypass);
    // Masking with 7 turns channels 8..15 into bits 0..7 of the output byte, so channel 10 uses
    // bit 2.
    bits ^= uint8_t(1 << (c & 7));
    ModFunc::SendEqBypass(Device(), int16_t(side), c);
    ModFunc::SendEqBypassLinked(Device(), c);
    ModGraph::RefreshChannelPlot(Device(), c);
    CW::SetChnPresetChanged(Device(), c);
}

void FlatClicked(int k)
{
    if (!ModDevice::ValidSlot(Device()))
        return;
    const QString caption = QStringLiteral("FLAT");
    // The button stays lit while the question is open and the bands are worked through; both ways
    // out below set it back to 0.
    CW::SetStatus(Ctl::UCBtnFlat, k, 1, caption);
    if (Dialogs::MsgBox(QStringLiteral("Are you sure?"), Dialogs::YesNo, QStringLiteral("Flat PEQ")) == Dialogs::No) {
        CW::SetStatus(Ctl::UCBtnFlat, k, 0, caption);
        return;
    }
    const int16_t d = Device(), c = Channel();
    const bool input = c < 8;
    for (int band = input ? 0 : FirstOutputBand; band < (input ? FirstOutputBand : 20); ++band) {
        // A band that a channel group owns is the group's to change.
        const Band r = Editable(band);
        if (!r.ok)
            continue;
        {
            // The scope keeps the slider change from reaching ValueChanged, which would run a full
            // load per band. It closes before the explicit sends below.
            const CW::EventSuppressScope quiet;
            // Setting the bit with an or leaves a band that is already off as it is. Types below 7
            // keep their switch state.
            if (Type(r) >= 7)
                Field(r, PeqField::Gain) |= BandOff;
            CW::SetValue(Ctl::Slider2, band, PeqGainSlider::ZeroDb);
        }
        ModFunc::SendPeqBand(d, int16_t(band), c);
        ModFunc::SendPeqBandLinked(d, int16_t(band), c);
        ModGraph::ComputePeqBandCurve(d, int16_t(band), c);
    }
    // One refresh after the loop covers the curves of all bands computed in it.
    ModGraph::RefreshChannelPlot(d, c);
    CW::SetStatus(Ctl::UCBtnFlat, k, 0, caption);
    CW::SetChnPresetChanged(d, c);
}

void Reset() { SelectedBand = 0; }

} // namespace PeqEditor

QTA_MODULE_RESET(PeqEditor);
