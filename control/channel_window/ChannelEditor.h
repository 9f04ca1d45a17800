// The channel DSP editing window (not built yet beyond what its neighbours use). Once open, the
// window is reached through its view (ChannelWindow::View) and its property store; opening it
// for a device is this function's.
#pragma once

#include <cstdint>

namespace ChannelEditor {

// Creates the channel editor (ModDevice::EditorDeviceToOpen holds the device) and shows it.
void OpenEditor(int16_t device);

} // namespace ChannelEditor
