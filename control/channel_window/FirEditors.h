// The FIR controls of the channel pages: the FIR switch of a channel, the FIR+PEQ switch of an
// input, the FIR menu and the channel's FIR saved as a coefficient file (".fcz"). Every change
// that can alter a channel's latency ends with the alignment of the linked channels.
#pragma once

#include "platform/PopupMenuItems.h"

#include <cstdint>

namespace FirEditors {

// The channel the FIR menu and the save act on, set from the shown channel when they are used.
inline int16_t FirTargetChannel = 0;
inline int16_t FirMenuChoice = 0;

enum MenuItem { Wizard = 0, ImportView = 1, Save = 2 };

void FirPeqEnableClicked();
// index 0 the input pages' FIR switch, 1 the output pages'.
void FirEnableClicked(int index);
// The FIR menu of the input (0) or output (1) frame, for the shown channel.
PopupMenuItems FirMenu(int index);
void FirMenuItemSelected(int item);
// The shown channel's FIR (or FirTargetChannel's, from the menu) as a ".fcz" file the user names.
// True when the file was written.
bool SaveFirButtonClicked();
bool SaveInpFirToPC();

void Reset();

} // namespace FirEditors
