// The tool bar's power and standby images: every listed amplifier switched on, or into
// standby, with one click (ModDevice::SetStandby each), the main tick held off meanwhile.
#pragma once

#include <cstdint>

namespace ModPowerButtons {

// MDIFrmMain.ImagePowerOn_Click and MDIFrmMain.ImageStandBy_Click.
void ImagePowerOnClick();
void ImageStandByClick();

} // namespace ModPowerButtons
