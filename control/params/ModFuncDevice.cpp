/*
 * Handles a device's standby, routing matrix, input sources with their fallback priorities, FIR
 * switches and channel links. The values live in the parameter image: a caller changes the image
 * first, then a Send procedure reads it, redraws and sends. The routing level is the exception, as
 * it is read from its slider. The Linked procedures copy the edited channel's value to the
 * channels linked with it, so they run after the edit is stored. The Sync procedures take a
 * reported value into the image and redraw, in some cases through the matching Send procedure.
 */
#include "control/params/ModFuncDevice.h"

#include "amp/DeviceCommand.h"
#include "control/device/ModDevice.h"
#include "control/params/BlockFrame.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncNames.h"
#include "control/params/ModFuncPeq.h"
#include "control/params/ModFuncState.h"
#include "control/params/ParamDeps.h"
#include "control/params/ParamLists.h"
#include "control/device/ModDevice.h"

namespace ModFunc {

namespace {

// ---- Standby

void DrawStandby(int16_t device, bool latencyDisplay)
{
    // Only the value 1 means standby; any other draws the device as running.
    const bool standby = I(device, PF::Standby) == 1;
    CW::Set(Ctl::ImageStandBy, 0, CW::Prop::Picture, standby ? QStringLiteral("ImgStandbyOn") : QStringLiteral("ImgStandbyOff"));
    CW::SetVisible(Ctl::UCBtnPage1, 0, !standby);
    for (int cover : {19, 29, 22}) {
        CW::SetVisible(Ctl::FrameParam, cover, standby);
        if (standby)
            CW::BringToFront(Ctl::FrameParam, cover);
    }
    CW::SetVisible(Ctl::FrameBtnIcon, 0, !standby);
    CW::SetVisible(Ctl::FrameStandByON, 0, standby);
    if (standby)
        CW::BringToFront(Ctl::FrameStandByON, 0);
    // SyncStandbyFromDevice passes false, so a reported change leaves the latency display as it
    // was.
    if (latencyDisplay)
        CW::SetVisible(Ctl::UCLatShow, 0, !standby);
}

void MirrorStandby(int16_t device)
{
    // Reads the image, so the new state must be stored there before this runs.
    ParamDeps::SetConnStandby(device, I(device, PF::Standby));
    ModDevice::ShowStandby(device);
}

// ---- Routing

constexpr uint32_t ChannelColor[8] = {0x0000FF, 0xFF0000, 0xFF00FF, 0x00FFFF, 0x0080FF, 0xFFFF00, 0x00FF00, 0x00C0C0};

// Cell k is 8 * output + input: k = 19 is input 3, output 2. Bit 7 of its byte is the on switch,
// the lower seven bits hold the level.
uint8_t& Cell(int16_t device, int k) { return P(device, ParamDeps::RoutingOffset(k % 8, k / 8)); }

void ShowCell(int16_t device, int k)
{
    CW::Set(Ctl::ImgCheckRouting, k, CW::Prop::Picture,
            Bit(Cell(device, k), 7) ? QStringLiteral("ImgRoutOn") : QStringLiteral("ImgRoutOff"));
}

// The slider counts opposite to the shown number: a slider at 12 reads "-12".
void ShowMixText(int k) { CW::SetText(Ctl::TextMix, k, QString::number(-CW::Value(Ctl::SliderMix, k))); }

// ---- Sources

bool ValidSource(int s) { return s >= 0 && s <= 2; }
// An input has one priority byte for each primary source it can have, so its second and third
// choices are kept per source.
uint8_t& Priority(int16_t device, int input, int source) { return I(device, ParamDeps::PriorityOffset(input, source)); }
// Two bits per field: a byte of 9 (binary 1001) holds 1 in field 0 and 2 in field 1. The value 3
// stands for no source.
int PriorityField(uint8_t byte, int field) { return (byte >> (2 * field)) & 3; }
void SetPriorityField(uint8_t& byte, int field, int value)
{
    // Replaces the two bits of one field and keeps the rest of the byte.
    byte = uint8_t((byte & ~(3 << (2 * field))) | ((value & 3) << (2 * field)));
}

// The 24 priority bytes in the amplifier's order: input 0..7, primary source 0..2.
int16_t WritePriorities(int16_t device)
{
    constexpr BlockField field = InfoBlock::Field(InfoField::SourcePriority);
    uint8_t data[field.size()];
    // blockPos counts from the start of the block, so the field's offset is taken off to index the
    // local buffer. The whole table goes out even when a single field changed.
    for (int i = 0; i < field.count; ++i)
        for (int s = 0; s < field.width; ++s)
            data[field.blockPos(i, s) - field.offset] = Priority(device, i, s);
    return WriteBlock(device, field.offset, data, field.size());
}

void ShowPriorityCaptions(int input, int second, int third)
{
    CW::SetCaption(Ctl::Label1Priority2, input, ParamLists::SourceName(second));
    CW::SetCaption(Ctl::Label1Priority3, input, ParamLists::SourceName(third));
}

// Second (field 0) or third (field 1) priority of the input's current source; a source the
// other priority already names makes that one "None".
int16_t SendPriority(int16_t device, int16_t input, int field)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return 0;
    const int s = P(device, PF::InputSource + input);
    if (!ValidSource(s)) {
        ShowPriorityCaptions(input, -1, -1);
        return 0;
    }
    uint8_t& byte = Priority(device, input, s);
    const int mine = PriorityField(byte, field);
    // A byte of 9 whose field 0 is edited to 2 becomes 10, naming source 2 twice; field 1 is then
    // set to 3 and the byte is 14. The test for 2 or less lets both fields be 3 together.
    if (mine <= 2 && PriorityField(byte, 1 - field) == mine)
        SetPriorityField(byte, 1 - field, 3);
    ShowPriorityCaptions(input, PriorityField(byte, 0), PriorityField(byte, 1));
    return WritePriorities(device);
}

void SyncPriority(int16_t device, int16_t input, int field)
{
    if (!ParamDeps::SyncAllowed(device) || input < 0 || input > 7)
        return;
    const int s = P(device, PF::InputSource + input);
    if (!ValidSource(s))
        return;
    const int offset = ParamDeps::PriorityOffset(input, s);
    const int reported = PriorityField(ParamDeps::CI(offset), field);
    // Only the asked field is compared and taken over. If second and third swap from 1, 2 to 2, 1,
    // syncing the second clears the third as a duplicate, and syncing the third afterwards puts
    // the 1 back.
    if (PriorityField(I(device, offset), field) == reported)
        return;
    SetPriorityField(I(device, offset), field, reported);
    SendPriority(device, input, field);
}

// ---- FIR switches

uint8_t& FirOffByte(int16_t device, int side) { return P(device, side == 0 ? PF::InputFirOff : PF::OutputFirOff); }

void FirButton(int side, int off)
{
    // The stored bit means "off", so the button's status is its inverse.
    CW::SetStatus(Ctl::UCBtnFirEn, side, off ? 0 : 1, off ? QStringLiteral("OFF") : QStringLiteral("ON"));
}

// ---- Links

void ShowLinks(int16_t device, int side, int a, int b)
{
    // Only direct neighbours form a pair, which is why one index, a / 2, is enough for the stereo
    // button: channels 4 and 5 share button 2.
    if (a < 0 || a > 6 || b != a + 1 || !ParamDeps::ValidSlot(device))
        return;
    const Ctl control = side == 0 ? Ctl::UCLinkInp : Ctl::UCLinkOut;
    const int ca = ParamDeps::LinkWord(device, side, a);
    const int cb = ParamDeps::LinkWord(device, side, b);
    auto stereo = [&](int pressed, bool enabled) { CW::Set(control, a / 2, Prop::Stereo, QVariantList{pressed, enabled}); };
    auto mono = [&](int channel, int pressed, bool enabled) {
        CW::Set(control, channel, Prop::Mono, QVariantList{pressed, enabled});
    };
    // A link word of 2 on the first channel is a stereo pair; both mono buttons are released and
    // locked until it is undone.
    if (ca == 2) {
        stereo(1, true);
        mono(a, 0, false);
        mono(b, 0, false);
    } else if ((ca == 0 || ca == 1) && (cb == 0 || cb == 1)) {
        // Stereo can be chosen only while neither channel has its mono link: with words 1 and 0
        // the stereo button is disabled and both mono buttons stay usable. Any other combination
        // of words leaves the buttons as they were.
        stereo(0, ca == 0 && cb == 0);
        mono(a, ca, true);
        mono(b, cb, true);
    }
}

} // namespace

