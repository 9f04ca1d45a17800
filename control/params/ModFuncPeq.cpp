/*
 * Keeps a PEQ band's controls, its five bytes in the parameter image and the amplifier in step,
 * and does the same for the EQ bypass bits. An edit in the window runs through SendPeqBand, from
 * controls to image to amplifier. Bytes from elsewhere enter through WritePeqBand, which stores
 * them and, where the channel page shows the channel, loads the controls and lets SendPeqBand read
 * them back. The group resets at the end bypass bands and reset gain and delay of an input. The
 * Show functions draw from the image, so a new value has to be stored before they run.
 */
#include "control/params/ModFuncPeq.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/device/ModRxTx.h"
#include "control/device/SendScope.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncDelay.h"
#include "control/params/ModFuncDevice.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/groups/ModEditGroup.h"
#include "control/groups/ModGroup.h"
#include "control/response/ModGraph.h"
#include "platform/controls/PeqGainSlider.h"

#include <cmath>

namespace ModFunc {

using PF::PeqField;

namespace {

constexpr int KnobEnabled = 0;    // picture store elements of the gain knob
constexpr int KnobDisabled = 2;
constexpr int QDecimals = 2;      // Q tables and the 0.05 grid
constexpr int GainDecimals = 1;   // 0.5 dB steps

// One band of one channel: the side, the channel's index within it and the band within it.
struct BandRef {
    int side = 0;
    int index = 0;
    int b = 0;
    bool ok = false;
};

// Window bands 0..11 pair with channels 0..7 and bands 12..19 with channels 8..15; band 13 of
// channel 10 becomes side 1, index 2, b 1. A mixed pair, such as band 13 with channel 2, leaves ok
// false and the other members 0, which would address the first input's first band, so callers test
// ok before they use Field.
BandRef Band(int i, int channel)
{
    BandRef r;
    if (i >= 0 && i < 12 && channel >= 0 && channel < 8)
        r = {0, channel, i, true};
    else if (i >= 12 && i < 20 && channel >= 8 && channel < 16)
        r = {1, channel - 8, i - 12, true};
    return r;
}

// Returns a reference into the image, so assigning to the result stores the byte at once.
uint8_t& Field(int16_t device, const BandRef& r, PeqField f)
{
    return P(device, ParamDeps::PeqOffset(f, r.side, r.index, r.b));
}

// The band's five bytes as the image holds them.
PeqBandBytes BandBytes(int16_t device, const BandRef& r)
{
    PeqBandBytes bytes{};
    // The cast needs the PeqField values to run 0..4 in the byte order of PeqBandBytes; ResetBands
    // indexes the array by the same enum.
    for (size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = Field(device, r, PeqField(k));
    return bytes;
}

int StoredFreq(int16_t device, const BandRef& r)
{
    return Field(device, r, PeqField::FreqHigh) * 256 + Field(device, r, PeqField::FreqLow);
}

// Whole hertz within the band's range: 20..24000 Hz on an input, 20..20000 Hz on an output.
int FreqInRange(const BandRef& r, double hz)
{
    // Clamped first, then cut to whole hertz: 1000.7 gives 1000 and 5 gives 20. Both limits fit
    // the two frequency bytes.
    return int(std::trunc(std::clamp(hz, 20.0, r.side == 0 ? 24000.0 : 20000.0)));
}

// Command 9 from the five image bytes of the band; a band whose type or Q code the window does
// not know is not sent (result 0 then).
int16_t SendBand(int16_t device, const BandRef& r)
{
    const uint8_t type = Field(device, r, PeqField::Type);
    const uint8_t q = Field(device, r, PeqField::Q);
    if (!ParamLists::ValidPeqType(type) || !ParamLists::ValidPeqQ(q))
        return 0;
    // The command takes the channel as 0..15 but the band within its side: window band 13 of
    // channel 10 goes out as channel 10, band 1.
    return SendBlock(device, BlockCommands::PeqBand, 8 * r.side + r.index, {.band = r.b});
}

void ComputeBandCurve(int16_t device, int i, int channel)
{
    ModGraph::ComputePeqBandCurve(device, int16_t(i), int16_t(channel));
}

// GainUsed and GainUnused split the types 0..16 between them without overlap, as do QUsed and
// QUnused. A type outside that range is in neither, so the callers leave the controls as they
// stand; a new type has to be added to one list of each pair.
bool GainUsed(int type) { return (type >= 0 && type <= 6) || type == 13; }
bool GainUnused(int type) { return (type >= 7 && type <= 12) || (type >= 14 && type <= 16); }
bool QUsed(int type)
{
    return type == 0 || type == 3 || type == 6 || type == 9 || type == 12 || type == 13 || type == 14 || type == 16;
}
bool QUnused(int type)
{
    return type == 1 || type == 2 || type == 4 || type == 5 || type == 7 || type == 8 || type == 10 || type == 11 ||
           type == 15;
}

// Text box, slider and knob change together, and the knob's picture follows its enabled state.
void GainControls(int i, bool enabled)
{
    CW::SetEnabled(Ctl::TxtEqGain, i, enabled);
    CW::SetEnabled(Ctl::Slider2, i, enabled);
    CW::SetEnabled(Ctl::ImgEQGain, i, enabled);
    CW::Set(Ctl::ImgEQGain, i, CW::Prop::Picture, enabled ? KnobEnabled : KnobDisabled);
}

// Greys an input band that its channel group controls. The values stay visible; only the enabled
// states and the knob picture change.
void DisableOwnedBand(int i)
{
    for (Ctl control : {Ctl::Frame280, Ctl::LblEQType, Ctl::LblEQsByp, Ctl::TxtEqGain, Ctl::TxtEqFreq, Ctl::TxtEqQ})
        CW::SetEnabled(control, i, false);
    CW::Set(Ctl::ImgEQGain, i, CW::Prop::Picture, KnobDisabled);
    CW::SetEnabled(Ctl::Slider2, i, false);
}

// The stored bit means bypassed, so bit 0 lights the lamp and reads ON.
void ShowLamp(int i, int bypass)
{
    CW::SetCaption(Ctl::LblEQsByp, i, bypass ? QStringLiteral("OFF") : QStringLiteral("ON"));
    CW::SetLamp(Ctl::ShapeEQSByps, i, bypass == 0);
}

// Uses the same two checks as SendBand, so a band that is held back from the amplifier shows the
// unknown text as its Q.
QString QText(int type, int code)
{
    if (!ParamLists::ValidPeqType(type) || !ParamLists::ValidPeqQ(code))
        return ParamLists::Unknown.toString();
    return ModCountry::FormatNumber(ParamLists::PeqQValue(type, code), QDecimals);
}

// The frequency, Q and gain controls of a band loaded from the image, without their events.
void LoadBandControls(int16_t device, int i, const BandRef& r)
{
    const CW::EventSuppressScope quiet;
    CW::SetText(Ctl::TxtEqFreq, i, QString::number(StoredFreq(device, r)));
    CW::SetValue(Ctl::UDEqQ, i, Field(device, r, PeqField::Q));
    // Bit 7 of the gain byte is the bypass flag and is masked off: byte 164 (128 + 36) loads the
    // slider from code 36.
    CW::SetValue(Ctl::Slider2, i, PeqGainSlider::PositionOf(Field(device, r, PeqField::Gain) & 127));
}

uint8_t& EqBypassByte(int16_t device, int side) { return P(device, side == 0 ? PF::InputEqBypass : PF::OutputEqBypass); }

} // namespace

// Two conditions have to hold: the band's bit in the input's band mask and the input's own bit in
// the group input mask. Bands 0..7 sit in the low mask byte and 8..11 in bits 0..3 of the high
// one, so band 9 is bit 1 there. Arguments out of range count as not owned.
bool PeqBandGroupOwned(int16_t device, int input, int band)
{
    if (input < 0 || input > 7 || band < 0 || band > 11)
        return false;
    const int mask = band < 8 ? Bit(I(device, PF::GroupBandMaskLow + input), band)
                              : Bit(I(device, PF::GroupBandMaskHigh + input), band - 8);
    return mask == 1 && Bit(I(device, PF::GroupInputMask), input) == 1;
}

int16_t SendPeqBand(int16_t device, int16_t band, int16_t channel)
{
    const BandRef r = Band(band, channel);
    if (!r.ok || !ParamDeps::ValidSlot(device))
        return 0;
    const int i = band;
    bool number = false;
    double freq = ModCountry::ParseNumber(CW::Text(Ctl::TxtEqFreq, i), &number);
    // Text that is no number falls back to the stored frequency, which is then written back to the
    // box below.
    if (!number)
        freq = StoredFreq(device, r);
    // Type and bypass come from the image, because the controls read here carry neither. Bypass
    // has to be read before the gain byte is overwritten, as it is put back into bit 7 there.
    const int bypass = Bit(Field(device, r, PeqField::Gain), 7);
    const int type = Field(device, r, PeqField::Type);
    CW::SetCaption(Ctl::LblEQType, i, ParamLists::PeqShortName(type));
    const int q = CW::Value(Ctl::UDEqQ, i);
    CW::SetText(Ctl::TxtEqQ, i, QText(type, q));
    const int p = CW::Value(Ctl::Slider2, i);
    CW::SetText(Ctl::TxtEqGain, i, ModCountry::FormatNumber(PeqGainSlider::GainAt(p), GainDecimals));
    const int hz = FreqInRange(r, freq);
    CW::SetText(Ctl::TxtEqFreq, i, QString::number(hz));
    // The knob follows the slider linearly, 1190 units over 60 steps: position 1 gives 690,
    // position 31 gives 1285 and position 61 gives 1880.
    CW::Set(Ctl::ImgEQGain, i, CW::Prop::Top, Twips(690 + (p - 1) * 1190.0 / 60));
    // The frequency is split into two bytes: 1000 Hz is stored as 3 and 232, since 3 * 256 + 232 =
    // 1000.
    Field(device, r, PeqField::FreqHigh) = uint8_t(hz >> 8);
    Field(device, r, PeqField::FreqLow) = uint8_t(hz);
    Field(device, r, PeqField::Q) = uint8_t(q);
    Field(device, r, PeqField::Gain) = uint8_t(PeqGainSlider::CodeAt(p) + 128 * bypass);
    CW::Invoke(Ctl::UCPlot1, 0, Method::SetPosCursor, {device, i});
    // These enables come before the ownership test on purpose of order: DisableOwnedBand below
    // switches both off again for a band the group holds, and running them after it would leave
    // such a band editable.
    CW::SetEnabled(Ctl::LblEQType, i, true);
    CW::SetEnabled(Ctl::TxtEqFreq, i, true);
    ShowLamp(i, bypass);
    const bool owned = r.side == 0 && PeqBandGroupOwned(device, r.index, r.b);
    if (owned) {
        DisableOwnedBand(i);
    } else {
        if (r.side == 0) {
            CW::SetEnabled(Ctl::Frame280, i, true);
            CW::SetEnabled(Ctl::TxtEqFreq, i, true);
            CW::SetEnabled(Ctl::LblEQsByp, i, true);
        }
        if (GainUsed(type)) {
            CW::SetEnabled(Ctl::TxtEqGain, i, true);
            CW::SetEnabled(Ctl::Slider2, i, true);
            // The picture is set only when the knob was disabled, so an enabled knob keeps the
            // picture it has at the moment.
            if (!CW::Enabled(Ctl::ImgEQGain, i))
                GainControls(i, true);
        } else if (GainUnused(type)) {
            GainControls(i, false);
        }
        if (QUsed(type)) {
            CW::SetEnabled(Ctl::TxtEqQ, i, true);
            CW::SetEnabled(Ctl::UDEqQ, i, true);
        } else if (QUnused(type)) {
            CW::SetEnabled(Ctl::TxtEqQ, i, false);
            CW::SetEnabled(Ctl::UDEqQ, i, false);
        }
    }
    // A group-owned band is sent as well; ownership affects the controls, not the command.
    return SendBand(device, r);
}

// All five bytes are stored before anything is sent, since SendBand reads the image. With
// `entered` false, a channel that is not on the page keeps its frequency exactly as given, while
// one on the page still passes through the range check in SendPeqBand.
int16_t WritePeqBand(int16_t device, int16_t band, int16_t channel, const PeqBandBytes& bytes, bool entered)
{
    const BandRef r = Band(band, channel);
    if (!r.ok || !ParamDeps::ValidSlot(device))
        return 0;
    for (size_t k = 0; k < bytes.size(); ++k)
        Field(device, r, PeqField(k)) = bytes[k];
    if (entered) {
        const int hz = FreqInRange(r, StoredFreq(device, r));
        Field(device, r, PeqField::FreqHigh) = uint8_t(hz >> 8);
        Field(device, r, PeqField::FreqLow) = uint8_t(hz);
    }
    if (!ModDevice::ChannelPageShows(device, channel))
        return SendBand(device, r);
    // The page shows this channel: its controls take the band and the send stores what they show.
    LoadBandControls(device, band, r);
    // Works only after LoadBandControls: SendPeqBand takes frequency, Q and gain from the
    // controls, and stale ones would overwrite the bytes just stored. Type and bypass survive
    // because it reads those from the image.
    return SendPeqBand(device, band, channel);
}

void SendPeqBandLinked(int16_t device, int16_t band, int16_t channel)
{
    const BandRef r = Band(band, channel);
    if (!r.ok || !ParamDeps::ValidSlot(device))
        return;
    // Copied out once before the loop, so each linked channel gets the same bytes whatever the
    // writes do to the image meanwhile.
    const PeqBandBytes bytes = BandBytes(device, r);
    ForEachLinked(device, r.side, r.index, [&](int t) {
        const int16_t target = int16_t(r.side * 8 + t);
        WritePeqBand(device, band, target, bytes, false);
        ComputeBandCurve(device, band, target);
        // A linked channel the page shows (a correction sent for its partner) shows its new band.
        if (ModDevice::ChannelPageShows(device, target))
            ModGraph::RefreshChannelPlot(device, target);
        // `t` is the index within the side, which for an output is the number the preset mark
        // expects; inputs are not marked.
        if (r.side == 1)
            ParamDeps::MarkPresetChanged(device, t);
    });
}

// Returns early when none of the band's five bytes changed. Otherwise the curve is recomputed even
// for a channel that is not on the page, and the controls follow only where the page shows it.
void SyncPeqFromDevice(int16_t device, int16_t band, int16_t channel)
{
    if (!ParamDeps::SyncAllowed(device))
        return;
    const BandRef r = Band(band, channel);
    if (!r.ok || (r.side == 0 && channel >= InputCount(device)))
        return;
    auto at = [&r](PeqField f) { return ParamDeps::PeqOffset(f, r.side, r.index, r.b); };
    if (!TakeChanged(device, {at(PeqField::Type), at(PeqField::FreqHigh), at(PeqField::FreqLow), at(PeqField::Q),
                              at(PeqField::Gain)}))
        return;
    if (r.side == 1)
        ParamDeps::MarkPresetChanged(device, r.index);
    ComputeBandCurve(device, band, channel);
    if (!ModDevice::ChannelPageShows(device, channel))
        return;
    // The controls have to hold the new bytes before SendPeqBand runs, because it writes them back
    // into the image and refreshes captions, texts and enabled states from them.
    LoadBandControls(device, band, r);
    ShowPeqBandBypass(device, band);
    SendPeqBand(device, band, channel);
}

void RedrawInputBands(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ModDevice::ChannelPageShows(device, input))
        return;
    // The amplifier holds these bands already: the write only redraws them.
    const ModRxTx::SendScope quiet;
    // Each band is written with its own bytes. As the page shows the input, WritePeqBand takes the
    // path through the controls, and SendPeqBand decides anew which of them are enabled.
    for (int b = 0; b < 12; ++b)
        WritePeqBand(device, int16_t(b), input, BandBytes(device, Band(b, input)), false);
}

// Takes the channel being edited, not a parameter. A band of the other side, such as band 14 while
// an input is edited, fails in Band and draws nothing.
void ShowPeqBandBypass(int16_t device, int16_t band)
{
    const BandRef r = Band(band, Edited(device));
    if (!r.ok)
        return;
    ShowLamp(band, Bit(Field(device, r, PeqField::Gain), 7));
}

// Does nothing for output bands, since channel groups hold input bands only. The Q controls are
// left alone here; for a band that is not owned, SendPeqBand sets them by type.
void ShowPeqBandEnable(int16_t device, int16_t channel, int16_t band)
{
    const BandRef r = Band(band, channel);
    if (!r.ok || r.side != 0)
        return;
    const int i = band;
    if (PeqBandGroupOwned(device, r.index, r.b)) {
        DisableOwnedBand(i);
        return;
    }
    for (Ctl control : {Ctl::Frame280, Ctl::LblEQType, Ctl::LblEQsByp, Ctl::TxtEqFreq})
        CW::SetEnabled(control, i, true);
    const int type = Field(device, r, PeqField::Type);
    if (GainUsed(type))
        GainControls(i, true);
    else if (GainUnused(type))
        GainControls(i, false);
}

// Fills the band's controls from the image without storing or sending. The enable step comes last
// and depends on the group masks and the type.
void ShowPeqPage(int16_t device, int16_t channel, int16_t band)
{
    const BandRef r = Band(band, channel);
    if (!r.ok || !ParamDeps::ValidSlot(device) || !ModDevice::ChannelPageShows(device, channel))
        return;
    LoadBandControls(device, band, r);
    const int type = Field(device, r, PeqField::Type);
    CW::SetCaption(Ctl::LblEQType, band, ParamLists::PeqShortName(type));
    CW::SetText(Ctl::TxtEqQ, band, QText(type, Field(device, r, PeqField::Q)));
    // Half-decibel steps from -15 dB: code 0 shows -15.0, code 30 shows 0.0 and code 60 shows
    // 15.0.
    CW::SetText(Ctl::TxtEqGain, band, ModCountry::FormatNumber((Field(device, r, PeqField::Gain) & 127) / 2.0 - 15, GainDecimals));
    ShowLamp(band, Bit(Field(device, r, PeqField::Gain), 7));
    ShowPeqBandEnable(device, channel, band);
}

void ShowPeqCursors(int16_t device, int16_t channel)
{
    CW::Set(Ctl::UCPlot1, 0, Prop::LabelCursor, ParamDeps::PeqCursorFlag(device, channel));
    ShowPeqCursorPositions(device, channel);
}

void ShowPeqCursorPositions(int16_t device, int16_t channel)
{
    CW::Invoke(Ctl::UCPlot1, 0, Method::SetAllPosCursor, {device, channel});
}

// ---------------------------------------------------------------- EQ bypass

void SendEqBypass(int16_t device, int16_t side, int16_t channel)
{
    const int s = side == 0 ? 0 : 1;
    if (!ParamDeps::ValidSlot(device) || (s == 0 ? (channel < 0 || channel > 7) : (channel < 8 || channel > 15)))
        return;
    ShowEqBypass(device, side, channel);
    SendBlock(device, BlockCommands::EqBypass, channel);
}

void SendEqBypassLinked(int16_t device, int16_t channel)
{
    if (channel < 0 || channel > 15 || !ParamDeps::ValidSlot(device))
        return;
    const int side = channel < 8 ? 0 : 1;
    // Read once before the loop; channel 10 uses bit 2 of the output byte, because channel & 7
    // gives the index within the side.
    const int bit = Bit(EqBypassByte(device, side), channel & 7);
    ForEachLinked(device, side, channel & 7, [&](int t) {
        // Stored before ShowEqBypass, which reads the bit back from the image to draw it.
        SetBit(EqBypassByte(device, side), t, bit);
        ShowEqBypass(device, int16_t(side), int16_t(8 * side + t));
        SendBlock(device, BlockCommands::EqBypass, 8 * side + t);
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, t);
    });
}

