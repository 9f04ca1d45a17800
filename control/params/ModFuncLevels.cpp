/*
 * Moves gain, mute and polarity between the on-screen controls, the device's byte image and the
 * amplifier. Gain starts from a slider: its position becomes a text, a knob place and an image
 * byte, and then a command goes out. Mute and polarity start from a bit that is already in the
 * image. The Linked functions repeat one channel's value over its linked channels. The FromDevice
 * functions take a changed value into the image, and those for channels then reuse the Send
 * functions to redraw. Since gain reads the slider and not the image, the slider must be set
 * before SendGain runs.
 */
#include "control/params/ModFuncLevels.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModCommon.h"
#include "amp/ModCountry.h"
#include "control/device/ModDevice.h"
#include "control/params/ModFuncNames.h"
#include "control/strip/ModMonitor.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ParamDeps.h"
#include "control/groups/ModEditGroup.h"
#include "control/response/ModGraph.h"

namespace ModFunc {

namespace {

constexpr Ctl Slider = Ctl::Slider1;

// The dB text of a channel gain slider position.
QString GainDbText(int position) { return ModCountry::FormatNumber((241 - position) / 10.0 - 12, 1); }

// Maps slider positions 1..max linearly onto top..top + travel. With a maximum of 241, position
// 121 on the 460/2940 track gives 460 + 2940 * 120 / 240 = 1930. The maximum must not be 1, as it
// would make the divisor zero.
void PlaceKnob(int code, int position, double top, double travel)
{
    const int max = CW::Max(Slider, code);
    CW::Set(Ctl::GainSl, code, CW::Prop::Top, Twips(top + travel * (position - 1) / (max - 1)));
}

// One channel strip 0..15 from its slider: text, image byte, knob, command 4.
void SendChannelGain(int16_t device, int channel)
{
    // The scale runs backwards: position 1 stores 240 and reads 12 dB, 121 stores 120 and reads 0
    // dB, 241 stores 0 and reads -12 dB.
    const int p = CW::Value(Slider, channel);
    CW::SetText(Ctl::GainText, channel, GainDbText(p));
    const int side = channel < 8 ? 0 : 1;
    const int index = channel & 7;
    uint8_t& byte = P(device, side == 0 ? PF::InputGain + index : PF::OutputGain + index);
    byte = uint8_t(241 - p);
    PlaceKnob(channel, p, 460, 2940);
    // SendBlock is given the channel but no value, so the byte has to be in the image before this
    // call.
    SendBlock(device, BlockCommands::Gain, channel);
}

int MuteBit(int16_t device, int channel)
{
    return channel < 8 ? Bit(P(device, PF::InputMute), channel) : Bit(P(device, PF::OutputMute), channel - 8);
}

int PolarityBit(int16_t device, int channel)
{
    return channel < 8 ? Bit(P(device, PF::InputPolarity), channel) : Bit(P(device, PF::OutputPolarity), channel - 8);
}

// Returned by reference so that SetBit can change the image byte in place.
uint8_t& PolarityByte(int16_t device, int side) { return P(device, side == 0 ? PF::InputPolarity : PF::OutputPolarity); }
uint8_t& MuteByte(int16_t device, int side) { return P(device, side == 0 ? PF::InputMute : PF::OutputMute); }

} // namespace

// Takes the new gain from the slider of the given code and overwrites the image byte with it. A
// caller that starts from an image value must therefore load the slider first, or the old position
// wins.
void SendGain(int16_t device, int16_t code)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    if (code >= 0 && code <= 15) {
        SendChannelGain(device, code);
        if (code < 8 && ModDevice::ChannelPageShows(device, code))
            ModGraph::RefreshChannelPlot(device, int16_t(code));
    } else if (code == 16) {
        const int p = CW::Value(Slider, 16);
        CW::SetText(Ctl::GainText, 16, GainDbText(p));
        P(device, PF::InputMasterGain) = uint8_t(241 - p);
        PlaceKnob(16, p, 460, 2940);
        Send(device, CmdGain, 2, 0, P(device, PF::InputMasterGain));
    } else if (code == 17) {
        const int p = CW::Value(Slider, 17);
        // The output master has its own scale: the code is 101 - position, so position 1 stores
        // 100 and position 101 stores 0. It also gets its text from GainCodeText, not from
        // GainDbText.
        CW::SetText(Ctl::GainText, 17, ParamDeps::GainCodeText(101 - p));
        P(device, PF::OutputMasterGain) = uint8_t(101 - p);
        PlaceKnob(17, p, 460, 2940);
        Send(device, CmdGain, 3, 0, P(device, PF::OutputMasterGain));
    } else if (code == 18) {
        const int p = CW::Value(Slider, 18);
        CW::SetText(Ctl::GainText, 18, GainDbText(p));
        PlaceKnob(18, p, 390, 1970);
        // With no channel 0..15 being edited, the strip's text and knob have moved but nothing is
        // stored or sent.
        const int e = Edited(device);
        if (e < 0 || e > 15)
            return;
        // SendChannelGain reads the channel's own slider, so the strip's position is copied there
        // first.
        CW::SetValue(Slider, e, p);
        SendChannelGain(device, e);
        ModGraph::RefreshChannelPlot(device, int16_t(e));
    }
}

