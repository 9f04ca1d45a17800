/*
 * Turns a device's last stored status reply into what its meters, lamps, reduction bars and
 * temperature captions show. The print functions take a device slot, read its bytes from
 * ModRxTx::StatusReplies, decode them and pass the results to the channel window, the monitor
 * strip or a group's meters; none of them sends a command. Outputs are addressed as channels 8 to
 * 15 and turned into indexes 0 to 7 for the reply. For a device without a live reply,
 * PrepareValueOffline builds a substitute table in the receive buffer, and it reaches the meters
 * only once it stands in StatusReplies.
 */
#include "control/app/ModLevelMeters.h"

#include "amp/DeviceStatusReply.h"
#include "control/device/ModDevice.h"
#include "control/groups/ModGroup.h"
#include "control/device/ModRxTx.h"
#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/strip/ModMonitor.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace ModLevelMeters {

namespace R = DeviceStatusReply;

namespace {

// The reference is to the live store, not a copy. The index is not checked here, so each caller
// runs ValidDevice first.
const R::Store& StoreOf(int16_t device)
{
    return ModRxTx::StatusReplies[size_t(device)];
}

// Levels are decoded only for the known models; any other device shows 0 dB with its flags.
bool DecodesLevels(int16_t device)
{
    const int16_t model = ModVar::DeviceConn[size_t(device)].Model;
    return model >= 32 && model <= 41;
}

// Without decoding only the level is set to 0 dB; the clip and limit flags still come from the
// reply byte.
R::Level LevelAt(const R::Store& s, int index, bool decode)
{
    R::Level level = R::DecodeLevel(s[size_t(index)]);
    if (!decode)
        level.db = 0;
    return level;
}

// The three taps of a channel with the clip and limit flags of any tap.
struct Taps {
    std::array<R::Level, 3> tap;
    bool anyClip = false;
    bool anyLimit = false;
};

// The flags are gathered over all three taps, so a clip at tap 1 alone still shows on meters that
// draw another tap.
Taps TapsOf(int16_t device, bool input, int index, bool decode)
{
    const R::Store& s = StoreOf(device);
    Taps t;
    for (int k = 0; k < 3; ++k) {
        t.tap[size_t(k)] = LevelAt(s, input ? R::InputTap(index, k) : R::OutputTap(index, k), decode);
        t.anyClip = t.anyClip || t.tap[size_t(k)].clip;
        t.anyLimit = t.anyLimit || t.tap[size_t(k)].limit;
    }
    return t;
}

// Slot 0 is refused; devices start at 1.
bool ValidDevice(int16_t device)
{
    return device >= 1 && device < ModVar::DeviceSlots;
}

// Keeps a stored tap choice inside the three-element tap array: -1 becomes 0 and 5 becomes 2.
int ClampTap(int tap)
{
    return std::clamp(tap, 0, 2);
}

using ChannelWindow::Ctl;
using ChannelWindow::Method;
using ChannelWindow::Prop;

// LabelCmpMeter(i) and its caption LabelActivity(i) on the channel window. An off-line device
// reduces nothing: its off-line table gives the compressors of outputs 5 to 8 the loudness
// readings' zeros, which would read as -30 dB.
void ShowBar(int16_t device, int i, uint8_t state, int top)
{
    const bool online = ModVar::DeviceConn[size_t(device)].OnLine != 0;
    const Bar bar = BarOf(online ? state : R::NoReduction, top);
    // A hidden bar keeps its old position and height, but its caption below is written either way.
    ChannelWindow::SetVisible(Ctl::LabelCmpMeter, i, bar.visible);
    if (bar.visible) {
        ChannelWindow::Set(Ctl::LabelCmpMeter, i, Prop::Top, bar.topTwips);
        ChannelWindow::Set(Ctl::LabelCmpMeter, i, Prop::Height, bar.heightTwips);
    }
    ChannelWindow::SetCaption(Ctl::LabelActivity, i, bar.caption);
}

// UCMeterLevel(ch).GestVuMeterLev
void MeterLevel(int16_t device, int ch, int16_t level, int clip, int limit)
{
    ChannelWindow::Invoke(Ctl::UCMeterLevel, ch, Method::GestVuMeterLev, {device, ch, level, clip, limit});
}

// UCMeterChannel.GestVuMeterLev
void MeterChannel(int16_t device, int ch, int tap, int16_t level, int clip, int limit)
{
    ChannelWindow::Invoke(Ctl::UCMeterChannel, 0, Method::GestVuMeterLev, {device, ch, tap, level, clip, limit});
}

// ImageLedLim(i) shows a picture of the list ImageClip.
void ActivityLamp(int i, int picture)
{
    ChannelWindow::Set(Ctl::ImageLedLim, i, Prop::Picture, picture);
}

} // namespace

