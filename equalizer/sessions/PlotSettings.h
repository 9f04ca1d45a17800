// The rules of the plot settings window: a working copy of the eleven trace colours that takes
// effect only when applied (and is then saved), the Apply button that blinks once a second while
// the copy differs from the colours in use, and the reset of the trace order and visibility of
// the three design and the three listen plots. The window shows what this holds and hands it
// the user's clicks and the colour the colour dialog returned.
//
// The changed flag is worked out on the blink tick only: Apply and Cancel act on its value at
// the last tick, so a click right after a colour change and before the next tick does nothing.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

class PlotSettings {
public:
    static constexpr int Slots = 11;
    static constexpr int BlinkMs = 1000;
    // Row 6 (IR-S) has no curve of its own on any plot and is not shown.
    static constexpr int HiddenSlot = 6;
    // The captions of the rows, slot by slot.
    static const std::array<QString, Slots>& SlotNames();

    PlotSettings();

    // The colours in use into the working copy.
    void LoadWorkingColours();
    const std::array<uint32_t, Slots>& Working() const { return working_; }
    // The colour the dialog returned for a slot (0x00BBGGRR); a cancelled dialog never gets here.
    void ChooseTraceColour(int slot, uint32_t colour);
    // The working copy back to the start-up defaults; nothing applied yet.
    void ResetColours();

    void TimerBlink_Timer();
    bool Changed() const { return changed_; }
    // Status of the Apply button: 1 pressed look, 0 normal.
    int16_t ApplyStatus() const { return applyStatus_; }

    // Apply and Cancel ask first (yes/no) and act only while the changed flag is set; true when
    // the colours in use (Apply) or the working copy (Cancel) changed.
    bool UCButtonApply_Click();
    bool UCButtonCancel_Click();
    // Asks, then restores the default trace order and visibility of all six plots and stores
    // them; true when done.
    bool UCButtonResetTraces_Click();

private:
    void ApplyTraceColours();

    std::array<uint32_t, Slots> working_{};
    bool changed_ = false;
    bool blink_ = false;
    int16_t applyStatus_ = 0;
};
