// The tool bar's power and standby images: every listed amplifier switched on, or into
// standby, with one click, the main tick held off meanwhile.
#pragma once

#include <cstdint>
#include <functional>

namespace ModPowerButtons {

// ModDevice.SetStandby(device): shows the standby picture, copies the connection record's
// standby byte into information byte 98, sends command 1 with it and refreshes the channel
// window. Until the device windows install theirs, SendStandby does the device's part.
inline std::function<void(int16_t device)> SetStandby;

// Information byte 98 from the connection record, command 1 with it; the result in
// ModDevice::LastDeviceResult.
void SendStandby(int16_t device);

// MDIFrmMain.ImagePowerOn_Click and MDIFrmMain.ImageStandBy_Click.
void ImagePowerOnClick();
void ImageStandByClick();

void Reset();

} // namespace ModPowerButtons
