// The input auto-switch editor's logic (FrmEditAutoswitch), without widgets: per input of the
// channel window's amplifier the primary source and the second and third fallback sources, one
// gain per input and source type (-24.0 .. 0.0 dB in 0.1 dB steps), and the amplifier-wide
// enable. Every edit is stored in the images and sent at once: sources through the channel
// blocks, gains with command 4 (p1 = 5) and the enable with command 42. The window shows the
// images; a refresh for another amplifier than the one it edits is ignored.
#pragma once

#include "platform/ViewSlot.h"

#include <QString>
#include <cstdint>

namespace AutoswitchEditor {

constexpr int Gains = 24;   // k = 8 x source type + input

// The editor window, while it is open.
class View {
public:
    virtual ~View() = default;
    virtual void ShowDevice(int16_t device) { (void)device; }   // every box, field and lamp again
};
inline ViewSlot<View> Window{"FrmEditAutoswitch"};

inline int16_t PopupTarget = 0;        // the input whose source box opened the pop-up
inline int16_t SourceMenuColumn = 0;   // 0 primary, 1 second, 2 third priority

struct Features {
    int inputs = 0;
    bool digital = false;   // the model has a digital input
    bool dante = false;     // the amplifier reports a DANTE board
};
Features FeaturesOf(int16_t device);

// Captions of the three source boxes of an input.
QString PrimaryCaption(int16_t device, int input);
QString SecondCaption(int16_t device, int input);
QString ThirdCaption(int16_t device, int input);

// The source pop-up prepared for a box (column 0..2) of an input; SourceMenuOwner := 1.
void PrepareSourceMenu(int16_t device, int input, int column);
// The pop-up's choice for the box that opened it.
void SourceItemSelected(int index);

// Gains: the stored index (0..240) and its text (-23.8, -24, 0).
int16_t GainIndex(int16_t device, int k);
QString GainText(int16_t device, int k);
// A gain set to an index (an arrow step), sent, and given to the linked inputs.
void SetGain(int16_t device, int k, int index);
// A typed gain on Enter: false (with "Wrong value") when it is no number.
bool TypedGain(int16_t device, int k, const QString& text);

bool Enabled(int16_t device);
void ToggleEnable(int16_t device);

// The resynchronisation's refresh: the window shows the device again, when it is the one the
// window edits.
void RefreshFormAutoSwitch(int16_t device);
// The editor, modal, for the device; returns when it has closed.
void ShowAutoswitchEditor(int16_t device);

void Reset();

} // namespace AutoswitchEditor