// Bit i is set when the level reaches threshold i, equality included. A level that reaches just
// the thresholds 0, 1 and 2 gives 1 + 2 + 4 = 7. The mask has 16 bits, so the threshold list must
// not grow beyond 16 entries.
uint16_t LitLamps(double levelDb)
{
    uint16_t lit = 0;
    for (size_t i = 0; i < LampThresholds.size(); ++i)
        if (levelDb >= LampThresholds[i])
            lit |= uint16_t(1u << i);
    return lit;
}

// The reduction is limited to -30..0 dB and the bar's height is proportional to it: -15 dB gives
// half of BarFullHeight, and -45 dB is drawn and captioned as -30. Zero reduction gives a bar that
// stays hidden with the plain caption 0; other captions use the default locale's decimal sign.
Bar BarOf(uint8_t state, int topTwips)
{
    const double r = std::clamp(R::Reduction(state), -30.0, 0.0);
    Bar bar;
    bar.topTwips = topTwips;
    bar.caption = QLocale().toString(r);
    if (r == 0) {
        bar.caption = QStringLiteral("0");
        return bar;
    }
    bar.visible = true;
    bar.heightTwips = int(std::nearbyint(-r / 30.0 * BarFullHeight));
    return bar;
}

TemperatureShown TemperatureOf(uint8_t t)
{
    // This must come before the general case: zero degrees together with the alarm is shown as
    // dashes, while zero without the alarm is shown as 0.
    if (R::TemperatureDegrees(t) == 0 && R::TemperatureAlarm(t))
        return {QStringLiteral("--"), AlarmColour};
    return {QString::number(R::TemperatureDegrees(t)), R::TemperatureAlarm(t) ? AlarmColour : ChannelLampOff};
}

// Whatever is not set below stays zero. The result goes to the shared RxReplyBuffer, so it has to
// be taken from there before another exchange overwrites it.
void PrepareValueOffline(int16_t device)
{
    if (!ValidDevice(device))
        return;
    R::Store s{};
    for (int i = 0; i < 4; ++i)
        s[size_t(R::InputCompressorState(i))] = R::NoReduction;
    for (int o = 0; o < 4; ++o)
        s[size_t(R::OutputCompressorState(o))] = R::NoReduction;
    for (int o = 0; o < 8; ++o)
        s[size_t(R::OutputLimiterState(o))] = R::NoReduction;
    for (int k = 0; k < 4; ++k)
        s[size_t(R::Temperature(k))] = 25;
    // A running noise generator replaces the source of all eight channels; otherwise each channel
    // shows the input source from its parameters.
    const bool noise = ModVar::InfoByte(device, InfoField::NoiseGenEnable) != 0;
    for (int c = 0; c < 8; ++c)
        s[size_t(R::SignalType(c))] = noise ? uint8_t(R::SignalNoise) : ModVar::ParamByte(device, ParamField::InputSource, c);
    // The store leaves out the start of a reply, so entry i belongs at buffer byte FirstKeptByte +
    // i.
    std::copy(s.begin(), s.end(), ModRxTx::RxReplyBuffer.begin() + R::FirstKeptByte);
}

