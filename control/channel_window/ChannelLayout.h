// The device-wide layout of the channel window, redone each time it is built for a device: the
// block scheme of the routing page, the routing matrix, the source table, the page selector's
// place, the link strips, the external pot panels and the level page. They show, hide and
// place the window's controls (in the property store, in twips) by the model and its channel
// counts; the values inside the controls come from the block procedures. Nothing is sent.
#pragma once

#include <array>
#include <cstdint>

namespace ChannelLayout {

// Connector heights of the input and output strips of the block scheme (twips), which the
// routing lines end at.
inline std::array<double, 8> RoutingInputY{};
inline std::array<double, 8> RoutingOutputY{};

// Left of the tool-bar button the page selector is placed beside (ImageBtn 6).
constexpr double SelectorAnchorLeft = 15300;
// The page selector's width on the eight-channel model, the widest it lays out.
constexpr double WidestSelector = 6315;

void ShowBlockScheme(int16_t device);
void ShowRoutingMatrix(int16_t device);
void ShowSource(int16_t device);
void ShowBtnChannel(int16_t device);
void ShowLinkRN(int16_t device);
void ShowExtPot(int16_t device);
void ShowGainsPages(int16_t device);

// Design positions of the level page's gain columns (twips).
double GainColumnLeft(int channel);   // channel 0..15, 16 the panel right of the outputs
constexpr double GainColumnTop = 2895;
constexpr double GainColumnWidth = 735;

void Reset();

} // namespace ChannelLayout