// ---------------------------------------------------------------- standby

void ShowStandby(int16_t device)
{
    if (ParamDeps::ValidSlot(device))
        DrawStandby(device, true);
}

int16_t SendStandby(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return 0;
    DrawStandby(device, true);
    MirrorStandby(device);
    return Send(device, CmdStandby, I(device, PF::Standby));
}

void SyncStandbyFromDevice(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device) || I(device, PF::Standby) == ParamDeps::CI(PF::Standby))
        return;
    // Stored before the drawing, since both calls below read the state from the image.
    I(device, PF::Standby) = ParamDeps::CI(PF::Standby);
    DrawStandby(device, false);
    MirrorStandby(device);
}

// ---------------------------------------------------------------- routing

void ShowRouting(int16_t device)
{
    // The flag holds back the connection lines only; ShowCell still updates its check picture.
    if (RoutingDrawSuppressFlag || !ParamDeps::ValidSlot(device))
        return;
    // The list is rebuilt from all cells, so a route switched off loses its line. Lines take the
    // colour of their input, and the colour table has eight entries.
    QVariantList lines;
    for (int o = 0; o < OutputCount(device); ++o)
        for (int i = 0; i < InputCount(device); ++i)
            if (Bit(Cell(device, 8 * o + i), 7))
                lines.append(QVariant(QVariantList{i, o, ChannelColor[i]}));
    CW::Set(Ctl::PicRout, 0, Prop::Lines, lines);
}

