/*
 * Flips mute and polarity in the shown device's images and then sends the result. The image is
 * changed before the send procedures run, since they are given only the device and a channel code,
 * not the new state. The channel handlers also call the linked variant of the send and mark the
 * preset as changed.
 */
#include "control/channel_window/BlockEditors.h"
#include "control/channel_window/EditorAccess.h"

#include "control/device/ModVar.h"
#include "control/params/ChannelWindow.h"
#include "control/params/ModFuncLevels.h"
#include "control/params/ParamDeps.h"
#include "control/response/ModGraph.h"
#include "amp/ParamFields.h"

#include <algorithm>
#include <cmath>

namespace BlockEditors {

// ---------------------------------------------------------------- mute and polarity

void MasterMuteClicked()
{
    if (!Valid())
        return;
    uint8_t& mute = ModVar::InfoImages[size_t(Device())][PF::MasterMute];
    mute = uint8_t(1 - mute);
    ModFunc::SendMasterMute(Device());
}

void ToggleChannelMute(int code)
{
    if (!Valid())
        return;
    // Code 16 stands for the shown channel. It is resolved only for the bit change; the calls
    // below receive the code as given.
    const int ch = code == 16 ? Channel() : code;
    if (ch < 0 || ch > 15)
        return;
    // Each side has its own byte counted from bit 0, so channel 10 flips bit 2 of the output byte.
    if (ch < 8)
        P(PF::InputMute) ^= uint8_t(1 << ch);
    else
        P(PF::OutputMute) ^= uint8_t(1 << (ch - 8));
    ModFunc::SendChannelMute(Device(), int16_t(code));
    ModFunc::SendChannelMuteLinked(Device(), int16_t(code));
    CW::SetChnPresetChanged(Device(), int16_t(code));
}

void PolarityClicked()
{
    const int ch = Channel();
    if (!Valid() || ch < 0 || ch > 15)
        return;
    if (ch < 8)
        P(PF::InputPolarity) ^= uint8_t(1 << ch);
    else
        P(PF::OutputPolarity) ^= uint8_t(1 << (ch - 8));
    ModFunc::SendPolarity(Device(), 16);
    CW::SetChnPresetChanged(Device(), 16);
    ModFunc::SendPolarityLinked(Device(), 16);
    ModGraph::RefreshChannelPlot(Device(), int16_t(ch));
}

} // namespace BlockEditors
