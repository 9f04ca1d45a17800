// The four pages of the main window (0 INFO, 1 IR, 2 AEQ, 3 LISTEN) and the choice between
// them: what a page change shows and hides on the tool bar, the page buttons, what entering
// LISTEN does to the sessions (one automatic entry, in the current session), and the
// highlighted vertical title strip of each page.
#pragma once

#include <cstdint>

namespace PageSelection {

inline int16_t CurrentPage = 0;         // only SelectPage writes it
inline int16_t SelectedStrip = 255;     // AEQ page, 0..5
inline int16_t SelectedStripMis = 255;  // IR page, 0..2
inline int16_t SelectedStripListen = 255; // LISTEN page, 0..1

void SelectPage(int page);
void ShowPageButtons();
void UCBtnSelPage_Click(int index);
// The current correction as the automatic entry of the current session.
void AutoSaveCurrentAeq();

// Highlights strip index of its page and clears the others (any index outside clears all).
void LoadPictureVertical(int index);
void LoadPictureVerticalMis(int index);
void LoadPictureVerticalListen(int index);
// A click on a title strip of page 1, 2 or 3.
void StripClicked(int page, int index);
// The open/closed picture of a panel: a closed panel opens (and comes into view), an open one
// closes.
void PanelImageClicked(int page, int index);

void Reset();

} // namespace PageSelection
