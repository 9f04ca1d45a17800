// The channel window's tool bar and identify button: the amplifier-wide actions (programs,
// presets, locks, version, firmware, settings, factory recall, copy, restore, backup) behind
// one dispatcher that applies their lock and state conditions, and the identify button that
// makes the amplifier show itself while it is held.
#pragma once

#include <cstdint>

namespace ChannelToolbar {

constexpr uint32_t IdentifyActive = 0x0080FF;   // orange
constexpr uint32_t IdentifyIdle = 0xC0C0C0;     // silver

// A click on tool-bar button index (0..18; 9..11 do not exist).
void ImageBtnClick(int index);
// Button 14, after its lock check and question: the amplifier (or, off-line, its image) back
// to the factory program, the window redrawn without sending.
void FactoryRecall(int16_t device);
// The live program back to factory settings without asking (on-line by the amplifier, off-line
// built here with the recall-mode keeps), the mute of the recall mode, and the window.
void RecallFactoryProgram(int16_t device);

// The factory-test label (shown only when the factory-test keys were held at start-up): the
// factory test window for the shown amplifier.
void FactoryTestClicked();

// Identify: pressing sends command 35 once; releasing sends nothing.
void IdentifyDown();
void IdentifyUp();

// The equalizer button: launches the auto-equalizer for the shown channel (its bridge server
// takes over from there) unless one is connected or the channel has no filter it may set.
void AeqClicked();
// False (after telling the user) when neither the PEQ nor the FIR of the channel may be set.
bool CheckAeqFilters(int16_t device, int16_t channel);

} // namespace ChannelToolbar
