// The meter window's module (not built yet beyond what its neighbours use): whether the window
// is open, and its layout. The window sets the flag when it opens and clears it when it closes.
#pragma once

#include "control/device/DeviceLink.h"

#include <array>
#include <cstdint>

namespace ModMonitor {

inline int16_t MeterWindowOpen = 0;    // -1 while the meter window is open; non-zero counts as open

// The meter window's layout, kept in the session and project files: per device the input and
// output meter tap choices, and the window's size in twips.
inline std::array<int16_t, DeviceLink::Slots> MeterTapIn{};
inline std::array<int16_t, DeviceLink::Slots> MeterTapOut{};
inline float MeterWindowWidth = 0;
inline float MeterWindowHeight = 0;

// ---- The meter window's procedures --------------------------------------------------------

// Opens the meter window (or brings it to the front).
void ShowMeterWindow();
// Unloads the meter window (the caller clears MeterWindowOpen).
void CloseMeterWindow();
// While the meter window is open: lays out and fills the frame of every listed device; sets the
// colours of a device's frame to its on-line state; redraws the mute pictures of a device's
// channels, or of one channel (code 0..15), from the parameter image.
void AddDeviceMeterFrame();
void RemoveDeviceMeterFrame(int16_t device);
void RefreshDeviceMeterMutes(int16_t device);
void RefreshMeterMute(int16_t device, int code);
// FrmMonitorMeter.SetLabelScaleOut: the output scale labels in an output unit.
void SetLabelScaleOut(int16_t unit);
// LabelInterface and LabelIP of a device's frame.
void ShowDeviceLabels(int16_t device);
// FrmMonitorMeter.GestVuMeterLev: a channel's 13-lamp column; the fill colour of ShapeMeter(index).
void GestVuMeterLev(int16_t device, int channel, int16_t level);
void SetShapeColour(int index, uint32_t colour);

void Reset();

} // namespace ModMonitor
