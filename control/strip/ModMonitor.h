// The meter window's module: whether the window is open, where each device's frame stands (a
// table of 100 frame slots, 10 columns of 10), what each frame shows (names, tap captions,
// scales, which channel columns the model has), the 7680 lamps (32 devices x 16 channels x 15)
// and 512 mute buttons, and the mutes a button sends. The window (FrmMonitorMeter) paints what
// this module holds and hears of changes through its view; the main tick writes the lamps
// through GestVuMeterLev and SetShapeColour by the lamp index
//     (device - 1) x 240 + channel x 15 + lamp,    lamp 0..12 levels, 13 over, 14 comp/limit,
// and the mute buttons are (device - 1) x 16 + channel.
#pragma once

#include "amp/DeviceLink.h"
#include "platform/ViewSlot.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ModMonitor {

constexpr int Devices = 32;
constexpr int LampsPerColumn = 15;
constexpr int LampsPerDevice = 16 * LampsPerColumn;
constexpr int LampCount = Devices * LampsPerDevice;     // 7680
constexpr int MuteCount = Devices * 16;                 // 512
constexpr int MeterSlotCount = 100;
constexpr uint32_t LampOff = 0x808080;                  // 0x00BBGGRR
constexpr uint32_t LampGreen = 0x00FF00;
constexpr uint32_t LampOrange = 0x0080FF;

constexpr int LampIndex(int16_t device, int channel, int lamp) { return (device - 1) * LampsPerDevice + channel * LampsPerColumn + lamp; }
constexpr int MuteIndex(int16_t device, int channel) { return (device - 1) * 16 + channel; }

inline int16_t MeterWindowOpen = 0;    // -1 while the meter window is open; non-zero counts as open

// The meter window's layout, kept in the session and project files: per device the input and
// output meter tap choices, and the window's size in twips.
inline std::array<int16_t, DeviceLink::Slots> MeterTapIn{};
inline std::array<int16_t, DeviceLink::Slots> MeterTapOut{};
inline float MeterWindowWidth = 0;
inline float MeterWindowHeight = 0;
// A device list (project or session) restores the slot's meter tap choices.
void KeepMeterTaps(int16_t slot, int16_t tapIn, int16_t tapOut);

// ---- What the window shows -------------------------------------------------------------------
struct SlotPlace {
    float top = 0, left = 0;    // twips
};
inline std::array<SlotPlace, MeterSlotCount> MeterSlotTable{};

struct MeterFrame {
    bool shown = false;
    float top = 0, left = 0;    // twips in the window
    bool highlighted = false;   // blue border while dragged or pointed at
    QString interfaceName, ip, name;
    uint32_t headerColour = LampOff;      // grey off-line, orange on-line
    QString tapIn, tapOut;
    std::array<bool, 16> columns{};       // the channels the model has
    std::array<QString, LampsPerColumn> inputScale, outputScale;
    QString inputUnit = QStringLiteral("dBu"), outputUnit = QStringLiteral("dBu");
};
// Index = device slot (0 unused).
inline std::array<MeterFrame, DeviceLink::Slots> Frames{};
inline std::array<uint32_t, LampCount> LampColours = [] {
    std::array<uint32_t, LampCount> lamps{};
    lamps.fill(LampOff);
    return lamps;
}();
inline std::array<int8_t, MuteCount> MuteShown{};   // 1 the red "M"

// The meter window, while it is open.
class MeterView {
public:
    virtual ~MeterView() = default;
    virtual void Raise() {}
    virtual void CloseWindow() {}
    virtual void FrameChanged(int16_t device) { (void)device; }    // texts, place, columns
    // One channel column's lamps or mute button, nothing else.
    virtual void LampsChanged(int16_t device, int channel) { (void)device, (void)channel; }
};
inline ViewSlot<MeterView> MeterWindow{"FrmMonitorMeter"};

// ---- The meter window's procedures --------------------------------------------------------

// The one way the meter window opens (the tool bar's button): an open window is brought to the
// front; with no device listed, the refusal box and nothing else; otherwise the window opens at
// the remembered size raised to at least 4000 x 3000 twips, and counts open.
void ShowMeterWindow();
// Unloads the meter window; it counts as closed from then on.
void CloseMeterWindow();
// The window has gone (closed by the user or destroyed).
void MeterWindowClosed();
// The window's size in twips, kept for its next opening and the session and project files.
void KeepMeterWindowSize(float width, float height);
// The window's load: the slot table, every listed device's frame and scales.
void LoadWindow();

// Layout of the frames.
void InitMeterLayout();
void PlaceMeterFrame(int16_t device);
void FindFreeMeterSlot(int16_t device);
int MeterSlotAt(float top, float left);
void RefreshMeterFrames();
void ShowMeterFrameOnline(int16_t device);
// A frame dropped at its current place: into the slot under its corner, swapping with the
// device there; back to its start when the drop is outside the table.
void DropMeterFrame(int16_t device, int16_t startSlot);
void SetHighlight(int16_t device, bool on);

// The device module's calls: frames added or removed; a device's labels changed.
void AddDeviceMeterFrame();
void RemoveDeviceMeterFrame(int16_t device);
void ShowDeviceLabels(int16_t device);

// Lamps: one channel's 13 level lamps from a level in dB; any lamp's colour by index.
void GestVuMeterLev(int16_t device, int channel, int16_t level);
void SetShapeColour(int index, uint32_t colour);

// Scales of a device's frame; the output unit has no effect on them.
void SetLabelScaleInp(int16_t device);
void SetLabelScaleOut(int16_t device, int16_t unit);
// The chosen output unit changed: every listed device's output scale.
void SetLabelScaleOut(int16_t unit);

// Tap menus: the pop-up's items prepared for a device's inputs (source 1) or outputs (2); the
// choice applied to the device and side that opened it.
void PrepareTapMenu(int16_t device, int source);
void SendMenuItem(int item);

// Mutes.
void MuteClicked(int index);
void SendChannelMute(int16_t device, int channel);
void SendLinkedChannelMutes(int16_t device, int channel);
void RefreshMeterMute(int16_t device, int code);
void RefreshDeviceMeterMutes(int16_t device);
void RefreshMuteViews(int16_t device, int channel, int state);

void Reset();

} // namespace ModMonitor