void ShowEqBypass(int16_t device, int16_t side, int16_t channel)
{
    const int s = side == 0 ? 0 : 1;
    if (!ParamDeps::ValidSlot(device) || (s == 0 ? (channel < 0 || channel > 7) : (channel < 8 || channel > 15)))
        return;
    // Group editors are refreshed before the page test, since an input can belong to a group in
    // use while the page shows another channel.
    if (s == 0) {
        for (int g = 0; g < 16; ++g)
            if (GroupInUse(g) && GroupMember(g, device, channel))
                ModEditGroup::RefreshGroupEqBypass(int16_t(g));
    }
    // The page's switch, lamp and markers are those of the channel it holds.
    if (!ModDevice::ChannelPageShows(device, channel))
        return;
    if (s == 0)
        ShowFirPeqEnable(device, channel);
    const int bit = Bit(EqBypassByte(device, s), channel & 7);
    ShowPeqCursorPositions(device, channel);
    CW::SetStatus(Ctl::UCBtnEqByp, s, bit ? 0 : 1, bit ? QStringLiteral("OFF") : QStringLiteral("ON"));
}

void SyncEqBypassFromDevice(int16_t device, int16_t channel)
{
    // A negative side has to stop the function before TakeChangedBit is reached, because the
    // offset choice there would treat it as an output.
    const int side = SyncSide(device, channel);
    if (!ParamDeps::SyncAllowed(device) || side < 0 ||
        !TakeChangedBit(device, side == 0 ? PF::InputEqBypass : PF::OutputEqBypass, channel & 7))
        return;
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, channel - 8);
    // The group editors of the input and the page holding the channel, each where it shows it.
    ShowEqBypass(device, int16_t(side), channel);
}

