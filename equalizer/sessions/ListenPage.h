// The LISTEN page of the main window, as the window shell reaches it: the list of the current
// session's stored corrections, its status display and the placing of its controls.
//
// Placeholder until the listen page is built: the page has no controls of its own yet.
#pragma once

#include <cstdint>
#include <vector>

namespace ListenPage {

// The height of the listen panel's content when open (the window's controls in it).
constexpr double DefaultListenPanelHeight = 1620;
inline double ListenPanelContentHeight = DefaultListenPanelHeight;

// The stored correction the upload sends from this page: 24-bit FIR words and the IIR bands.
inline std::vector<int32_t> StoredFirWords;
inline std::vector<int32_t> StoredIirFrequencies, StoredIirGains, StoredIirQs;

// Lists the current session's entries and shows the automatic one; hides the verify plots.
void LoadSessionFiles();
void ShowListenStatus();
// Registers the listen panel again with the height of its content.
void UpdateListenControls();
// Index of the session list's last row, -1 when it is empty.
int SessionListLastRow();

void Reset();

} // namespace ListenPage
