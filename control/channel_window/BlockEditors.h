// The channel window's block editors: what a typed value, a slider move, a knob drag, a double
// click or a switch does to a block of the shown channel. Each value is a triple (text field,
// slider, knob) whose slider position is the one source of the value's code: a handler checks
// and rounds the input, sets the slider and calls the block's send and linked procedures, which
// store, redraw and send. Nothing here paints; the window forwards its events.
#pragma once

#include "platform/PopupMenuItems.h"

#include <QString>
#include <cstdint>

namespace BlockEditors {

// The knobs of the window share one drag state: dragging, and the mouse's vertical position
// (twips, in the knob) when the button went down.
struct KnobDragState {
    bool dragging = false;
    double y0 = 0;
};
inline KnobDragState KnobDrag;

// A knob's travel: its top runs from base to base + span (twips) over slider positions 1..max.
struct KnobTravel {
    double base;
    double span;
};
constexpr KnobTravel GateKnob{390, 1970};
constexpr KnobTravel ChannelGainKnob{390, 1970};   // the channel page's gain (control 18)
constexpr KnobTravel GainKnob{460, 2940};          // the level page's gains 0..17

// The slider position a knob top stands for: clamped to the travel, whole steps.
int KnobPosition(double top, KnobTravel travel, int max);

// ---- Noise gate of the shown input (values 0 threshold, 1 release, 2 attack) ----------------

void GateEnableClicked();
void GateSliderChanged(int value);
// Enter in the value's field: clamped, rounded to the table (ties to the lower entry), sent.
void GateTextEntered(int value, const QString& text);
void GateKnobDown(int value, double y);
void GateKnobMove(int value, double y);

// ---- Gains: 0..15 channels, 16 input master, 17 output master, 18 the shown channel -----

void GainSliderChanged(int index);
void GainTextEntered(int index, const QString& text);
// Double click on a gain knob: back to 0 dB (ignored while code moves the controls).
void GainReset(int index);
void GainKnobDown(int index, double y);
void GainKnobMove(int index, double y);

void KnobUp();

// ---- RMS compressor of the shown channel: value v 0..5 of the input set, v + 6 the output's --
// (0 threshold, 1 ratio, 2 knee, 3 release, 4 attack, 5 make-up).

constexpr KnobTravel CompressorKnob{390, 1970};

void CompressorEnableClicked(int side);
void CompressorSliderChanged(int index);
void CompressorTextEntered(int index, const QString& text);
void CompressorKnobDown(int index, double y);
void CompressorKnobMove(int index, double y);

// ---- Peak limiter of the shown output (0 threshold or low band, 1 release, 2 attack, 3 high
// band), band mode 0 full, 1 dual (outputs 1..4), split frequency in hertz ----------------

constexpr KnobTravel LimiterKnob{390, 1970};

void LimiterEnableClicked();
void LimiterModeClicked(int mode);
void LimiterSliderChanged(int index);
void LimiterTextEntered(int index, const QString& text);
void SplitFrequencyEntered(const QString& text);
void LimiterKnobDown(int index, double y);
void LimiterKnobMove(int index, double y);

// ---- Mute, polarity, delay, and the HF limiter and loudness strips' events ----------------

void MasterMuteClicked();
// Channel code 0..15, 16 the shown channel (mute switches and the block-scheme strips).
void ToggleChannelMute(int code);
void PolarityClicked();
// Delay unit 0 milliseconds, 1 metres.
void DelayUnitClicked(int unit);
// Either delay spinner changed by the user (whole milliseconds or 1/96 ms).
void DelaySpinnerChanged(bool milliseconds);
void DelayTextEntered(const QString& text);
// HF limiter level code and release code (0 mid, 1 slow, 2 fast) of the shown output.
void HfLimiterLevelChanged(int code);
void HfLimiterReleaseChanged(int code);
// The loudness strip's six codes for the shown input (inputs A..D have the fields).
void LoudnessChanged(int low, int high, int release, int threshold, int lowFreq, int highFreq);

// ---- Crossover of the shown output: mode 0 IIR, 1 FIR, 2 MIR; filter 0 high-pass, 1 low-pass --

// The crossover-mode warning answers through the program's one warning answer,
// ModCommon::WarningAnswer (6 yes, 7 no; set to 7 before it is shown); its "don't ask me again"
// flag lasts until the program ends.
constexpr int32_t WarningYes = 6;
constexpr int32_t WarningNo = 7;
inline int16_t XoverModeDontAsk = 0;
// The filter whose slope combo was clicked last.
inline int16_t EditedXoverFilter = 0;

// The warning's clicks: YES (0) / NO (1), and the "don't ask me again" text or check box.
void WarningButtonClicked(int button);
void WarningDontAskToggled();
void WarningDontAskChecked(bool checked);

// True when changing the output's mode may discard crossover settings (its own, or those of
// the outputs linked with it).
bool XoverActive(int16_t device, int output);
// The mode menu with the output's mode checked; the slope menu for filter k (which becomes the
// edited filter), its entries by the output's mode.
PopupMenuItems XoverModeMenu();
PopupMenuItems XoverSlopeMenu(int filter);
void OutXoverModeMenuItemSelected(int mode);
void HpLpItemSelected(int slope);
void XoverFrequencyEntered(int filter, const QString& text);
void LowLatencyClicked();
// Applies filter `filter` of the shown output in its mode.
void LoadHPLP(int16_t device, int filter, int16_t channel);
// "Latency = 9.98 ms" from the MIR latency in samples.
QString MirLatencyText(int samples);

// ---- Link buttons: side 0 inputs, 1 outputs ------------------------------------------------

// Mono button of channel k: in or out of the side's link group (a paired channel stays).
void LinkMonoClicked(int side, int k);
// Stereo button of pair p: channels 2p and 2p + 1 paired, or both unlinked.
void LinkStereoClicked(int side, int p);

void Reset();

} // namespace BlockEditors