// ---------------------------------------------------------------- group reset

namespace {

// Word 0 stands for the bands, 1 for the gain and 2 for the delay; the callers act on the value 1.
// An index outside 0..2 reads as 0, which resets nothing.
int ResetOption(int word) { return word >= 0 && word < 3 ? ModGroup::GroupResetOptions[size_t(word)] : 0; }

// Tests the band mask alone, without the group input mask that PeqBandGroupOwned also requires, so
// it still finds the bands when the input's own bit is already clear.
bool BandMaskBit(int16_t device, int c, int b)
{
    return b < 8 ? Bit(I(device, PF::GroupBandMaskLow + c), b) == 1 : Bit(I(device, PF::GroupBandMaskHigh + c), b - 8) == 1;
}

// Bypasses the group-owned active bands of input c and sends each; `redraw` also redraws the
// bands where the channel page holds the input. The bypassed band goes through the one band
// write, so the page's controls take it from the image and never the image from the controls.
void ResetBands(int16_t device, int c, bool redraw)
{
    const bool shown = redraw && ModDevice::ChannelPageShows(device, c);
    for (int b = 0; b < 12; ++b) {
        const BandRef r = Band(b, c);
        uint8_t& gain = Field(device, r, PeqField::Gain);
        // Bands that are already bypassed are skipped, so no command goes out for them.
        if (!BandMaskBit(device, c, b) || Bit(gain, 7))
            continue;
        if (shown) {
            PeqBandBytes bytes = BandBytes(device, r);
            // Setting bit 7 keeps the gain code: byte 36 becomes 164, and clearing the bit later
            // brings the same gain back.
            SetBit(bytes[size_t(PeqField::Gain)], 7, 1);
            WritePeqBand(device, int16_t(b), int16_t(c), bytes, false);
        } else {
            SetBit(gain, 7, 1);
            SendBand(device, r);
        }
        if (redraw)
            ComputeBandCurve(device, b, c);
    }
    if (shown)
        ModGraph::RefreshChannelPlot(device, int16_t(c));
}

// The image and the command have to carry the same value, so a change to one needs the other.
void ResetGain(int16_t device, int c)
{
    I(device, PF::GroupGain + c) = 131;
    Send(device, CmdGain, 4, uint8_t(c), 131);
}

// Clears all three stored delay bytes along with the command's values, so the image agrees with
// what was sent.
void ResetDelay(int16_t device, int c)
{
    I(device, PF::GroupDelayHigh + c) = 0;
    I(device, PF::GroupDelayLow + c) = 0;
    I(device, PF::GroupDelaySteps + c) = 0;
    Send(device, CmdDelay, 2, uint8_t(c), 0, 0, 0);
}

} // namespace

void ResetInputGroupPart(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    // The options are read, never cleared: every member of a removed group gets the same parts.
    if (ResetOption(0) == 1)
        ResetBands(device, input, true);
    // Stored and sent whether or not a window is open; only the drawing depends on the editor, and
    // for the delay on the page showing this input.
    if (ResetOption(1) == 1) {
        ResetGain(device, input);
        if (ParamDeps::EditorOpen(device))
            ShowGroupGain(device, input);
    }
    if (ResetOption(2) == 1) {
        ResetDelay(device, input);
        if (ModDevice::ChannelPageShows(device, input))
            ShowDelay(device, input);
    }
}

// Resets all three parts whatever the options say. It draws nothing and recomputes no curve, so a
// caller with the input on screen has to refresh it.
void ResetInputGroupPartAll(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    ResetBands(device, input, false);
    ResetGain(device, input);
    ResetDelay(device, input);
}

} // namespace ModFunc
