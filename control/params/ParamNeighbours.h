// Services of other subsystems that the block procedures call: group editors, the meter
// window, the device window, latency alignment, per-model meter and threshold scales, FIR
// design, speakers and presets, and the channel window's page selection. Each is a hook
// that the owning module installs; an unset hook does nothing (or gives the neutral answer),
// so the block procedures run the same whether or not those modules and windows exist.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace ParamNeighbours {

struct Hooks {
    // Channel group windows and editors (the group tables themselves are ModGroup's).
    std::function<void(int group)> refreshGroupDelay;
    std::function<void(int group)> refreshGroupEqBypass;
    std::function<void(int group)> refreshMemberMutes;
    std::function<bool()> groupMuteRefreshBlocked;
    std::function<int(int word)> groupResetOption;   // GroupResetOptions words 0..2

    // Meter window (while ModMonitor::MeterWindowOpen) and device window.
    std::function<void(int16_t device, int code)> refreshMeterMute;
    std::function<void(int16_t device)> showStandby;

    // Programs: latency alignment and the per-model scales (model = the procedure's number).
    std::function<void(int16_t device)> alignLinkedChannels;
    std::function<void(int model, int16_t device)> setLevelMeterScale;
    std::function<void(int model, int16_t device, int channel)> showThresholdUnits;

    // FIR and MIR.
    std::function<void(int16_t device, int channel)> computeChannelMirResponse;
    std::function<void(int16_t device, int channel)> designOutputXoverFir;

    // Speakers and channel presets.
    std::function<QString(int16_t device, int speaker)> speakerName;
    std::function<QString(int16_t device, int speaker)> speakerDelayText;
    std::function<void(int16_t device, int output)> showChannelSpeaker;
    std::function<void(int16_t device, int channel)> showChannelPresetName;

    // The channel window's page selection (FrmQTA8.SetPageTab).
    std::function<void(int16_t device, int page)> setPageTab;
};

inline Hooks Hook;

void Reset();

} // namespace ParamNeighbours