void SendRouting(int16_t device, int16_t k)
{
    if (k < 0 || k > 63 || !ParamDeps::ValidSlot(device))
        return;
    // The on switch comes from the image, where the caller has already set it, while the level
    // comes from the slider below.
    const int on = Bit(Cell(device, k), 7);
    ShowCell(device, k);
    ShowRouting(device);
    const int v = CW::Value(Ctl::SliderMix, k);
    ShowMixText(k);
    // A slider at 12 stores 18, or 146 with the route on. 30 - v has to stay within 0..127, or it
    // would run into the on bit.
    Cell(device, k) = uint8_t((30 - v) + 128 * on);
    Send(device, CmdRouting, uint8_t(k % 8), uint8_t(k / 8), Cell(device, k));
}

void SyncRoutingFromDevice(int16_t device, int16_t k)
{
    if (!ParamDeps::SyncAllowed(device) || k < 0 || k > 63)
        return;
    const int offset = ParamDeps::RoutingOffset(k % 8, k / 8);
    if (!TakeChanged(device, {offset}))
        return;
    ShowCell(device, k);
    ShowRouting(device);
    // The inverse of SendRouting: 146 loses its on bit, leaving 18, and the slider goes to 12. The
    // text follows because it is read from the slider.
    CW::SetValue(Ctl::SliderMix, k, 30 - (P(device, offset) & 127));
    ShowMixText(k);
}

// ---------------------------------------------------------------- sources

void ShowAutoswitch(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device))
        return;
    const bool on = I(device, PF::AutoSwitch) == 1;
    CW::SetCaption(Ctl::LabelAutoSwitchEn, 0, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
    CW::SetLamp(Ctl::ShapeAutoSwitchEn, 0, on);
}

int16_t SendAutoswitch(int16_t device)
{
    if (!ParamDeps::ValidSlot(device))
        return 0;
    // ShowAutoswitch has its own condition and may draw nothing; the value is written all the
    // same.
    ShowAutoswitch(device);
    const uint8_t value = I(device, PF::AutoSwitch);
    return WriteBlock(device, PF::AutoSwitch, &value, 1);
}

void SyncAutoswitchFromDevice(int16_t device)
{
    if (!ParamDeps::SyncAllowed(device) || I(device, PF::AutoSwitch) == ParamDeps::CI(PF::AutoSwitch))
        return;
    I(device, PF::AutoSwitch) = ParamDeps::CI(PF::AutoSwitch);
    ShowAutoswitch(device);
}

