// The level meters: turns the kept status reply of one amplifier (DeviceStatusReply) into what
// the meters show - lamp columns, clip and limiter lamps, temperatures, gain-reduction bars and
// activity lamps of the channel window, the lamp columns of the meter window and the member
// meters of the group windows. The main tick calls these for every listed amplifier; the
// calibration calls them too while it measures.
//
// The channel window's meters are drawn through its property store (UCMeterLevel,
// UCMeterChannel, LabelTemp, ShapeLedTherm, LabelCmpMeter, LabelActivity, ImageLedLim, UCInpDLF,
// UCHLim), the meter window's and the group windows' through their modules.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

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
// The meters of the page the channel window shows for the device (input, output or gain page).
void PrintEditorPageMeters(int16_t device);

// The first group (0..15) in use that has the channel slot as a member, or -1.
int FirstGroupOf(int channelSlot);

} // namespace ModLevelMeters
