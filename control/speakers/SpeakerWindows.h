// The speaker subsystem's modal windows as the logic opens them: the main window's host object
// implements this view and shows each window modally; every call returns when it has closed.
#pragma once

#include "platform/ViewSlot.h"

#include <cstdint>

namespace SpeakerWindows {

class Host {
public:
    virtual ~Host() = default;
    // FrmSpeakerPreset for ModCalibrate::LibraryOutput of the device.
    virtual void ShowSpeakerLibrary(int16_t device) {}
    // The open library window's list rebuilt when it shows the device.
    virtual void RefreshListLibrary(int16_t device) {}
    // FrmInfoPresetChn over PresetLoadDialog::Options.
    virtual void ShowPresetLoadDialog() {}
    // The open library window enabled or disabled when it shows the device.
    virtual void EnableLibraryWindow(int16_t device, bool enabled) {}
};
inline ViewSlot<Host> Windows{"SpeakerWindows"};

} // namespace SpeakerWindows
