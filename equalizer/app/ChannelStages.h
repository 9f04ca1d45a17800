// What the auto-equalizer may put into its amplifier channel, and the channel's IIR and FIR
// stages. An input takes 12 PEQ bands and 512 FIR taps; an output 8 bands, and taps only in
// output mode 1 (ChannelCaps, shared with the control program). The two enable buttons switch
// the stages on the amplifier through the bridge after a lock query; a change the control
// program or the amplifier did not take is undone on the button and reported, and a lock
// state that cannot be read counts as locked. A change notice from the control program warns
// the user and refreshes all of it from the re-read snapshot.
#pragma once

#include "amp/ChannelCaps.h"

#include <QString>
#include <cstdint>

namespace ChannelStages {

enum Stage { Iir = 0, Fir = 1 };

inline bool StageLinkFlag = false;      // a click on one stage gives the other the same bit
inline int32_t ChannelTapLimit = 0;     // FIR taps the channel takes (512)
inline int32_t ChannelPeqLimit = 0;     // PEQ bands the channel takes (12 inputs, 8 outputs)

// The capabilities of the equalizer's channel from the snapshot's parameter image.
ChannelCaps CapsOf(int16_t channel);
// Image offset and bit of a stage's enable bit for the channel; false when the channel has
// no such stage (an output's FIR stage outside mode 1).
bool StageBit(Stage stage, int16_t channel, int& offset, int& bit);
// The bit (0 or 1) of the stage in the snapshot's image.
int StageValue(Stage stage, int16_t channel);

// "Inp CH-C" / "Out CH-4", "Max 8 PEQ", "Max 512 Taps" (or the not-available text).
QString ChannelCaption(int16_t channel);
void ShowChannelCapabilities(int16_t device, int16_t channel);
// 2 FIR and IIR, 1 IIR only, 0 none.
int32_t AllowedCorrection(int16_t device, int16_t channel);
// Brings the design page's correction type and limits in line with the channel.
void LoadInfoDevice();
void RefreshEnableButtons();
void UCBtnByp_Click(int index);
void ImageBypBtnLink_Click();
// A change notice waits: warn on the AEQ and LISTEN pages and refresh (the timer calls it).
void OnDeviceChanged();

void Reset();

} // namespace ChannelStages