// Draws only the page the editor has open; a page outside 0 to 16 draws nothing. The device must
// already be a valid index, because the page is looked up before the called functions check it.
void PrintEditorPageMeters(int16_t device)
{
    const int16_t page = ModDevice::EditorPage[size_t(device)];
    if (page >= 0 && page <= 7)
        PrintMeterInput(device, page);
    else if (page >= 8 && page <= 15)
        PrintMeterOutput(device, page);
    else if (page == 16)
        PrintMeterLevels(device);
}

// Inputs are shown before their gain and outputs after processing. Only as many meters are written
// as the device has channels, while all eight temperatures are always written.
void PrintMeterLevels(int16_t device)
{
    if (!ValidDevice(device))
        return;
    const R::Store& s = StoreOf(device);
    const bool decode = DecodesLevels(device);
    for (int c = 0; c < ModDevice::InputCount(device); ++c) {
        const R::Level l = LevelAt(s, R::InputBeforeGain(c), decode);
        MeterLevel(device, c, l.db, l.clip, l.limit);
    }
    for (int o = 0; o < ModDevice::OutputCount(device); ++o) {
        const R::Level l = LevelAt(s, R::OutputAfterProcess(o), decode);
        const bool limit = R::HfLimiterActive(s, o) || l.limit;
        // Outputs follow the eight inputs on the window, so output index 2 goes to meter 10.
        MeterLevel(device, 8 + o, l.db, l.clip, limit);
    }
    for (int k = 0; k < 8; ++k) {
        const TemperatureShown t = TemperatureOf(s[size_t(R::Temperature(k))]);
        ChannelWindow::SetCaption(Ctl::LabelTemp, k, t.caption);
        ChannelWindow::Set(Ctl::ShapeLedTherm, k, Prop::FillColor, t.lampColour);
    }
}

void PrintMeterInput(int16_t device, int16_t channel)
{
    if (!ValidDevice(device) || channel < 0 || channel > 7)
        return;
    const R::Store& s = StoreOf(device);
    const Taps t = TapsOf(device, true, channel, DecodesLevels(device));
    // Each tap gets its own level, but all three meters carry the combined flags.
    for (int k = 0; k < 3; ++k)
        MeterChannel(device, channel, k, t.tap[size_t(k)].db, t.anyClip, t.anyLimit);
    const uint8_t state = s[size_t(R::InputCompressorState(channel))];
    ActivityLamp(0, R::StateActive(state) ? LampActivePicture : LampIdlePicture);
    // The lamp above uses the state as received, whereas ShowBar replaces it with no reduction
    // when the device is off-line.
    ShowBar(device, 0, state, InputBarTop);
    ChannelWindow::Invoke(Ctl::UCInpDLF, 0, Method::printMeter,
                          {s[size_t(R::InputDlfFirst(channel))], s[size_t(R::InputDlfSecond(channel))]});
}

void PrintMeterOutput(int16_t device, int16_t channel)
{
    if (!ValidDevice(device) || channel < 8 || channel > 15)
        return;
    const int o = channel - 8;
    const R::Store& s = StoreOf(device);
    const Taps t = TapsOf(device, false, o, DecodesLevels(device));
    const bool hf = R::HfLimiterActive(s, o);
    ChannelWindow::Invoke(Ctl::UCHLim, 0, Method::VuMeter, {hf ? LampActivePicture : LampIdlePicture});
    const uint8_t compressor = s[size_t(R::OutputCompressorState(o))];
    const uint8_t limiter = s[size_t(R::OutputLimiterState(o))];
    const int a1 = R::StateActive(compressor) ? LampActivePicture : LampIdlePicture;
    const int a2 = R::StateActive(limiter) ? LampActivePicture : LampIdlePicture;
    // Unlike on the input page, only the last tap's own limit flag counts. A flag on tap 0 alone
    // leaves the limit lamp off unless the HF limiter, compressor, limiter or this output's limit
    // bit reports activity.
    const bool limit = t.tap[2].limit || hf || a1 == LampActivePicture || a2 == LampActivePicture ||
                       R::TestBit(s[R::OutputLimitBits], o);
    for (int k = 0; k < 3; ++k)
        MeterChannel(device, channel, k, t.tap[size_t(k)].db, t.anyClip, limit);
    ActivityLamp(1, a1);
    ActivityLamp(2, a2);
    ShowBar(device, 1, compressor, OutputBarTop);
    ShowBar(device, 2, limiter, OutputBarTop);
}