void SendInputSource(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    const int s = P(device, PF::InputSource + input);
    CW::SetCaption(Ctl::LabelInSource, input, ParamLists::SourceName(ValidSource(s) ? s : -1));
    if (!ValidSource(s)) {
        // No priority byte belongs to an unknown source, and the amplifier is not told one.
        ShowPriorityCaptions(input, -1, -1);
        return;
    }
    // Changing the source also changes which priority byte applies, so both captions are redrawn
    // for the new source.
    const uint8_t byte = Priority(device, input, s);
    ShowPriorityCaptions(input, PriorityField(byte, 0), PriorityField(byte, 1));
    SendBlock(device, BlockCommands::InputSource, input);
}

void SendInputSourceLinked(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    // Only the source is copied; a linked input then shows the priorities it holds for that
    // source. SendSourcePrioritiesLinked copies the priorities.
    ForEachLinked(device, 0, input, [&](int k) {
        P(device, PF::InputSource + k) = P(device, PF::InputSource + input);
        SendInputSource(device, int16_t(k));
    });
}

void SyncInputSourceFromDevice(int16_t device, int16_t input)
{
    // The bound is the device's own input count, so reports for inputs it lacks are ignored.
    if (!ParamDeps::SyncAllowed(device) || input < 0 || input >= InputCount(device))
        return;
    if (TakeChanged(device, {PF::InputSource + input}))
        SendInputSource(device, input);
}

int16_t SendSecondSource(int16_t device, int16_t input) { return SendPriority(device, input, 0); }
int16_t SendThirdSource(int16_t device, int16_t input) { return SendPriority(device, input, 1); }
void SyncSecondSourceFromDevice(int16_t device, int16_t input) { SyncPriority(device, input, 0); }
void SyncThirdSourceFromDevice(int16_t device, int16_t input) { SyncPriority(device, input, 1); }

void SendSourcePrioritiesLinked(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    const int s = P(device, PF::InputSource + input);
    if (!ValidSource(s))
        return;
    ForEachLinked(device, 0, input, [&](int j) {
        // A linked input may be on another source. The priorities go into the byte of its own
        // current source, not that of the edited input's.
        const int sj = P(device, PF::InputSource + j);
        if (!ValidSource(sj))
            return;
        const uint8_t from = Priority(device, input, s);
        uint8_t& to = Priority(device, j, sj);
        SetPriorityField(to, 0, PriorityField(from, 0));
        SetPriorityField(to, 1, PriorityField(from, 1));
        // Each of these calls rechecks for a source named twice and writes the whole priority
        // table.
        SendSecondSource(device, int16_t(j));
        SendThirdSource(device, int16_t(j));
    });
}

// ---------------------------------------------------------------- FIR switches

void ShowFirPeqEnable(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    const int fir = Bit(P(device, PF::InputFirOff), input);
    const int eq = Bit(P(device, PF::InputEqBypass), input);
    // State 0 is both running, 1 both off, 2 only one of them off. An FIR switched off with the
    // equalizer active gives 2, captioned "ON" because one still works. Nothing here checks that
    // the input is on the page; the callers in this file do.
    const int state = fir == eq ? (fir ? 1 : 0) : 2;
    CW::SetCaption(Ctl::LabelFirPeqEnableFix, 0, state == 1 ? QStringLiteral("OFF") : QStringLiteral("ON"));
    if (state == 2) {
        CW::Set(Ctl::ShapeFirPeqEnable, 0, CW::Prop::FillColor, 0x00FF00);
        CW::Set(Ctl::ShapeFirPeqEnable, 0, CW::Prop::BorderColor, 0x00FF00);
    } else {
        CW::SetLamp(Ctl::ShapeFirPeqEnable, 0, state == 0);
    }
}

