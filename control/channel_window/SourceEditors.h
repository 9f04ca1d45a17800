// The source page's editors: each input's main source and its second and third priority (kept
// per main source), chosen from the source menu with the sources the amplifier offers, the
// auto-switch enable and the auto-switch editor's button.
#pragma once

#include "platform/PopupMenuItems.h"

#include <cstdint>

namespace SourceEditors {

enum Mode : int16_t { MainSource = 0, SecondPriority = 1, ThirdPriority = 2 };
// The input and the button the menu was opened for.
inline int16_t MenuTargetIndex = 0;
inline int16_t SourceMenuMode = MainSource;

// The source menu of a button of input ch (items 0 Analog, 1 Digital, 2 DANTE, 3 None).
PopupMenuItems OpenSourceMenu(int16_t device, int ch, Mode mode);
// FrmQTA8.SourceItemSelected: the choice for the target input of the shown device.
void SourceItemSelected(int item);

void AutoswitchEnableClicked();
// Opens the auto-switch editor; its button is orange while it is open.
void AutoswitchEditClicked();

void Reset();

} // namespace SourceEditors
