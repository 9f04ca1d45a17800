// The PEQ page of the channel window: what the type menu, the gain knob, the hidden gain slider,
// the gain, frequency and Q fields, the Q spinner, the band's ON/OFF switch, the channel's EQ
// bypass and FLAT do to a band of the shown channel. Every edit, a band marker dragged on the
// channel plot included (PeqCursorEdit::ReceivePeqFromPlot), ends in LoadPEQ, which hands the
// band to the PEQ send procedure (it reads the band's controls back from the store, stores the
// five band bytes, redraws the band and sends it).
//
// Bands are numbered as the window's controls: 0..11 the input bands, 12..19 the output bands.
#pragma once

#include "platform/PopupMenuItems.h"

#include <QString>
#include <cstdint>

namespace PeqEditor {

// The knob's top runs over 690..1880 twips of its column as the position goes 1..61.
constexpr double KnobTop = 690;
constexpr double KnobSpan = 1190;

// The band whose type label was clicked last: a type chosen from the menu goes to it.
inline int16_t SelectedBand = 0;

// FrmQTA8.LoadPEQ: the band applied (stored, redrawn, sent with its linked channels), its curve
// and the plot recomputed, the output's preset marked as changed.
void LoadPEQ(int16_t device, int16_t band, int16_t channel);
// The rest of the load once the band itself is stored and sent: its linked channels, its curve and
// the plot, the output's preset.
void PEQLoaded(int16_t device, int16_t band, int16_t channel);

// The type label of a band clicked: it becomes the selected band; the menu with its type checked
// (none for a type the menu does not offer).
PopupMenuItems TypeMenu(int band);
void PEQItemSelected(int type);

// The knob, y in twips inside the knob.
void KnobDown(int band, double y);
void KnobMove(int band, double y);   // the drag ends with BlockEditors::KnobUp
// Double click on a knob: the band back to 0 dB, whatever its type.
void ImgEQGainDblClick(int band);
// The hidden slider took the keyboard focus (the knob shows its highlight) or lost it.
void KnobFocus(int band, bool focused);
// The slider's position or the Q spinner's value changed by the user.
void ValueChanged(int band);

// Enter in a band's field.
void GainEntered(int band, const QString& text);
void FreqEntered(int band, const QString& text);
void QEntered(int band, const QString& text);
// The fields' key filters: gain and Q take a decimal separator, the frequency does not.
bool FilterDecimalKey(QString& text, int selectionStart, int selectionLength, int16_t& key);
bool FilterWholeKey(QString& text, int selectionStart, int selectionLength, int16_t& key);

// The band's ON/OFF switch: its off bit inverted, the band's other bytes kept.
void BandSwitchClicked(int band);
// The channel's EQ bypass button of the input (0) or output (1) page.
void EqBypassClicked(int side);
// FLAT of either PEQ frame, after "Are you sure?": Bell and shelving bands to 0 dB, every other
// type off and at 0 dB; frequencies, Q codes and types kept.
void FlatClicked(int k);

void Reset();

} // namespace PeqEditor