void ShowFirEnable(int16_t device, int16_t channel)
{
    // One button per side serves all its channels, so a channel not on the page must not draw on
    // it.
    if (!ParamDeps::ValidSlot(device) || !ModDevice::ChannelPageShows(device, channel))
        return;
    const int side = channel < 8 ? 0 : 1;
    FirButton(side, Bit(FirOffByte(device, side), channel & 7));
    if (side == 0)
        ShowFirPeqEnable(device, channel);
}

void SendFirEnable(int16_t device, int16_t channel)
{
    if (channel < 0 || channel > 15 || !ParamDeps::ValidSlot(device))
        return;
    ShowFirEnable(device, channel);
    SendBlock(device, BlockCommands::FirSwitch, channel);
}

void SendFirEnableLinked(int16_t device, int16_t channel)
{
    if (channel < 0 || channel > 15 || !ParamDeps::ValidSlot(device))
        return;
    const int side = channel < 8 ? 0 : 1;
    // Read once and then set, not toggled, so linked channels that differed before end up equal.
    const int off = Bit(FirOffByte(device, side), channel & 7);
    ForEachLinked(device, side, channel & 7, [&](int k) {
        SetBit(FirOffByte(device, side), k, off);
        ShowFirEnable(device, int16_t(8 * side + k));
        SendBlock(device, BlockCommands::FirSwitch, 8 * side + k);
        if (side == 1)
            ParamDeps::MarkPresetChanged(device, k);
    });
}

void SendFirPeqEnable(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    // The FIR state goes out twice, as the amplifier has always been sent it.
    SendFirEnable(device, input);
    SendFirEnable(device, input);
    // The FIR and bypass bits must both be in the image beforehand; this procedure sends them as
    // they are and does not make them agree.
    SendEqBypass(device, 0, input);
}

void SendFirPeqEnableLinked(int16_t device, int16_t input)
{
    if (input < 0 || input > 7 || !ParamDeps::ValidSlot(device))
        return;
    SendFirEnableLinked(device, input);
    SendEqBypassLinked(device, input);
}

void SyncFirEnableFromDevice(int16_t device, int16_t channel)
{
    if (!ParamDeps::SyncAllowed(device) || channel < 0 || channel > 15)
        return;
    const int side = channel < 8 ? 0 : 1;
    const int offset = side == 0 ? PF::InputFirOff : PF::OutputFirOff;
    // Eight channels share the byte, so only this channel's bit is taken; the others are left for
    // their own sync.
    if (!TakeChangedBit(device, offset, channel & 7))
        return;
    const int reported = Bit(P(device, offset), channel & 7);
    // Marked before the page check, because the preset of an output that is not shown changes too.
    if (side == 1)
        ParamDeps::MarkPresetChanged(device, channel - 8);
    if (!ModDevice::ChannelPageShows(device, channel))
        return;
    FirButton(side, reported);
    if (side == 0)
        ShowFirPeqEnable(device, channel);
}

// ---------------------------------------------------------------- links

int16_t SendInputLinks(int16_t device)
{
    // The links of a side share one word, so an edit of one pair sends them for all its channels.
    return ParamDeps::ValidSlot(device) ? WriteParamFields(device, ParamField::InputLinks, ParamField::InputLinks) : 0;
}

int16_t SendOutputLinks(int16_t device)
{
    return ParamDeps::ValidSlot(device) ? WriteParamFields(device, ParamField::OutputLinks, ParamField::OutputLinks) : 0;
}

void ShowInputLinks(int16_t device, int16_t a, int16_t b) { ShowLinks(device, 0, a, b); }
void ShowOutputLinks(int16_t device, int16_t a, int16_t b) { ShowLinks(device, 1, a, b); }

int16_t LinkCodeInImage(int16_t device, int side, int index)
{
    if (index < 0 || index > 7 || !ParamDeps::ValidSlot(device))
        return 0;
    const int first = side == 0 ? PF::InputLinks : PF::OutputLinks;
    // The low byte comes first here, unlike the delay fields. Each channel has two bits: a word of
    // 36 (binary 100100) gives 0 for index 0, 1 for index 1 and 2 for index 2. A bad index or slot
    // returns 0, which can't be told from a stored 0.
    const int word = P(device, first + 1) * 256 + P(device, first);
    return int16_t((word >> (2 * index)) & 3);
}

} // namespace ModFunc
