// The channel DSP editing window's logic (FrmQTA8): one window for the whole program that edits
// one amplifier at a time (ModDevice::EditorDevice) on one of 18 pages, 0..15 a channel's
// parameters, 16 the level overview and 17 the routing overview. Its start-up from the device's
// images, its rebuild for another device, its teardown and the page selection live here; the
// window binds its controls to the property store (ChannelWindow) and forwards its events.
// Building the window and switching pages only redraw: nothing is sent to the amplifier.
//
// The device tables hold the per-device state: EditorDevice (the device shown),
// EditorDeviceToOpen, EditorPage (the page last shown), EditorChannel (the channel page last
// shown), InputCounts / OutputCounts, EditMark (the device window's mark) and EditorSwitching
// with EditorPreviousDevice (the window closed on behalf of another action).
#pragma once

#include "amp/DeviceLink.h"
#include "control/strip/PageSelector.h"

#include <QString>
#include <array>
#include <cstdint>

namespace ChannelEditor {

constexpr int Slots = DeviceLink::Slots;
constexpr int16_t LevelPage = PageSelector::LevelPage;
constexpr int16_t RoutingPage = PageSelector::RoutingPage;

// Window size in twips.
constexpr double WindowWidth = 20055;
constexpr double WindowHeight = 10000;

// ---- Module state ----------------------------------------------------------------------

// True while the window exists (its load ran and it has not been closed).
inline bool WindowLoaded = false;
// True only while the load builds the window for its first device (no reset then).
inline bool WindowLoading = false;
// The response plot's type per device (0 magnitude); reset whenever the window is built for it.
inline std::array<int16_t, Slots> PlotTypeSelection{};
// How often the run-time control elements were built and destroyed (the window rebuilds them
// for each device switch, never for a page change).
inline int DynamicBuilds = 0;
inline int DynamicUnloads = 0;

// The page selector's state.
PageSelector& Selector();

void Reset();

// ---- Opening and closing ---------------------------------------------------------------

// Opens the window for the device (ModDevice::EditorDeviceToOpen): the main window creates it,
// and its load builds it for the device; without a main window the load runs on the store.
void OpenEditor(int16_t device);
// The window's load, after its controls exist: built for EditorDeviceToOpen.
void FormLoad();
// Builds the window for a device (also on an open window, for another device).
void InitGUI(int16_t device);
// A lighter refresh from the images: no reset, no slider ranges, no latency display.
void InitGUIRefresh(int16_t device);
// The window closes (never cancelled): the device's edit marks and flags.
void FormQueryUnload();
// Closes the window on behalf of another action (its close runs FormQueryUnload).
void CloseWindow();

// ---- Pages ----------------------------------------------------------------------------

// Redraws the device-wide pages: block scheme, routing matrix, sources, page selector, link
// strips, external pots, level page.
void configureIntefacePageRouting(int16_t device);
void SetPageTab(int16_t device, int16_t page);
void SetPageChannel(int16_t device);
// The shown page's meters and temperatures from the amplifier's last report, when it has sent one.
void ShowLastReport(int16_t device);

// Events of the window's controls.
void PageButtonClicked(int page);                 // UCBtnPage1 click on a page's button
void PageChanged(int16_t page);                   // UCBtnPage1_PageChanged
void BlockLabelClicked(int side, int16_t index);  // a block of input (0) or output (1) strip index
void SpeakerClicked(int16_t output);              // UCBlockOut_SpeakerClick

// ---- Texts -----------------------------------------------------------------------------

// Rebuilds the interface and program texts of the device and shows the caption.
void ShowCaption(int16_t device);
// Source captions of the inputs, or the noise type while the noise generator runs.
void ShowInputSourceCaptions(int16_t device);
// GUI lock, administrator login and panel lock on the tool bar.
void ShowToolbarLocks(int16_t device);
// The latency panel for the device's chosen side: selector lamps and the display laid out and
// placed at the panel's right (the alignment then fills its cells).
void ShowLatencySide(int16_t device);

} // namespace ChannelEditor
