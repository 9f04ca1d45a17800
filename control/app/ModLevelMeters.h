// The level meters: turns the kept status reply of one amplifier (DeviceStatusReply) into what
// the meters show - lamp columns, clip and limiter lamps, temperatures, gain-reduction bars and
// activity lamps of the channel window, the lamp columns of the meter window and the member
// meters of the group windows. The main tick calls these for every listed amplifier; the
// calibration calls them too while it measures.
//
// The windows draw through the view hooks below (each a no-op until its window installs it);
// a view writes a control's property only when the value differs from what it shows.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace ModLevelMeters {

// Windows colour values (0xBBGGRR).
constexpr uint32_t ClipColour = 0x0000FF;
constexpr uint32_t LimiterColour = 0x00FFFF;
constexpr uint32_t AlarmColour = 0x0000FF;
constexpr uint32_t ChannelLampOff = 0x404040;
constexpr uint32_t MeterWindowLampOff = 0x808080;

// Pictures of the activity lamps (the picture list ImageClip).
constexpr int LampIdlePicture = 0;
constexpr int LampActivePicture = 4;

// ---- Lamp columns ---------------------------------------------------------------------------
// A 13-lamp column lights lamp i (0 = top) when the level reaches its threshold.
constexpr std::array<int16_t, 13> LampThresholds = {12, 9, 6, 3, 0, -3, -6, -9, -12, -18, -24, -30, -36};
// Bit i set = lamp i lit.
uint16_t LitLamps(double levelDb);

// ---- Gain-reduction bars --------------------------------------------------------------------
constexpr int BarFullHeight = 1930;       // twips, at -30 dB
constexpr int InputBarTop = 1470;
constexpr int OutputBarTop = 1480;
struct Bar {
    bool visible = false;
    int heightTwips = 0;
    int topTwips = 0;
    QString caption;                      // the reduction in dB, locale decimal separator
};
// The bar of a compressor or limiter state byte. The reduction is held to -30..0 dB: a byte
// whose bits 0..6 exceed 60 would give a positive reduction and a negative height.
Bar BarOf(uint8_t state, int topTwips);

// ---- Temperature readings -------------------------------------------------------------------
struct TemperatureShown {
    QString caption;
    uint32_t lampColour = ChannelLampOff;
};
TemperatureShown TemperatureOf(uint8_t reading);

// ---- Views ----------------------------------------------------------------------------------

// The channel window's meters (it shows one device, ModDevice::EditorDevice).
struct ChannelWindowView {
    // UCMeterLevel(ch).GestVuMeterLev
    std::function<void(int16_t device, int ch, int16_t level, int clip, int limit)> meterLevel;
    // UCMeterChannel.GestVuMeterLev
    std::function<void(int16_t device, int ch, int tap, int16_t level, int clip, int limit)> meterChannel;
    // LabelTemp(k) caption and ShapeLedTherm(k) colour
    std::function<void(int k, const QString& caption, uint32_t lampColour)> temperature;
    // LabelCmpMeter(i) and its caption LabelActivity(i)
    std::function<void(int i, const Bar& bar)> bar;
    // ImageLedLim(i) shows picture of ImageClip
    std::function<void(int i, int picture)> activityLamp;
    // UCInpDLF.printMeter
    std::function<void(int first, int second)> loudnessMeter;
    // UCHLim.VuMeter (0 idle, 4 active)
    std::function<void(int value)> hfLimiterMeter;
};
inline ChannelWindowView ChannelView;

// The meter window (FrmMonitorMeter): shapes of ShapeMeter by index, its lamp columns, and the
// tap it shows per device.
struct MeterWindowView {
    std::function<void(int shapeIndex, uint32_t fillColour)> shapeColour;
    std::function<void(int16_t device, int ch, int16_t level)> meterLevel;
    std::function<int(int16_t device)> inputTap;      // 0..2; tap 0 when not installed
    std::function<int(int16_t device)> outputTap;
};
inline MeterWindowView MeterView;

// The group windows: FrmGroup.GestVuMeterGroup (the window is created when it does not exist).
struct GroupMeterView {
    std::function<void(int group, int firstSlot, int c, int16_t level, int clip, int limit)> meterLevel;
};
inline GroupMeterView GroupView;

// Index in ShapeMeter of shape k (0..12 lamps, 13 clip, 14 limiter) of a device's channel.
constexpr int MeterShapeIndex(int16_t device, int ch, int k) { return (device - 1) * 240 + ch * 15 + k; }
constexpr int ClipShape = 13;
constexpr int LimiterShape = 14;

// ---- The procedures ------------------------------------------------------------------------

// Writes the off-line values into reply bytes 4..103 of ModRxTx::RxReplyBuffer.
void PrepareValueOffline(int16_t device);
void PrintMeterLevels(int16_t device);                     // the gain page
void PrintMeterInput(int16_t device, int16_t channel);     // input page, channel 0..7
void PrintMeterOutput(int16_t device, int16_t channel);    // output page, channel 8..15
void PrintMeterMonitorInp(int16_t device, int16_t channel);
void PrintMeterMonitorOut(int16_t device, int16_t channel);
void PrintMeterInputGroup(int16_t device, int16_t channel);

// The first group (0..15) in use that has the channel slot as a member, or -1.
int FirstGroupOf(int channelSlot);

void Reset();

} // namespace ModLevelMeters
