// The block scheme's speaker-drive menu: the loads a model offers for an output (a bridged pair
// on models 35 and 37 takes line loads but no 2 ohm, an unbridged output the reverse; 2 ohm
// only with the firmware that drives it), the current load checked, and the choice stored and
// sent, with the partner output of a 2 ohm pair on models 34 and 40 after a question.
#pragma once

#include "platform/PopupMenuItems.h"

#include <cstdint>

namespace SpeakerDriveMenu {

// The output the menu was opened for.
inline int16_t MenuTargetIndex = 0;

// Items 0..5 stand for codes 1, 2, 0, 3, 4, 5 (100 V, 70 V, 8, 4, 2 ohm, no load).
int CodeOfItem(int item);
// The menu for output o of the device (remembered as the target).
PopupMenuItems Open(int16_t device, int output);
// FrmQTA8.SpeakerDriveItemSelected: the choice for the target output of the shown device.
void SpeakerDriveItemSelected(int item);

void Reset();

} // namespace SpeakerDriveMenu