void SendGainLinked(int16_t device, int16_t code)
{
    // The strip stands for the edited channel. Codes 16 and 17 match neither range below, so the
    // master gains are not linked.
    int e = code == 18 ? Edited(device) : code;
    if (e >= 0 && e < InputCount(device))
        SendGainLinkedInputs(device, int16_t(e));
    else if (e >= 8 && e <= 15)
        SendGainLinkedOutputs(device, int16_t(e));
}

void SendGainLinkedInputs(int16_t device, int16_t code)
{
    // Read once before the loop, so that the linked channels get the same position whatever the
    // loop does to the sliders.
    const int position = CW::Value(Slider, code);
    ForEachLinked(device, 0, code, [&](int k) {
        CW::SetValue(Slider, k, position);
        SendGain(device, int16_t(k));
    });
}

void SendGainLinkedOutputs(int16_t device, int16_t code)
{
    const int position = CW::Value(Slider, code);
    // Both the pair and the group branch mark the partner's channel preset as changed.
    ForEachLinked(device, 1, code - 8, [&](int k) {
        // k counts outputs from 0, while sliders and gain codes count them from 8.
        CW::SetValue(Slider, 8 + k, position);
        SendGain(device, int16_t(8 + k));
        ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncGainFromDevice(int16_t device, int16_t code)
{
    if (!ParamDeps::SyncAllowed(device))
        return;
    if (code >= 0 && code <= 15) {
        const int offset = code < 8 ? PF::InputGain + code : PF::OutputGain + code - 8;
        // Without a change nothing is redrawn or sent. After a change the image already holds the
        // new byte, which the next lines read.
        if (!TakeChanged(device, {offset}))
            return;
        // Inverse of the slider scale: byte 120 gives position 121, and SendGain turns that back
        // into 120, so the image keeps the value.
        CW::SetValue(Slider, code, 241 - P(device, offset));
        SendGain(device, code);
        if (code >= 8)
            ParamDeps::MarkPresetChanged(device, code - 8);
        if (ModDevice::ChannelPageShows(device, code)) {
            // The page strip is loaded from the channel's slider before code 18 runs, because code
            // 18 copies the strip back onto that channel.
            CW::SetValue(Slider, 18, CW::Value(Slider, Edited(device)));
            SendGain(device, 18);
        }
    } else if (code == 16) {
        if (!TakeChanged(device, {PF::InputMasterGain}))
            return;
        CW::SetValue(Slider, 16, 241 - P(device, PF::InputMasterGain));
        SendGain(device, 16);
    } else if (code == 17) {
        if (!TakeChanged(device, {PF::OutputMasterGain}))
            return;
        CW::SetValue(Slider, 17, 101 - P(device, PF::OutputMasterGain));
        SendGain(device, 17);
    }
}

void ShowGroupGain(int16_t device, int16_t code)
{
    // Codes outside 0..7 have no group gain, so the strip's label is hidden. The channel page
    // relies on this when it shows an output.
    if (code < 0 || code > 7 || !ParamDeps::ValidSlot(device)) {
        CW::SetVisible(Ctl::LabelGainGroup, 18, false);
        return;
    }
    // Code 131 hides the label, and codes from 132 up get a plus sign in front of the level text.
    const int byte = I(device, PF::GroupGain + code);
    const QString caption = (byte >= 132 ? QStringLiteral("+") : QString()) + ParamDeps::LevelCodeText(byte) +
                            QStringLiteral("dB");
    const bool shown = byte != 131;
    if (ModDevice::ChannelPageShows(device, code)) {
        CW::SetVisible(Ctl::LabelGainGroup, 18, shown);
        CW::SetCaption(Ctl::LabelGainGroup, 18, caption);
    }
    CW::SetVisible(Ctl::LabelGainGroup, code, shown);
    CW::SetCaption(Ctl::LabelGainGroup, code, caption);
}

// ---- Mute

void ShowChannelMute(int16_t device, int16_t code, int state)
{
    // One channel has two displays: the mute image, indexed 0..15, and its input or output block,
    // indexed 0..7 on each side.
    auto block = [state](int channel) {
        CW::Set(Ctl::ImgMuteG, channel, CW::Prop::Picture, state);
        if (channel < 8)
            CW::Set(Ctl::UCBlockInp, channel, Prop::Mute, state);
        else
            CW::Set(Ctl::UCBlockOut, channel - 8, Prop::Mute, state);
    };
    if (code >= 0 && code <= 15) {
        block(code);
    } else if (code >= 16) {
        // The page's own image is drawn even when no channel is being edited; the channel's
        // displays follow only for 0..15.
        CW::Set(Ctl::ImgMuteG, 16, CW::Prop::Picture, state);
        const int e = Edited(device);
        if (e >= 0 && e <= 15)
            block(e);
    } else {
        return;
    }
    // A channel's mute can alter how a group looks, so the groups in use are refreshed too, unless
    // GroupMuteRefreshing says that a refresh is already running.
    if (ModEditGroup::GroupMuteRefreshing == 0) {
        for (int g = 0; g < 16; ++g)
            if (GroupInUse(g))
                ModEditGroup::RefreshMemberMutes(int16_t(g));
    }
    if (ModMonitor::MeterWindowOpen != 0)
        ModMonitor::RefreshMeterMute(device, code);
}

void SendChannelMute(int16_t device, int16_t code)
{
    // The caller has already changed the mute bit. This function only shows and sends it, and a
    // negative channel ends it with no effect.
    const int channel = ResolveCode(device, code);
    if (channel < 0)
        return;
    const int state = MuteBit(device, channel);
    // Code 16 is passed on unresolved, since ShowChannelMute then draws the page's image as well
    // as the channel's.
    ShowChannelMute(device, code == 16 ? 16 : int16_t(channel), state);
    SendBlock(device, BlockCommands::Mute, channel);
}

void SendChannelMuteLinked(int16_t device, int16_t code)
{
    const int channel = ResolveCode(device, code);
    if (channel < 0)
        return;
    const int side = channel < 8 ? 0 : 1;
    const int e = channel & 7;
    // The source state is taken before the loop, which writes bits into this same byte.
    const int state = MuteBit(device, channel);
    ForEachLinked(device, side, e, [&](int k) {
        SetBit(MuteByte(device, side), k, state);
        ShowChannelMute(device, int16_t(side * 8 + k), state);
        SendBlock(device, BlockCommands::Mute, side * 8 + k);
        // Only outputs have a channel preset to mark as changed.
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncChannelMuteFromDevice(int16_t device, int16_t code)
{
    const int side = SyncSide(device, code);
    // The permission and the side are tested before TakeChangedBit, so a refused sync leaves the
    // image alone.
    if (!ParamDeps::SyncAllowed(device) || side < 0 ||
        !TakeChangedBit(device, side == 0 ? PF::InputMute : PF::OutputMute, code & 7))
        return;
    const int index = code & 7;
    SendChannelMute(device, code);
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, index);
    // The first call drew the channel's displays; code 16 adds the image on the channel page.
    if (ModDevice::ChannelPageShows(device, code))
        SendChannelMute(device, 16);
}

void SendMasterMute(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return;
    // The picture follows the image only while syncing is allowed, but the command is issued for
    // any valid slot.
    if (ParamDeps::SyncAllowed(device))
        CW::Set(Ctl::ImageMuteMaster, 0, CW::Prop::Picture, int(I(device, PF::MasterMute)));
    Send(device, CmdMute, 2, 0, I(device, PF::MasterMute));
}

void SyncMasterMuteFromDevice(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device))
        return;
    if (I(device, PF::MasterMute) == ParamDeps::CI(PF::MasterMute))
        return;
    // Stores and draws without sending the value back.
    I(device, PF::MasterMute) = ParamDeps::CI(PF::MasterMute);
    CW::Set(Ctl::ImageMuteMaster, 0, CW::Prop::Picture, int(I(device, PF::MasterMute)));
}

// ---- Polarity

void ShowPolarity(int16_t device, int16_t channel, int state)
{
    // One button serves all channels, so a channel that the page does not show must not touch it.
    if (ModDevice::ChannelPageShows(device, channel))
        CW::SetStatus(Ctl::UCBtnPolarity, 16, state, QStringLiteral("INV"));
}

void SendPolarity(int16_t device, int16_t code)
{
    const int channel = ResolveCode(device, code);
    if (channel < 0)
        return;
    // As with mute, the bit in the image is the input, and the caller sets it beforehand.
    const int state = PolarityBit(device, channel);
    ShowPolarity(device, int16_t(channel), state);
    SendBlock(device, BlockCommands::Polarity, channel);
}

void SendPolarityLinked(int16_t device, int16_t code)
{
    const int channel = ResolveCode(device, code);
    if (channel < 0)
        return;
    const int side = channel < 8 ? 0 : 1;
    const int state = PolarityBit(device, channel);
    ForEachLinked(device, side, channel & 7, [&](int k) {
        // Set before the send, because SendBlock gets only the channel number.
        SetBit(PolarityByte(device, side), k, state);
        ShowPolarity(device, int16_t(side * 8 + k), state);
        SendBlock(device, BlockCommands::Polarity, side * 8 + k);
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, k);
    });
}

void SyncPolarityFromDevice(int16_t device, int16_t code)
{
    const int side = SyncSide(device, code);
    // code & 7 turns a channel into its bit number within the side's byte, so channel 11 uses bit
    // 3.
    if (!ParamDeps::SyncAllowed(device) || side < 0 ||
        !TakeChangedBit(device, side == 0 ? PF::InputPolarity : PF::OutputPolarity, code & 7))
        return;
    const int index = code & 7;
    SendPolarity(device, code);
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, index);
    if (ModDevice::ChannelPageShows(device, code))
        SendPolarity(device, 16);
}

} // namespace ModFunc
