// The FIR controls of the channel pages: the FIR switch of a channel, the FIR+PEQ switch of an
// input, the FIR menu, the output's "EDIT" button (both open the channel's FIR window) and the
// channel's FIR saved as a coefficient file (".fcz"). Every change that can alter a channel's
// latency ends with the alignment of the linked channels.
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
// The menu has closed when its choice arrives, so the choice is carried out at once.
void FirMenuItemSelected(int item);
// "EDIT" of the output pages: the shown output's FIR window.
void EditClicked();
// The shown channel's FIR (or FirTargetChannel's, from the menu) as a ".fcz" file the user names.
// True when the file was written.
bool SaveFirButtonClicked();
bool SaveInpFirToPC();

void Reset();

} // namespace FirEditors