// The strip shows the level of one tap, the one chosen for the device's inputs, but its clip and
// limiter lamps cover all three.
void PrintMeterMonitorInp(int16_t device, int16_t channel)
{
    if (!ValidDevice(device) || channel < 0 || channel > 7)
        return;
    const Taps t = TapsOf(device, true, channel, DecodesLevels(device));
    ModMonitor::SetShapeColour(MeterShapeIndex(device, channel, ClipShape), t.anyClip ? ClipColour : MeterWindowLampOff);
    ModMonitor::SetShapeColour(MeterShapeIndex(device, channel, LimiterShape), t.anyLimit ? LimiterColour : MeterWindowLampOff);
    const int tap = ClampTap(ModMonitor::MeterTapIn[size_t(device)]);
    ModMonitor::GestVuMeterLev(device, channel, t.tap[size_t(tap)].db);
}

void PrintMeterMonitorOut(int16_t device, int16_t channel)
{
    if (!ValidDevice(device) || channel < 8 || channel > 15)
        return;
    const int o = channel - 8;
    const R::Store& s = StoreOf(device);
    const Taps t = TapsOf(device, false, o, DecodesLevels(device));
    ModMonitor::SetShapeColour(MeterShapeIndex(device, channel, ClipShape), t.anyClip ? ClipColour : MeterWindowLampOff);
    // Only the limiter and compressor reports count here, not the taps' own flags.
    const bool limit = R::HfLimiterActive(s, o) || R::StateActive(s[size_t(R::OutputLimiterState(o))]) ||
                       R::StateActive(s[size_t(R::OutputCompressorState(o))]) || R::TestBit(s[R::OutputLimitBits], o);
    ModMonitor::SetShapeColour(MeterShapeIndex(device, channel, LimiterShape), limit ? LimiterColour : MeterWindowLampOff);
    const int tap = ClampTap(ModMonitor::MeterTapOut[size_t(device)]);
    ModMonitor::GestVuMeterLev(device, channel, t.tap[size_t(tap)].db);
}

// When a channel belongs to several groups in use, the lowest one wins: membership in groups 2 and
// 5 gives 2. The result is -1 for a slot out of range or in no used group, and callers must test
// it before indexing Groups.
int FirstGroupOf(int channelSlot)
{
    if (channelSlot < 0 || channelSlot >= GroupRecord::ChannelSlots)
        return -1;
    for (int g = 0; g < ModGroup::GroupCount; ++g) {
        const GroupRecord& group = ModGroup::Groups[size_t(g)];
        if (group.Used != 0 && group.Member[size_t(channelSlot)] != 0)
            return g;
    }
    return -1;
}

void PrintMeterInputGroup(int16_t device, int16_t channel)
{
    if (!ValidDevice(device) || channel < 0 || channel > 7)
        return;
    // Adding the channel to the slot of the device's channel 0 relies on a device's inputs having
    // consecutive slots.
    const int first = GroupRecord::ChannelSlot(device, 0);
    const int g = FirstGroupOf(first + channel);
    if (g < 0)
        return;
    // Levels are decoded here whatever the model, without the DecodesLevels test the other meters
    // use.
    const Taps t = TapsOf(device, true, channel, true);
    const int tap = ClampTap(ModGroup::Groups[size_t(g)].MeterTap);
    ModGroup::GestVuMeterGroup(g, first, channel, t.tap[size_t(tap)].db, t.anyClip, t.anyLimit);
}

} // namespace ModLevelMeters

