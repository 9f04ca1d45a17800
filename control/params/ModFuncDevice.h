// Device-wide blocks and the switches of the routing page: standby, the routing matrix, input
// sources with priorities and auto-switch, the FIR switches and the channel links.
#pragma once

#include <cstdint>

namespace ModFunc {

int16_t SendStandby(int16_t device);
// The channel window's standby display drawn from information byte 98 (the switch, the page
// selector, the covers over the pages and the tool bar's buttons), as the window's own switch
// leaves it; for a standby changed elsewhere (the main tool bar, the device window).
void ShowStandby(int16_t device);
void SyncStandbyFromDevice(int16_t device);

// Routing cell k = 8 x output + input.
void ShowRouting(int16_t device);
void SendRouting(int16_t device, int16_t k);
void SyncRoutingFromDevice(int16_t device, int16_t k);

void ShowAutoswitch(int16_t device);
int16_t SendAutoswitch(int16_t device);
void SyncAutoswitchFromDevice(int16_t device);
void SendInputSource(int16_t device, int16_t input);
void SendInputSourceLinked(int16_t device, int16_t input);
void SyncInputSourceFromDevice(int16_t device, int16_t input);
int16_t SendSecondSource(int16_t device, int16_t input);
int16_t SendThirdSource(int16_t device, int16_t input);
void SyncSecondSourceFromDevice(int16_t device, int16_t input);
void SyncThirdSourceFromDevice(int16_t device, int16_t input);
void SendSourcePrioritiesLinked(int16_t device, int16_t input);

// FIR switches: channel 0..15 (bit set = FIR off).
void ShowFirPeqEnable(int16_t device, int16_t input);
// The channel page's FIR switch (and an input's FIR / PEQ lamp) from the image, where the page
// holds the channel (ModDevice::ChannelPageShows).
void ShowFirEnable(int16_t device, int16_t channel);
void SendFirEnable(int16_t device, int16_t channel);
void SendFirEnableLinked(int16_t device, int16_t channel);
void SendFirPeqEnable(int16_t device, int16_t input);
void SendFirPeqEnableLinked(int16_t device, int16_t input);
void SyncFirEnableFromDevice(int16_t device, int16_t channel);

// Channel links.
int16_t SendInputLinks(int16_t device);
int16_t SendOutputLinks(int16_t device);
void ShowInputLinks(int16_t device, int16_t a, int16_t b);
void ShowOutputLinks(int16_t device, int16_t a, int16_t b);
// The link code of a channel from the parameter bytes (side 0 inputs, 1 outputs).
int16_t LinkCodeInImage(int16_t device, int side, int index);

} // namespace ModFunc
